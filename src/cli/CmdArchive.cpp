// yltx-cli list, find, show, tag and delete: the archive browser for scripts;
// init-archive and copy-archive.
#include "archive/ArchiveCopy.h"
#include "archive/ArchiveModels.h"
#include "archive/WallClock.h"
#include "cli/Cli.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QThread>

namespace yltx::cli {

namespace {

// Reads the one argument of show and delete, a download id, and opens the
// archive that must hold it. Returns kExitOk with *archive set, or the exit
// code after saying why not.
int openDownload(Context &ctx, const Options &o, const QString &command, ArchiveAccess access, qint64 *id,
                 Archive **archive)
{
    const std::optional<qint64> given =
        o.positional().size() == 1 ? parseDownloadId(o.positional().first()) : std::nullopt;
    if (!given) {
        Context::err(QStringLiteral("usage: yltx-cli %1 ID (a download id as listed by list)").arg(command));
        return kExitUsage;
    }
    *id = *given;
    *archive = ctx.archiveWithDownload(*id, access);
    return *archive ? kExitOk : kExitFailure;
}

// A null text is printed as an empty field, which keeps the later columns of the line in place.
QString nullable(const QString &s)
{
    return s.isNull() ? QString() : s;
}

// A user's text on one line of tab-separated output: tabs and line breaks
// become spaces.
QString oneField(const QString &s)
{
    // Replaced one for one, so the length stays the same: a Windows line break between two words
    // becomes two spaces.
    QString t = s;
    for (QChar &c : t) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return t;
}

// The downloads the filter lets through, newest first, one line each: id,
// download time to the second, number of readings, model, site, note.
int printDownloads(Context &ctx, const DownloadFilter &filter)
{
    Archive *archive = ctx.archive(ArchiveAccess::Browse);
    if (!archive)
        return kExitFailure;
    QString error;
    const QList<DownloadDetails> rows = archive->listDetails(filter, &error, Archive::ListedFields::Shown);
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    // The group each download belongs to (an older layout has none).
    QHash<qint64, qint64> groupOf;
    if (archive->hasGroups()) {
        const QList<DownloadGroup> groups = archive->groups(&error);
        if (!error.isEmpty()) {
            Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
            return kExitFailure;
        }
        for (const DownloadGroup &g : groups) {
            for (const GroupMember &m : g.members)
                groupOf.insert(m.downloadId, g.id);
        }
    }
    for (const DownloadDetails &d : rows) {
        QStringList fields{QString::number(d.id),       DownloadListModel::listTime(d.downloadedAt),
                           QString::number(d.readings), oneField(d.source.model),
                           oneField(d.notes.site),      oneField(d.notes.note)};
        if (const qint64 group = groupOf.value(d.id); group > 0)
            fields << QStringLiteral("group %1").arg(group);
        Context::out(fields.join(u'\t'));
    }
    return kExitOk;
}

const Syntax kListSyntax{QStringLiteral("list")};

int list(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kListSyntax);
    if (!o.ok())
        return o.refuse();
    if (!o.positional().isEmpty()) {
        Context::err(QStringLiteral("list takes no arguments (see --help)"));
        return kExitUsage;
    }
    return printDownloads(ctx, {});
}

// A day as the options take it, yyyy-MM-dd or yyyy/M/d: read as every time
// the user gives is, a date without a time of day.
bool readDay(const Options &o, const QString &name, QDate *day)
{
    if (!o.has(name))
        return true;
    const std::optional<TypedWallClock> t = readWallClock(o.value(name));
    if (t && !t->hasTime) {
        *day = t->date;
        return true;
    }
    Context::err(QStringLiteral("%1 takes a day as YYYY-MM-DD, not %2").arg(name, o.value(name)));
    return false;
}

const Syntax kFindSyntax{QStringLiteral("find TEXT [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--model M]"),
                         {{QStringLiteral("--from"), {QStringLiteral("YYYY-MM-DD")}},
                          {QStringLiteral("--to"), {QStringLiteral("YYYY-MM-DD")}},
                          {QStringLiteral("--model"), {QStringLiteral("M")}}}};

int find(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kFindSyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 1) {
        Context::err(kFindSyntax.usageLine());
        return kExitUsage;
    }
    DownloadFilter filter;
    filter.text = o.positional().first();
    filter.model = o.value(QStringLiteral("--model"));
    if (!readDay(o, QStringLiteral("--from"), &filter.from) || !readDay(o, QStringLiteral("--to"), &filter.to))
        return kExitUsage;
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        Context::err(QStringLiteral("--from %1 lies after --to %2")
                         .arg(filter.from.toString(Qt::ISODate), filter.to.toString(Qt::ISODate)));
        return kExitUsage;
    }
    return printDownloads(ctx, filter);
}

const Syntax kTagSyntax{QStringLiteral("tag ID [--site TEXT] [--operator TEXT] [--note TEXT]"), noteOptions(),
                        QStringLiteral(" (at least one; an empty TEXT clears the field)")};

int tag(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kTagSyntax);
    if (!o.ok())
        return o.refuse();
    qint64 id = 0;
    if (o.positional().size() == 1)
        id = parseDownloadId(o.positional().first()).value_or(0);
    const bool anyField =
        o.has(QStringLiteral("--site")) || o.has(QStringLiteral("--operator")) || o.has(QStringLiteral("--note"));
    if (id == 0 || !anyField) {
        Context::err(kTagSyntax.usageLine());
        return kExitUsage;
    }
    Archive *archive = ctx.archiveWithDownload(id, ArchiveAccess::Write);
    if (!archive)
        return kExitFailure;
    QString error;
    DownloadDetails d;
    if (!archive->details(id, &d, &error)) {
        Context::err(QStringLiteral("cannot read download %1: %2").arg(id).arg(error));
        return kExitFailure;
    }
    const DownloadNotes notes = notesFrom(o, d.notes);
    if (!archive->setNotes(id, notes, QDateTime::currentDateTime(), &error)) {
        Context::err(QStringLiteral("cannot change download %1: %2").arg(id).arg(error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("download %1: site %2, operator %3, note %4")
                     .arg(id)
                     .arg(oneField(notes.site), oneField(notes.operatorName), oneField(notes.note)));
    return kExitOk;
}

const Syntax kShowSyntax{QStringLiteral("show [--header] ID"),
                         {{QStringLiteral("--header")}},
                         QStringLiteral(" (a download id as listed by list)")};

int show(Context &ctx)
{
    // --header, before or after the id: the column titles of the record grid first.
    const Options o = Options::parse(ctx.args, kShowSyntax);
    if (!o.ok())
        return o.refuse();
    const bool header = o.has(QStringLiteral("--header"));
    qint64 id = 0;
    Archive *archive = nullptr;
    if (const int rc = openDownload(ctx, o, QStringLiteral("show"), ArchiveAccess::Browse, &id, &archive);
        rc != kExitOk)
        return rc;
    QString error;
    const QList<Reading> rows = archive->readings(id, &error);
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    if (header) {
        const RecordTableModel model;
        QStringList titles;
        // The reading's own columns, the ones printed below.
        for (int c = 0; c <= RecordTableModel::ColTemperature; ++c)
            titles << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        Context::out(titles.join(u'\t'));
    }
    // A download with fractions of a second shows every time with its milliseconds.
    const bool milliseconds = RecordTableModel::hasMilliseconds(rows);
    for (const Reading &r : rows) {
        Context::out(QStringList{RecordTableModel::displayTime(r.time, milliseconds),
                                 RecordTableModel::displayNumber(r.pressure), nullable(r.unit), nullable(r.signal),
                                 nullable(r.signalUnit), nullable(r.temperature)}
                         .join(u'\t'));
    }
    return kExitOk;
}

const Syntax kDeleteSyntax{QStringLiteral("delete ID"), {}, QStringLiteral(" (a download id as listed by list)")};

int remove(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kDeleteSyntax);
    if (!o.ok())
        return o.refuse();
    qint64 id = 0;
    Archive *archive = nullptr;
    if (const int rc = openDownload(ctx, o, QStringLiteral("delete"), ArchiveAccess::Write, &id, &archive);
        rc != kExitOk)
        return rc;
    QString error;
    if (!archive->deleteDownload(id, &error)) {
        Context::err(QStringLiteral("cannot delete download %1: %2").arg(id).arg(error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("deleted download %1").arg(id));
    return kExitOk;
}

const Syntax kInitSyntax{QStringLiteral("init-archive URL|FILE"),
                         {},
                         QStringLiteral(" (postgresql://user@host:port/database, service=NAME, or a new archive "
                                        "file)")};

int initArchive(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kInitSyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 1) {
        Context::err(kInitSyntax.usageLine());
        return kExitUsage;
    }
    const QString where = o.positional().first();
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

const Syntax kCopySyntax{QStringLiteral("copy-archive FROM TO"),
                         {},
                         QStringLiteral(" (each an archive file, postgresql://user@host:port/database or "
                                        "service=NAME)")};

int copyArchiveCommand(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kCopySyntax);
    if (!o.ok())
        return o.refuse();
    if (o.positional().size() != 2) {
        Context::err(kCopySyntax.usageLine());
        return kExitUsage;
    }
    QString error;
    Archive from(QStringLiteral("yltx-cli-copy-from"));
    if (!from.open(o.positional()[0], &error, Archive::OpenMode::Browse)) {
        Context::err(QStringLiteral("cannot open the archive to copy from: %1").arg(error));
        return kExitFailure;
    }
    // A missing target file is made; a server's database needs init-archive.
    const QString to = o.positional()[1];
    if (!ArchiveLocation::looksLikeServer(to) && !QFileInfo::exists(to) && !Archive::initialize(to, &error)) {
        Context::err(error);
        return kExitFailure;
    }
    Archive target(QStringLiteral("yltx-cli-copy-to"));
    if (!target.open(to, &error)) {
        Context::err(QStringLiteral("cannot open the archive to copy into: %1").arg(error));
        return kExitFailure;
    }
    // For the test of a copy killed half-way: stops before committing that
    // download until the process is killed.
    std::function<void(int)> stall;
    if (const int at = qEnvironmentVariableIntValue("YLTX_COPY_STALL_AT"); at > 0) {
        stall = [at](int n) {
            if (n != at)
                return;
            Context::err(QStringLiteral("copy-archive: waiting before committing download %1").arg(n));
            QThread::sleep(600);
        };
    }
    CopyCounts counts;
    const bool ok = copyArchive(from, target, &counts, &error, stall);
    if (counts.uuidsGiven > 0)
        Context::err(QStringLiteral("%1 downloads of %2 stored without details were given a uuid there")
                         .arg(counts.uuidsGiven)
                         .arg(from.path()));
    for (const QString &line : std::as_const(counts.refused))
        Context::err(line);
    Context::out(QStringLiteral("copied %1 downloads (%2 readings); %3 were there already")
                     .arg(counts.copied)
                     .arg(counts.readings)
                     .arg(counts.present));
    if (counts.hadCalibrations())
        Context::out(QStringLiteral("copied %1 calibrations; %2 were there already")
                         .arg(counts.calibrationsCopied)
                         .arg(counts.calibrationsPresent));
    if (!ok) {
        Context::err(error);
        return kExitFailure;
    }
    return kExitOk;
}

const Registrar kInitCommand({QStringLiteral("init-archive"), kInitSyntax.usage,
                              QStringLiteral("create the tables of an empty archive in a PostgreSQL database (or "
                                             "a new archive file); never over an existing archive"),
                              initArchive});
const Registrar kCopyCommand({QStringLiteral("copy-archive"), kCopySyntax.usage,
                              QStringLiteral("copy every download (readings, details, history of its fields, times "
                                             "kept) and every calibration (both runs, every point, its certificate "
                                             "number) that TO does not hold yet from archive FROM to archive TO "
                                             "(files or servers); again, it copies only what is missing"),
                              copyArchiveCommand});
const Registrar kListCommand({QStringLiteral("list"), kListSyntax.usage,
                              QStringLiteral("list the downloads, newest first: id, time, number of readings, "
                                             "model, site, note (tab separated), and for a download recorded in "
                                             "a group of several gauges a last field \"group G\" (see group "
                                             "show)"),
                              list});
const Registrar kFindCommand({QStringLiteral("find"), kFindSyntax.usage,
                              QStringLiteral("list the downloads whose model, site, operator or note holds TEXT "
                                             "(\"\" for any), whose readings reach into the days given, of model M"),
                              find});
const Registrar kTagCommand({QStringLiteral("tag"), kTagSyntax.usage,
                             QStringLiteral("set site, operator or note of download ID (each change is kept in its "
                                            "history)"),
                             tag});
const Registrar kShowCommand({QStringLiteral("show"), kShowSyntax.usage,
                              QStringLiteral("print the readings of download ID: time, pressure, unit, signal, "
                                             "signal unit, temperature (--header: a row of titles first)"),
                              show});
const Registrar kDeleteCommand({QStringLiteral("delete"), kDeleteSyntax.usage,
                                QStringLiteral("delete download ID with its readings (a download of a group "
                                               "leaves it; the group's other downloads stay)"),
                                remove});

} // namespace

} // namespace yltx::cli
