// yltx-cli download with several gauges: every connected gauge downloaded
// by the core's GaugeDownloads, one after the other or all at once, each
// stored as its own download and checked for repeated readings.
#include "cli/DownloadReport.h"
#include "cli/SeveralGauges.h"
#include "device/GaugeBench.h"
#include "download/GaugeDownloads.h"

#include <QEventLoop>
#include <QHash>

namespace yltx::cli {

namespace {

// Says on stderr how far each gauge's download is: a block download at each
// quarter of its blocks, a text download every kTextStep readings.
class Progress
{
public:
    static constexpr int kTextStep = 100;

    explicit Progress(const GaugeBench &bench) : m_bench(bench) {}

    void started(qsizetype gauge) const
    {
        Context::err(QStringLiteral("%1: downloading").arg(m_bench.gauge(gauge).port));
    }

    void moved(qsizetype gauge, int position, int minimum, int maximum)
    {
        const QString &port = m_bench.gauge(gauge).port;
        int &told = m_told[gauge];
        if (maximum < 0) {
            const int step = position / kTextStep;
            if (step > told) {
                told = step;
                Context::err(QStringLiteral("%1: %2 readings").arg(port).arg(step * kTextStep));
            }
            return;
        }
        if (maximum <= minimum)
            return;
        const int quarter = int(qint64(position - minimum) * 4 / (maximum - minimum));
        if (quarter > told) {
            told = quarter;
            Context::err(QStringLiteral("%1: %2 %").arg(port).arg(quarter * 25));
        }
    }

private:
    const GaugeBench &m_bench;
    QHash<qsizetype, int> m_told;
};

// What is told of a gauge's stored download; its exit code as for one gauge.
int tellStored(Archive &archive, const GaugeDownloadOutcome &o, const Wishes &wishes)
{
    Context::out(
        QStringLiteral("%1 %2: download %3: %4 readings").arg(o.port, o.model).arg(o.downloadId).arg(o.stored));
    const int leftOut = tellLeftOut(o.leftOut, o.downloadId);
    if (o.damaged > 0)
        Context::err(QStringLiteral("%1: %2 records were damaged on the line; download again to get them")
                         .arg(o.port)
                         .arg(o.damaged));
    if (!o.duplicatesError.isEmpty()) {
        Context::err(
            QStringLiteral("cannot compare download %1 with the archive: %2").arg(o.downloadId).arg(o.duplicatesError));
        return kExitFailure;
    }
    return storedExit(handleDuplicates(archive, o.downloadId, o.duplicates, wishes, o.port), leftOut);
}

} // namespace

int downloadSeveral(Context &ctx, const QList<GaugeEntry> &gauges, const Wishes &wishes)
{
    // Told before any gauge is asked for anything.
    if (const QString problem = wishes.notes.problem(); !problem.isEmpty()) {
        Context::err(problem);
        return kExitUsage;
    }
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;

    GaugeBench bench;
    const QStringList notConnected = connectBench(bench, gauges);
    if (bench.connected().isEmpty())
        return kExitFailure;

    GaugeDownloads downloads(bench, *archive);
    downloads.setOrder(wishes.atOnce ? GaugeDownloads::Order::AtOnce : GaugeDownloads::Order::OneAfterAnother);
    downloads.setNotes(wishes.notes);
    Progress progress(bench);
    QEventLoop loop;
    QObject::connect(&downloads, &GaugeDownloads::gaugeStarted, &loop,
                     [&progress](qsizetype g) { progress.started(g); });
    QObject::connect(&downloads, &GaugeDownloads::gaugeProgress, &loop,
                     [&progress](qsizetype g, int position, int minimum, int maximum) {
                         progress.moved(g, position, minimum, maximum);
                     });
    QObject::connect(&downloads, &GaugeDownloads::gaugeFailed, &loop,
                     [](qsizetype, const QString &, const QString &why) { Context::err(why); });
    QObject::connect(&downloads, &GaugeDownloads::finished, &loop, &QEventLoop::quit);
    QString error;
    if (!downloads.start(&error)) {
        Context::err(QStringLiteral("cannot start the downloads: %1").arg(error));
        return kExitFailure;
    }
    if (downloads.isRunning())
        loop.exec();

    bool failed = !notConnected.isEmpty();
    bool leftOut = false;
    for (const QString &port : notConnected)
        Context::out(QStringLiteral("%1: not downloaded (the gauge did not connect)").arg(port));
    for (const GaugeDownloadOutcome &o : downloads.outcomes()) {
        if (o.result != GaugeDownloadOutcome::Result::Stored) {
            Context::out(o.downloadId > 0 ? QStringLiteral("%1 %2: failed; download %3 keeps the %4 readings that "
                                                           "arrived")
                                                .arg(o.port, o.model)
                                                .arg(o.downloadId)
                                                .arg(o.stored)
                                          : QStringLiteral("%1 %2: failed; nothing stored").arg(o.port, o.model));
            failed = true;
            continue;
        }
        const int code = tellStored(*archive, o, wishes);
        failed = failed || code == kExitFailure;
        leftOut = leftOut || code == kExitLeftOut;
    }
    if (failed)
        return kExitFailure;
    return leftOut ? kExitLeftOut : kExitOk;
}

} // namespace yltx::cli
