// Copying the groups of downloads of one archive into another, after their
// downloads (see copyGroups in ArchiveCopy.h).
#include "archive/ArchiveCopy.h"

#include <algorithm>

namespace yltx {

bool copyGroups(Archive &from, Archive &to, CopyCounts *counts, QString *error)
{
    if (!from.hasGroups() || !to.hasGroups())
        return true;
    QString why;
    QList<DownloadGroup> groups = from.groups(&why);
    // The source's downloads by id, the target's by uuid: a member is the
    // same download in both when their uuids are.
    QHash<qint64, QString> sourceUuids;
    if (why.isEmpty()) {
        const QHash<QString, qint64> byUuid = from.downloadIdsByUuid(&why);
        for (auto it = byUuid.constBegin(); it != byUuid.constEnd(); ++it)
            sourceUuids.insert(it.value(), it.key());
    }
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read the groups of %1: %2").arg(from.path(), why);
        return false;
    }
    const QHash<QString, qint64> targetIds = to.downloadIdsByUuid(&why);
    QHash<QString, qsizetype> targetMembers; // the target's groups by uuid, and how many members each holds
    if (why.isEmpty()) {
        for (const DownloadGroup &g : to.groups(&why))
            targetMembers.insert(g.uuid, g.members.size());
    }
    if (!why.isEmpty()) {
        *error = QStringLiteral("cannot read %1: %2").arg(to.path(), why);
        return false;
    }
    std::reverse(groups.begin(), groups.end()); // oldest first
    for (const DownloadGroup &g : std::as_const(groups)) {
        QList<GroupMember> members;
        for (const GroupMember &m : g.members) {
            const qint64 there = targetIds.value(sourceUuids.value(m.downloadId), 0);
            if (there != 0)
                members.append({m.seq, there});
        }
        const bool present = targetMembers.contains(g.uuid);
        if (present && targetMembers.value(g.uuid) >= members.size()) {
            ++counts->groupsPresent;
            continue;
        }
        if (members.isEmpty())
            continue; // none of its downloads is there yet
        int added = 0;
        if (to.addCopiedGroup(g, members, &added, &why) == 0) {
            *error = QStringLiteral("cannot copy the group %1 into %2: %3").arg(g.uuid, to.path(), why);
            return false;
        }
        ++(present ? counts->groupsPresent : counts->groupsCopied);
    }
    return true;
}

} // namespace yltx
