// The records the .xls writer shares: record framing, strings and the shared
// string table split into SST and CONTINUE records.
#include "export/BiffRecords.h"

#include "export/LittleEndian.h"

#include <algorithm>

namespace yltx::biff {

using namespace le;

namespace {

bool isCompressible(const QString &s)
{
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

void putChars(QByteArray &b, const QChar *chars, qsizetype n, bool compressed)
{
    if (compressed) {
        for (qsizetype i = 0; i < n; ++i)
            put8(b, quint8(chars[i].unicode()));
    } else {
        for (qsizetype i = 0; i < n; ++i)
            put16(b, chars[i].unicode());
    }
}

} // namespace

qsizetype beginRecord(QByteArray &b, quint16 id)
{
    put16(b, id);
    put16(b, 0);
    return b.size() - 2;
}

void endRecord(QByteArray &b, qsizetype lengthAt)
{
    patch16(b, lengthAt, quint16(b.size() - lengthAt - 2));
}

// A Unicode string with an 8-bit character count (font and sheet names).
void putString8(QByteArray &b, QString s)
{
    s.truncate(255);
    const bool compressed = isCompressible(s);
    put8(b, quint8(s.size()));
    put8(b, compressed ? 0 : 1);
    putChars(b, s.constData(), s.size(), compressed);
}

// A Unicode string with a 16-bit character count (number formats).
void putString16(QByteArray &b, QString s)
{
    s.truncate(kMaxCellChars);
    const bool compressed = isCompressible(s);
    put16(b, quint16(s.size()));
    put8(b, compressed ? 0 : 1);
    putChars(b, s.constData(), s.size(), compressed);
}

void SharedStrings::write(QByteArray &b) const
{
    const qsizetype n = m_strings.size();
    const int perBucket = std::max<int>(8, int((n + 127) / 128));
    QByteArray ext;
    put16(ext, quint16(perBucket));

    qsizetype recordStart = b.size();
    qsizetype lengthAt = beginRecord(b, kSst);
    put32(b, m_total);
    put32(b, quint32(n));
    const auto used = [&] { return b.size() - recordStart - 4; };
    const auto nextRecord = [&] {
        endRecord(b, lengthAt);
        recordStart = b.size();
        lengthAt = beginRecord(b, kContinue);
    };

    for (qsizetype i = 0; i < n; ++i) {
        const QString &s = m_strings[i];
        const bool compressed = isCompressible(s);
        const int charSize = compressed ? 1 : 2;
        // The count and flags of a string never split from its first character.
        if (used() + 3 + charSize > kMaxRecordData)
            nextRecord();
        if (i % perBucket == 0) {
            put32(ext, quint32(b.size()));
            put16(ext, quint16(b.size() - recordStart));
            put16(ext, 0);
        }
        put16(b, quint16(s.size()));
        put8(b, compressed ? 0 : 1);
        qsizetype done = 0;
        while (done < s.size()) {
            qsizetype room = (kMaxRecordData - used()) / charSize;
            if (room <= 0) {
                // The rest of the string goes on in a CONTINUE record that
                // starts with the string's flags again.
                nextRecord();
                put8(b, compressed ? 0 : 1);
                room = (kMaxRecordData - 1) / charSize;
            }
            const qsizetype part = std::min(room, s.size() - done);
            putChars(b, s.constData() + done, part, compressed);
            done += part;
        }
    }
    endRecord(b, lengthAt);

    const qsizetype extAt = beginRecord(b, kExtSst);
    b.append(ext);
    endRecord(b, extAt);
}

} // namespace yltx::biff
