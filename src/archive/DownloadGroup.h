#pragma once
// A group of downloads recorded together: one download per gauge of a
// recording of several gauges, and what is known of the group itself.

#include "archive/DownloadDetails.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace yltx {

// One download of a group: its place in the group (the gauge's place in the
// recording, from 0) and its id (main.id).
struct GroupMember
{
    int seq = 0;
    qint64 downloadId = 0;
    bool operator==(const GroupMember &) const = default;
};

// A group of downloads (table download_group, its members in group_member):
// the downloads of one recording of several gauges, one per gauge, in the
// gauges' order. The group has a uuid of its own that stays the same
// wherever the archive is copied, the computer's times when the recording
// started and ended (ended unset while it runs, or after a crash), a name
// and the user's fields. A download is in one group at most.
struct DownloadGroup
{
    qint64 id = 0;
    QString uuid;
    QDateTime started;
    QDateTime ended;
    QString name;
    DownloadNotes notes;
    // The members, in the gauges' order.
    QList<GroupMember> members;

    static constexpr int kNameMax = 200;
    // Empty when the name and every field fit, else which one does not.
    QString problem() const;
};

} // namespace yltx
