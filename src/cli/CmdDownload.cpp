// yltx-cli download: connect as the program does, take the gauge's stored
// readings by the download its kind uses, and store them as one download.
#include "archive/BlockDownload.h"
#include "archive/MdataDownload.h"
#include "base/Pause.h"
#include "cli/Cli.h"
#include "cli/GaugeConnect.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"

#include <QEventLoop>

namespace yltx::cli {

namespace {

int blockDownload(DeviceLink &link, Archive &archive)
{
    BlockDownload download(link, archive);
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
    if (r.leftOut > 0)
        Context::err(QStringLiteral("%1 records did not fit the download buffer and were left out").arg(r.leftOut));
    Context::out(QStringLiteral("download %1: %2 readings").arg(r.id).arg(r.stored));
    return kExitOk;
}

int textDownload(DeviceLink &link, Archive &archive)
{
    MdataDownload download(link, archive);
    QEventLoop loop;
    MdataDownload::Outcome outcome = MdataDownload::Outcome::EndMarker;
    QObject::connect(&download, &MdataDownload::finished, &loop, [&](MdataDownload::Outcome o) {
        outcome = o;
        loop.quit();
    });
    QObject::connect(&download, &MdataDownload::recordDropped,
                     [](const QString &why) { Context::err(QStringLiteral("record not stored: %1").arg(why)); });
    QString error;
    if (!download.start(&error)) {
        Context::err(QStringLiteral("cannot start the download: %1").arg(error));
        return kExitFailure;
    }
    loop.exec();
    QString why;
    switch (outcome) {
    case MdataDownload::Outcome::EndMarker:
        Context::out(QStringLiteral("download %1: %2 readings").arg(download.downloadId()).arg(download.stored()));
        if (download.damaged() > 0) {
            // The gauge does not send a damaged reply again: the download
            // lacks readings the gauge holds.
            Context::err(QStringLiteral("%1 records were damaged on the line and are missing from download %2; "
                                        "download again to get them")
                             .arg(download.damaged())
                             .arg(download.downloadId()));
            return kExitFailure;
        }
        return kExitOk;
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
    if (download.stored() == 0 && download.rowRemoved())
        Context::err(QStringLiteral("%1; nothing stored").arg(why));
    else
        Context::err(QStringLiteral("%1; download %2 keeps the %3 readings that arrived")
                         .arg(why)
                         .arg(download.downloadId())
                         .arg(download.stored()));
    return kExitFailure;
}

int download(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        Context::err(QStringLiteral("download takes no arguments (see --help)"));
        return kExitUsage;
    }
    Archive *archive = ctx.archive(ArchiveAccess::WriteOrCreate);
    if (!archive)
        return kExitFailure;
    // Found out before the gauge is asked for anything: whether the readings
    // could be stored at all (another program may hold the archive's lock).
    QString error;
    if (!archive->checkWritable(&error)) {
        Context::err(QStringLiteral("cannot store into archive %1: %2").arg(archive->path(), error));
        return kExitFailure;
    }

    // Connected as the program does, range included, before the transfer starts.
    DeviceLink link;
    if (const int rc = connectGauge(ctx, link); rc != kExitOk)
        return rc;
    return link.state().signal_model ? textDownload(link, *archive) : blockDownload(link, *archive);
}

const Registrar registrar({QStringLiteral("download"), QStringLiteral("download"),
                           QStringLiteral("connect to the gauge, download its stored readings into the archive "
                                          "and print: download ID: N readings"),
                           download});

} // namespace

} // namespace yltx::cli
