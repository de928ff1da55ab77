// yltx-cli download: connect as the program does, take the gauge's stored
// readings by the download its kind uses, and store them as one download.
#include "archive/CsvImport.h"
#include "base/Pause.h"
#include "cli/Cli.h"
#include "cli/DownloadReport.h"
#include "cli/GaugeConnect.h"
#include "cli/SeveralGauges.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "download/BlockDownload.h"
#include "download/MdataDownload.h"

#include <QEventLoop>

namespace yltx::cli {

int handleDuplicates(Archive &archive, qint64 id, const DuplicateReport &report, const Wishes &wishes,
                     const QString &who)
{
    const QString lead = who.isEmpty() ? QString() : who + QStringLiteral(": ");
    if (report.repeated == 0)
        return kExitOk;
    Context::out(lead + report.message());
    if (!wishes.onlyNew)
        return kExitOk;
    QString error;
    bool removedWhole = false;
    if (!archive.keepOnlyNewReadings(report, &removedWhole, &error)) {
        Context::err(lead +
                     QStringLiteral("cannot remove the repeated readings of download %1: %2; it keeps all of them")
                         .arg(id)
                         .arg(error));
        return kExitFailure;
    }
    if (removedWhole)
        Context::out(lead + QStringLiteral("download %1 removed: it held no new reading").arg(id));
    else
        Context::out(
            lead + QStringLiteral("download %1: kept the %2 new readings").arg(id).arg(report.total - report.repeated));
    return kExitOk;
}

// A run of records for the same reason on one line.
int tellLeftOut(const QList<LeftOutRecord> &records, qint64 id)
{
    for (const LeftOutRecord &r : records)
        Context::err(leftOutText(r));
    const int n = leftOutCount(records);
    if (n > 0)
        Context::err(QStringLiteral("%1 of the gauge's records were left out of download %2").arg(n).arg(id));
    return n;
}

int storedExit(int duplicatesCode, int leftOut)
{
    if (duplicatesCode != kExitOk)
        return duplicatesCode;
    return leftOut > 0 ? int(kExitLeftOut) : int(kExitOk);
}

namespace {

// Tells which readings of the new download were archived already and, with
// --only-new, keeps only the new ones. Returns the exit code.
int reportDuplicates(Archive &archive, qint64 id, const Wishes &wishes)
{
    DuplicateReport report;
    QString error;
    if (!archive.findDuplicates(id, &report, &error)) {
        Context::err(QStringLiteral("cannot compare download %1 with the archive: %2").arg(id).arg(error));
        return kExitFailure;
    }
    return handleDuplicates(archive, id, report, wishes);
}

int blockDownload(DeviceLink &link, Archive &archive, const Wishes &wishes)
{
    BlockDownload download(link, archive);
    download.setNotes(wishes.notes);
    QEventLoop loop;
    QObject::connect(&download, &BlockDownload::stored, &loop, &QEventLoop::quit);
    QObject::connect(&download, &BlockDownload::failed, &loop, &QEventLoop::quit);
    if (download.start())
        loop.exec();
    switch (download.failure()) {
    case BlockDownload::Failure::None:
        break;
    case BlockDownload::Failure::NoData:
        Context::err(QStringLiteral("the gauge sent no data; nothing stored"));
        return kExitFailure;
    case BlockDownload::Failure::Stalled:
        Context::err(
            QStringLiteral("the gauge stopped sending after %1 blocks; nothing stored").arg(download.acceptedBlocks()));
        return kExitFailure;
    case BlockDownload::Failure::PortLost:
        if (download.acceptedBlocks() == 0 && !download.errorText().isEmpty())
            Context::err(QStringLiteral("cannot send the download request; nothing stored"));
        else
            Context::err(QStringLiteral("the connection to the gauge was lost after %1 blocks; nothing stored")
                             .arg(download.acceptedBlocks()));
        return kExitFailure;
    case BlockDownload::Failure::NotWritable:
        Context::err(QStringLiteral("the archive cannot be written (%1); the download was not started")
                         .arg(download.errorText()));
        return kExitFailure;
    case BlockDownload::Failure::StoreFailed:
        Context::err(QStringLiteral("cannot store the download: %1").arg(download.errorText()));
        return kExitFailure;
    }
    const BlockDownloadResult &r = download.result();
    Context::out(QStringLiteral("download %1: %2 readings").arg(r.id).arg(r.stored));
    const int leftOut = tellLeftOut(r.leftOutRecords, r.id);
    return storedExit(reportDuplicates(archive, r.id, wishes), leftOut);
}

int textDownload(DeviceLink &link, Archive &archive, const Wishes &wishes)
{
    MdataDownload download(link, archive);
    download.setNotes(wishes.notes);
    QEventLoop loop;
    MdataDownload::Outcome outcome = MdataDownload::Outcome::EndMarker;
    QObject::connect(&download, &MdataDownload::finished, &loop, [&](MdataDownload::Outcome o) {
        outcome = o;
        loop.quit();
    });
    QString error;
    if (!download.start(&error)) {
        Context::err(QStringLiteral("cannot start the download: %1").arg(error));
        return kExitFailure;
    }
    loop.exec();
    QString why;
    switch (outcome) {
    case MdataDownload::Outcome::EndMarker: {
        Context::out(QStringLiteral("download %1: %2 readings").arg(download.downloadId()).arg(download.stored()));
        const int leftOut = tellLeftOut(download.leftOut(), download.downloadId());
        if (download.damaged() > 0) {
            // The gauge does not send a damaged reply again: the download
            // lacks readings the gauge holds.
            Context::err(QStringLiteral("%1 records were damaged on the line; download again to get them")
                             .arg(download.damaged()));
        }
        return storedExit(reportDuplicates(archive, download.downloadId(), wishes), leftOut);
    }
    case MdataDownload::Outcome::Timeout:
        why = QStringLiteral("the gauge stopped sending before the end of its records");
        break;
    case MdataDownload::Outcome::PortLost:
        why = QStringLiteral("the connection to the gauge was lost");
        break;
    case MdataDownload::Outcome::StoreFailed:
        why = QStringLiteral("the archive cannot store more readings (%1)").arg(download.errorText());
        break;
    }
    for (const LeftOutRecord &r : download.leftOut())
        Context::err(leftOutText(r));
    if (download.downloadGone())
        Context::err(QStringLiteral("download %1 was deleted in this or another program while it was being stored; "
                                    "none of its readings is kept")
                         .arg(download.downloadId()));
    else if (download.stored() == 0 && download.rowRemoved())
        Context::err(QStringLiteral("%1; nothing stored").arg(why));
    else
        Context::err(QStringLiteral("%1; download %2 keeps the %3 readings that arrived")
                         .arg(why)
                         .arg(download.downloadId())
                         .arg(download.stored()));
    return kExitFailure;
}

// --at-once, for several gauges, is told in the summary: the usage stays the
// one a gauge's download has always had.
const Syntax kDownloadSyntax{QStringLiteral("download [--site TEXT] [--operator TEXT] [--note TEXT] [--only-new]"),
                             noteOptions() << OptionForm{QStringLiteral("--only-new")}
                                           << OptionForm{QStringLiteral("--at-once")}};

int download(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kDownloadSyntax);
    if (!o.ok())
        return o.refuse();
    if (!o.positional().isEmpty()) {
        Context::err(kDownloadSyntax.usageLine());
        return kExitUsage;
    }
    Wishes wishes;
    wishes.notes = notesFrom(o);
    wishes.onlyNew = o.has(QStringLiteral("--only-new"));
    // Told before the gauge is asked for anything.
    if (const QString problem = wishes.notes.problem(); !problem.isEmpty()) {
        Context::err(problem);
        return kExitUsage;
    }
    wishes.atOnce = o.has(QStringLiteral("--at-once"));
    int code = kExitOk;
    const std::optional<QList<GaugeEntry>> gauges = chosenGauges(ctx, &code);
    if (!gauges)
        return code;
    if (gauges->size() > 1)
        return downloadSeveral(ctx, *gauges, wishes);
    if (!ctx.gaugesFile.isEmpty())
        ctx.portOverride = gauges->first().port.text();
    // Opened and found writable before the gauge is asked for anything.
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;

    // Connected as the program does, range included, before the transfer starts.
    DeviceLink link;
    if (const int rc = connectGauge(ctx, link); rc != kExitOk)
        return rc;
    return link.state().signalModel ? textDownload(link, *archive, wishes) : blockDownload(link, *archive, wishes);
}

const Registrar
    kRegistrar({QStringLiteral("download"), kDownloadSyntax.usage,
                QStringLiteral("connect to the gauge, download its stored readings into the archive "
                               "and print: download ID: N readings; then how many of them were "
                               "archived already (--only-new keeps only the new ones); --site, "
                               "--operator and --note set site, operator and note. Each record "
                               "left out (past the buffer, an impossible time, refused by the "
                               "archive, damaged) is named on stderr, and the exit code is 4. "
                               "With several gauges ([--at-once]) each connected gauge is downloaded and stored "
                               "as its own download, one after the other (--at-once: all at the "
                               "same time, each on its own port), a progress line per gauge on "
                               "stderr and a line per gauge as above, each with its port; a gauge "
                               "that fails is named with its port and makes the exit code 1, the "
                               "others complete"),
                download, true});

const Syntax kImportSyntax{QStringLiteral("import FILE.csv [--site TEXT] [--operator TEXT] [--note TEXT] [--only-new]"),
                           noteOptions() << OptionForm{QStringLiteral("--only-new")}};

int import(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kImportSyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 1) {
        Context::err(kImportSyntax.usageLine());
        return kExitUsage;
    }
    const QString file = o.positional().first();
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;
    Wishes wishes;
    wishes.notes = notesFrom(o);
    wishes.onlyNew = o.has(QStringLiteral("--only-new"));
    if (const QString problem = wishes.notes.problem(); !problem.isEmpty()) {
        Context::err(problem);
        return kExitUsage;
    }
    int stored = 0;
    QString error;
    const qint64 id = importCsv(*archive, file, wishes.notes, &stored, &error);
    if (id == 0) {
        Context::err(QStringLiteral("cannot import %1: %2").arg(file, error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("download %1: %2 readings").arg(id).arg(stored));
    return reportDuplicates(*archive, id, wishes);
}

const Registrar kImportCommand({QStringLiteral("import"), kImportSyntax.usage,
                                QStringLiteral("store the readings of a CSV file (the program's own export, or "
                                               "time, pressure, unit[, signal, signal unit, temperature]) as a new "
                                               "download and print: download ID: N readings; then how many of them "
                                               "were archived already from the same gauge model (--only-new keeps "
                                               "only the new ones); a bad line stops it and nothing is stored"),
                                import});

} // namespace

} // namespace yltx::cli
