#pragma once
// The link's logging category and the form of its trace lines.

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

namespace yltx {

// The link's logging category. Its debug level carries the hex trace of
// every byte each way; info tells of ports opened, closed and lost. Off by
// default; `yltx-cli --trace` and `yltx --trace` switch it on, and so does
// QT_LOGGING_RULES="yltx.link.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcLink)

namespace trace {

enum class Direction
{
    ToGauge,
    FromGauge
};

// One line of the trace: the time on a monotonic clock in milliseconds, the
// direction, the byte count, the bytes in hex and as printable text:
//   "   12.345 ms > 15 | 31 3a 52 ... | 1:R:OTYPE:0:0.."
QString line(qint64 nsecs, Direction direction, const QByteArray &bytes);

// Switches the link's trace on (debug and info) for this process.
void enable();

} // namespace trace

} // namespace yltx
