#pragma once
// The compound file (OLE2 structured storage) that holds an .xls workbook:
// version 3 with 512-byte sectors and one stream in the root storage. A
// stream below 4096 bytes goes to the mini stream, as readers expect; a file
// whose allocation table needs more sectors than the header lists gets DIFAT
// sectors for the rest.

#include <QByteArray>
#include <QString>

namespace yltx {

// The largest stream a compound file is written with: its size must read as
// a positive 32-bit number.
inline constexpr qsizetype kCompoundFileMaxStream = 0x7FFFFFFF;

// The bytes of a compound file holding stream under streamName (its first 31
// characters). Fails, saying why, only for a stream larger than
// kCompoundFileMaxStream.
bool buildCompoundFile(const QString &streamName, const QByteArray &stream, QByteArray *out, QString *error = nullptr);

} // namespace yltx
