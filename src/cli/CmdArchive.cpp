// yltx-cli list, show and delete: the archive browser for scripts.
#include "archive/ArchiveModels.h"
#include "cli/Cli.h"

namespace yltx::cli {

namespace {

// Reads the one argument of show and delete, a download id, and opens the
// archive that must hold it. Returns kExitOk with *archive set, or the exit
// code after saying why not.
int openDownload(Context &ctx, const QString &command, ArchiveAccess access, qint64 *id, Archive **archive)
{
    const std::optional<qint64> given = ctx.args.size() == 1 ? parseDownloadId(ctx.args.first()) : std::nullopt;
    if (!given) {
        Context::err(QStringLiteral("usage: yltx-cli %1 ID (a download id as listed by list)").arg(command));
        return kExitUsage;
    }
    *id = *given;
    *archive = ctx.archiveWithDownload(*id, access);
    return *archive ? kExitOk : kExitFailure;
}

QString nullable(const QString &s)
{
    return s.isNull() ? QString() : s;
}

int list(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        Context::err(QStringLiteral("list takes no arguments (see --help)"));
        return kExitUsage;
    }
    Archive *archive = ctx.archive(ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;
    QString error;
    const QList<DownloadRow> rows = archive->listDownloads(&error);
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    for (const DownloadRow &r : rows)
        Context::out(QStringLiteral("%1\t%2\t%3").arg(r.id).arg(DownloadListModel::displayTime(r.xzsj)).arg(r.sl));
    return kExitOk;
}

int show(Context &ctx)
{
    qint64 id = 0;
    Archive *archive = nullptr;
    if (const int rc = openDownload(ctx, QStringLiteral("show"), ArchiveAccess::Browse, &id, &archive); rc != kExitOk)
        return rc;
    QString error;
    const QList<Reading> rows = archive->readings(id, &error);
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    for (const Reading &r : rows) {
        Context::out(QStringList{RecordTableModel::displayTime(r.rq), RecordTableModel::displayNumber(r.yl),
                                 nullable(r.dw), nullable(r.dxh), nullable(r.dw1), nullable(r.wd)}
                         .join(u'\t'));
    }
    return kExitOk;
}

int remove(Context &ctx)
{
    qint64 id = 0;
    Archive *archive = nullptr;
    if (const int rc = openDownload(ctx, QStringLiteral("delete"), ArchiveAccess::Write, &id, &archive); rc != kExitOk)
        return rc;
    QString error;
    if (!archive->deleteDownload(id, &error)) {
        Context::err(QStringLiteral("cannot delete download %1: %2").arg(id).arg(error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("deleted download %1").arg(id));
    return kExitOk;
}

int initArchive(Context &ctx)
{
    if (ctx.args.size() != 1) {
        Context::err(QStringLiteral("usage: yltx-cli init-archive URL|FILE (postgresql://user@host:port/database, "
                                    "service=NAME, or a new archive file)"));
        return kExitUsage;
    }
    const QString where = ctx.args.first();
    QString error;
    if (!Archive::initialize(where, &error)) {
        Context::err(error);
        return kExitFailure;
    }
    // Opened once as every command would: proves the archive is usable.
    Archive check(QStringLiteral("yltx-cli-init"));
    if (!check.open(where, &error, Archive::OpenMode::Browse)) {
        Context::err(QStringLiteral("the archive was created but cannot be opened: %1").arg(error));
        return kExitFailure;
    }
    Context::out(
        QStringLiteral("created an empty archive (version %1) in %2").arg(Archive::kSchemaVersion).arg(check.path()));
    return kExitOk;
}

const Registrar initCommand({QStringLiteral("init-archive"), QStringLiteral("init-archive URL|FILE"),
                             QStringLiteral("create the tables of an empty archive in a PostgreSQL database (or "
                                            "a new archive file); never over an existing archive"),
                             initArchive});
const Registrar listCommand({QStringLiteral("list"), QStringLiteral("list"),
                             QStringLiteral("list the downloads, newest first: id, time, number of readings"), list});
const Registrar showCommand({QStringLiteral("show"), QStringLiteral("show ID"),
                             QStringLiteral("print the readings of download ID: time, pressure, unit, signal, "
                                            "signal unit, temperature"),
                             show});
const Registrar deleteCommand({QStringLiteral("delete"), QStringLiteral("delete ID"),
                               QStringLiteral("delete download ID with its readings"), remove});

} // namespace

} // namespace yltx::cli
