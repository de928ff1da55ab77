// yltx-cli group list and group show: the groups of downloads recorded
// together from several gauges, and the downloads of one.
#include "archive/ArchiveModels.h"
#include "cli/Cli.h"
#include "cli/Options.h"

namespace yltx::cli {

namespace {

// A user's text on one field of a tab-separated line.
QString oneField(const QString &s)
{
    QString t = s;
    for (QChar &c : t) {
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return t;
}

QString groupTime(const QDateTime &t)
{
    return t.isValid() ? DownloadListModel::listTime(t) : QStringLiteral("-");
}

// The archive, when it can hold groups; nullptr after saying why not.
Archive *groupArchive(Context &ctx)
{
    Archive *archive = ctx.archive(ArchiveAccess::Browse);
    if (archive && !archive->hasGroups()) {
        Context::err(QStringLiteral("archive %1 has no groups: its layout is older than groups of downloads (open "
                                    "it for writing once, e.g. with download or log, to upgrade it)")
                         .arg(archive->path()));
        return nullptr;
    }
    return archive;
}

const Syntax kListSyntax{QStringLiteral("group list")};

int listGroups(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kListSyntax);
    if (!o.ok())
        return o.refuse();
    if (!o.positional().isEmpty()) {
        Context::err(QStringLiteral("group list takes no arguments (see --help)"));
        return kExitUsage;
    }
    Archive *archive = groupArchive(ctx);
    if (!archive)
        return kExitFailure;
    QString error;
    const QList<DownloadGroup> groups = archive->groups(&error);
    if (!error.isEmpty()) {
        Context::err(QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    for (const DownloadGroup &g : groups) {
        Context::out(QStringList{QString::number(g.id), groupTime(g.started), groupTime(g.ended),
                                 QString::number(g.members.size()), oneField(g.name), oneField(g.notes.site),
                                 oneField(g.notes.note)}
                         .join(u'\t'));
    }
    return kExitOk;
}

const Syntax kShowSyntax{QStringLiteral("group show ID"), {}, QStringLiteral(" (a group id as group list gives it)")};

int showGroup(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kShowSyntax);
    if (!o.ok())
        return o.refuse();
    const std::optional<qint64> id =
        o.positional().size() == 1 ? parseDownloadId(o.positional().first()) : std::nullopt;
    if (!id) {
        Context::err(kShowSyntax.usageLine());
        return kExitUsage;
    }
    Archive *archive = groupArchive(ctx);
    if (!archive)
        return kExitFailure;
    DownloadGroup g;
    QString error;
    if (!archive->group(*id, &g, &error)) {
        Context::err(error.isEmpty() ? QStringLiteral("no group %1 (group list gives the groups)").arg(*id)
                                     : QStringLiteral("cannot read the archive: %1").arg(error));
        return kExitFailure;
    }
    Context::out(QStringLiteral("group %1\t%2\t%3\t%4\t%5\t%6\t%7")
                     .arg(g.id)
                     .arg(groupTime(g.started), groupTime(g.ended), oneField(g.name), oneField(g.notes.site),
                          oneField(g.notes.operatorName), oneField(g.notes.note)));
    // A member per line: its place, the download and what it holds.
    for (const GroupMember &m : g.members) {
        DownloadDetails d;
        if (!archive->details(m.downloadId, &d, &error)) {
            Context::err(QStringLiteral("cannot read download %1: %2").arg(m.downloadId).arg(error));
            return kExitFailure;
        }
        Context::out(QStringList{QString::number(m.seq + 1), QString::number(m.downloadId), oneField(d.source.port),
                                 oneField(d.source.model), QString::number(d.readings),
                                 d.firstReading.isValid() ? groupTime(d.firstReading) : QStringLiteral("-"),
                                 d.lastReading.isValid() ? groupTime(d.lastReading) : QStringLiteral("-")}
                         .join(u'\t'));
    }
    return kExitOk;
}

const Registrar kGroupListCommand({QStringLiteral("group list"), kListSyntax.usage,
                                   QStringLiteral("list the groups of downloads recorded together from several "
                                                  "gauges, newest first: id, start, end (- while it runs or after "
                                                  "a crash), number of downloads, name, site, note"),
                                   listGroups});
const Registrar kGroupShowCommand({QStringLiteral("group show"), kShowSyntax.usage,
                                   QStringLiteral("print group ID: a line \"group ID\" with start, end, name, "
                                                  "site, operator and note, then a line per download: its place "
                                                  "(the gauge's, from 1), download id, port, model, number of "
                                                  "readings, first and last reading's time"),
                                   showGroup});

} // namespace

} // namespace yltx::cli
