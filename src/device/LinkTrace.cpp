// The link's trace lines: hex and text of each chunk each way, on a monotonic clock.
#include "device/LinkTrace.h"

namespace yltx {

Q_LOGGING_CATEGORY(lcLink, "yltx.link", QtWarningMsg)

namespace trace {

QString line(qint64 nsecs, Direction direction, const QByteArray &bytes)
{
    QString hex;
    QString text;
    hex.reserve(bytes.size() * 3);
    text.reserve(bytes.size());
    for (const char c : bytes) {
        // Without the cast a byte such as 0xB0 could be negative where char is signed; as quint8
        // it prints as "b0".
        const auto u = quint8(c);
        if (!hex.isEmpty())
            hex += QLatin1Char(' ');
        hex += QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0'));
        text += (u >= 0x20 && u < 0x7F) ? QChar(QLatin1Char(char(u))) : QChar(QLatin1Char('.'));
    }
    // 12345000 ns becomes 12.345, padded to ten characters.
    return QStringLiteral("%1 ms %2 %3 | %4 | %5")
        .arg(double(nsecs) / 1e6, 10, 'f', 3)
        .arg(direction == Direction::ToGauge ? QLatin1Char('>') : QLatin1Char('<'))
        .arg(bytes.size(), 3)
        .arg(hex, text);
}

void enable()
{
    QLoggingCategory::setFilterRules(QStringLiteral("yltx.link.debug=true\nyltx.link.info=true"));
}

} // namespace trace

} // namespace yltx
