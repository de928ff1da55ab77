#pragma once
// The records of a BIFF8 workbook stream that more than one part of the .xls
// writer uses: their ids, a record's start and end (its length patched in),
// the two forms of a Unicode string, and the shared string table.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

namespace yltx::biff {

enum RecordId : quint16
{
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022, // the "1904" record: 0 = 1900 date system
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kExtSst = 0x00FF,
    kContinue = 0x003C,
    kIndex = 0x020B,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kNumber = 0x0203,
    kLabelSst = 0x00FD,
    kDbCell = 0x00D7,
    kWindow2 = 0x023E,
};

inline constexpr int kMaxRecordData = 8224; // bytes of data in one record
inline constexpr int kMaxCellChars = 32767; // characters a cell holds

// Starts a record; returns the position of its length field for endRecord.
qsizetype beginRecord(QByteArray &b, quint16 id);
void endRecord(QByteArray &b, qsizetype lengthAt);

// A Unicode string with an 8-bit character count (font and sheet names).
void putString8(QByteArray &b, QString s);
// A Unicode string with a 16-bit character count (number formats).
void putString16(QByteArray &b, QString s);

// The shared string table, written as SST plus CONTINUE records, and the
// EXTSST index that goes with it.
class SharedStrings
{
public:
    // The index of s in the table, adding it at first use.
    quint32 add(const QString &s)
    {
        ++m_total;
        const auto it = m_index.constFind(s);
        if (it != m_index.cend())
            return *it;
        const quint32 i = quint32(m_strings.size());
        m_index.insert(s, i);
        m_strings.append(s);
        return i;
    }
    quint32 indexOf(const QString &s) const { return m_index.value(s); }

    // Appends SST (+ CONTINUE) and EXTSST to the stream b; b begins at stream offset 0.
    void write(QByteArray &b) const;

private:
    QHash<QString, quint32> m_index;
    QList<QString> m_strings;
    quint32 m_total = 0;
};

} // namespace yltx::biff
