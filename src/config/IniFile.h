#pragma once
// The INI file reader and writer of sysfile.ini.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace yltx {

// One key of a section and the value it is to hold (IniFile::writeStrings).
struct IniEntry
{
    QString section;
    QString key;
    QString value;
};

// A small reader and writer of Windows-style INI files. A file written by
// Chinese Windows (GB2312/GBK) and a UTF-8 file are read alike; a write keeps
// the file's own encoding, line endings and every other line. Like the Windows
// profile functions, every call goes to the file itself, so a value written is
// the value read next, and section and key names match without regard to case.
class IniFile
{
public:
    enum class Encoding
    {
        Utf8,
        Gbk
    };

    explicit IniFile(QString path = {});

    void setFileName(const QString &path) { m_path = path; }
    QString fileName() const { return m_path; }

    // The value of key in section, trimmed, one pair of enclosing quotes removed,
    // cut to the first 2047 bytes of the file's encoding; def when absent.
    QString readString(const QString &section, const QString &key, const QString &def) const;
    // The value read as an integer (decimal, or hexadecimal after 0x/0X); def when
    // the key is absent or its value is not an integer.
    int readInteger(const QString &section, const QString &key, int def) const;

    // Writes key=value into section, creating the file, section or key as needed.
    // Returns false (and leaves the file as it was) when the file cannot be written.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    // Writes several keys in one write of the file: all of them or, when the
    // file cannot be written, none. The sections named in `rewritten` first
    // lose every key they hold (a list kept as numbered keys that may
    // shrink); their comments stay.
    bool writeStrings(const QList<IniEntry> &entries, const QStringList &rewritten = {});

    // Decimal with an optional sign, or hexadecimal after 0x/0X.
    static bool parseInteger(const QString &text, int *value);

    // How a file's bytes are decoded: valid UTF-8 (with or without a byte-order
    // mark) is UTF-8, anything else is GBK (GB18030, a superset of GB2312).
    static Encoding detectEncoding(const QByteArray &bytes);
    static QString decode(const QByteArray &bytes, Encoding encoding);
    static QByteArray encode(const QString &text, Encoding encoding);

    static constexpr int kMaxValueBytes = 2047;

private:
    struct Loaded
    {
        bool exists = false;
        Encoding encoding = Encoding::Utf8;
        bool bom = false;
        QString eol = QStringLiteral("\r\n");
        QStringList lines; // without their line ends
        bool finalEol = true;
    };
    Loaded load() const;
    // Sets key=value in the loaded lines (see writeString).
    static void setEntry(Loaded &l, const QString &section, const QString &key, const QString &value);
    // Removes every key line of section from the loaded lines.
    static void clearSection(Loaded &l, const QString &section);
    bool save(const Loaded &l) const;

    QString m_path;
};

} // namespace yltx
