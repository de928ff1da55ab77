// yltx-cli read with several gauges: each gauge read on its own schedule by
// its own link (GaugeBench, a LiveLogger per gauge), printed as one row per
// reading with a column per gauge.
#include "cli/SeveralGauges.h"
#include "device/GaugeBench.h"
#include "live/LiveLogger.h"

#include <QEventLoop>
#include <QMap>

#include <memory>
#include <vector>

namespace yltx::cli {

namespace {

using live::LiveLogger;

// A CSV field: quoted when it holds a comma, a quote or a line break.
QString csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

// One gauge's column: its schedule, the readings by their read's number
// (from 1), and how it ended.
struct Column
{
    qsizetype gauge = 0;
    QString port;
    std::unique_ptr<LiveLogger> logger;
    QMap<qint64, live::StampedReading> readings;
    bool ended = false;
    bool failed = false;
};

// Prints the rows in order as soon as every column has its reading (or
// its read ended without one, or its schedule ended) for them.
class Rows
{
public:
    Rows(std::vector<Column> &columns, int count, bool csv) : m_columns(columns), m_count(count), m_csv(csv) {}

    void header() const
    {
        QStringList cells{QStringLiteral("time")};
        for (const Column &c : m_columns) {
            if (m_csv)
                cells << csvField(c.port) << csvField(c.port + QStringLiteral(" unit"));
            else
                cells << c.port;
        }
        Context::out(cells.join(m_csv ? u',' : u'\t'));
    }

    // Prints every row that is complete now.
    void flush()
    {
        while (m_next <= m_count && complete(m_next))
            print(m_next++);
    }

private:
    bool complete(qint64 row) const
    {
        for (const Column &c : m_columns) {
            if (!c.ended && c.logger->readsEnded() < row)
                return false;
        }
        return true;
    }

    void print(qint64 row) const
    {
        // The row's time: its first reading's.
        QDateTime time;
        for (const Column &c : m_columns) {
            const auto it = c.readings.constFind(row);
            if (it != c.readings.cend() && (!time.isValid() || it->time < time))
                time = it->time;
        }
        if (!time.isValid())
            time = QDateTime::currentDateTime();
        QStringList cells{time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))};
        for (const Column &c : m_columns) {
            const auto it = c.readings.constFind(row);
            const bool has = it != c.readings.cend();
            if (m_csv) {
                cells << (has ? csvField(it->shown.pressureText) : QString())
                      << (has ? csvField(it->shown.unit) : QString());
                continue;
            }
            if (!has) {
                cells << QString::fromLatin1(kNoReadingMark);
                continue;
            }
            QString cell = it->shown.pressureText + u' ' + it->shown.unit;
            if (it->signal)
                cell += u' ' + it->shown.signalText + u' ' + it->shown.signalUnit;
            cells << cell;
        }
        Context::out(cells.join(m_csv ? u',' : u'\t'));
    }

    std::vector<Column> &m_columns;
    int m_count;
    bool m_csv;
    qint64 m_next = 1;
};

// Follows one column's schedule: its readings, its reads without one, its end.
void follow(Column &c, Rows &rows, int count, int *running, QEventLoop &loop)
{
    LiveLogger &logger = *c.logger;
    QObject::connect(&logger, &LiveLogger::readingTaken, &loop, [&c, &rows](const live::StampedReading &r) {
        c.readings.insert(c.logger->readsEnded(), r);
        rows.flush();
    });
    QObject::connect(&logger, &LiveLogger::readUnanswered, &loop, [&c, &rows](DeviceLink::Answer answer) {
        if (answer == DeviceLink::Answer::NoReply || answer == DeviceLink::Answer::EchoOnly)
            Context::err(
                QStringLiteral("%1: reading %2: the gauge did not answer").arg(c.port).arg(c.logger->readsEnded()));
        rows.flush();
    });
    QObject::connect(&logger, &LiveLogger::readingInvalid, &loop, [&c](const QString &text) {
        Context::err(QStringLiteral("%1: the reading \"%2\" is not a number").arg(c.port, text));
        c.failed = true;
        c.logger->stop();
    });
    QObject::connect(
        &logger, &LiveLogger::ended, &loop,
        [&c, &rows, count, running, &loop](LiveLogger::End how, const QString &message) {
            c.ended = true;
            const qsizetype got = c.readings.size();
            if (how == LiveLogger::End::GaugeLost)
                Context::err(QStringLiteral("%1: %2; got %3 of %4 readings").arg(c.port, message).arg(got).arg(count));
            else if (how == LiveLogger::End::ReadsDone && got < count)
                Context::err(QStringLiteral("%1: got %2 of %3 readings").arg(c.port).arg(got).arg(count));
            if (how != LiveLogger::End::ReadsDone || got < count)
                c.failed = true;
            rows.flush();
            if (--*running == 0)
                loop.quit();
        });
}

} // namespace

int readSeveral(Context &, const QList<GaugeEntry> &gauges, int count, int intervalMs, bool csv)
{
    GaugeBench bench;
    connectBench(bench, gauges);
    if (bench.connected().isEmpty())
        return kExitFailure;

    // A column for every gauge given, so that each keeps its place; one that
    // did not connect shows no reading in any row.
    std::vector<Column> columns(size_t(bench.count()));
    QEventLoop loop;
    Rows rows(columns, count, csv);
    int running = 0;
    for (size_t k = 0; k < columns.size(); ++k) {
        Column &c = columns[k];
        c.gauge = qsizetype(k);
        c.port = bench.gauge(c.gauge).port;
        if (bench.state(c.gauge) != GaugeBench::State::Connected) {
            c.ended = c.failed = true;
            continue;
        }
        ++running;
        c.logger = std::make_unique<LiveLogger>(bench.link(c.gauge));
        c.logger->setIntervalMs(intervalMs); // below the logger's shortest interval: at that pace
        c.logger->setReadLimit(count);
        c.logger->setReconnects(false);
        follow(c, rows, count, &running, loop);
    }
    rows.header();
    for (Column &c : columns) {
        if (c.logger)
            c.logger->start(bench.serialNumber(c.gauge));
    }
    if (running > 0)
        loop.exec();
    rows.flush();
    bool failed = false;
    for (const Column &c : columns)
        failed = failed || c.failed;
    return failed ? kExitFailure : kExitOk;
}

} // namespace yltx::cli
