// A CSV file of live readings, one line a reading, written through.
#include "live/ReadingCsv.h"

#include "archive/WallClock.h"
#include "convert/Significant.h"

namespace yltx::live {

namespace {

// A field quoted when it holds a separator, a quote or a line end.
QString field(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

bool ReadingCsv::open(const QString &path, QString *error)
{
    // Closing first lets the same object move on to another file.
    m_file.close();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error)
            *error = m_file.errorString();
        return false;
    }
    if (m_file.size() == 0 && !write(header())) {
        if (error)
            *error = m_file.errorString();
        // The error text is fetched before this, because closing can clear it.
        m_file.close();
        return false;
    }
    return true;
}

QString ReadingCsv::header()
{
    return QStringLiteral("time,pressure,unit,signal,signal unit");
}

QString ReadingCsv::line(const StampedReading &r)
{
    // The reading as a recording stores it: the gauge's value and unit.
    const QStringList fields{wallClockText(r.time, true), field(readingText(r.gaugeValue)), field(r.gaugeUnit),
                             field(r.signal ? r.shown.signalText : QString()),
                             field(r.signal ? r.shown.signalUnit : QString())};
    return fields.join(u',');
}

bool ReadingCsv::append(const StampedReading &reading)
{
    return m_file.isOpen() && write(line(reading));
}

bool ReadingCsv::write(const QString &text)
{
    const QByteArray bytes = (text + QStringLiteral("\r\n")).toUtf8();
    return m_file.write(bytes) == bytes.size() && m_file.flush();
}

} // namespace yltx::live
