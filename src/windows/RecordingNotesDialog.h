#pragma once
// The question before a recording starts: what the user may note of it —
// for a group of gauges also its name —, none of it required. The real-time
// window and the several-gauges window ask it alike.

#include "archive/DownloadDetails.h"

#include <QString>

#include <optional>

class QWidget;

namespace yltx {

struct RecordingNotesAnswer
{
    QString name; // the group's; empty when not asked
    DownloadNotes notes;
};

// Shows the question as a dialog named objectName over parent; nullopt when
// the user cancels. The fields are named "groupName", "site", "operator"
// and "note".
std::optional<RecordingNotesAnswer> askRecordingNotes(QWidget *parent, const char *objectName, const QString &title,
                                                      bool withName);

} // namespace yltx
