#pragma once
// What yltx-cli log is asked to do, read once from its command line and
// shared by the recording of one gauge and the group recording of several.

#include "archive/LiveRecording.h"
#include "cli/Cli.h"
#include "config/GaugeList.h"

#include <QList>
#include <QString>

namespace yltx::cli {

struct LogPlan
{
    qint64 intervalMs = 1000;
    qint64 durationMs = 0; // until stopped
    RecordingDetails details;
    QString csvPath;
    QString groupName; // --name: the group's name (several gauges)
};

// Milliseconds as seconds to a tenth, as log's lines say them.
QString seconds(qint64 ms);

// log with several gauges: records every gauge that connects as one group
// (the core's GroupRecording) into the archive, prints each reading with its
// gauge's port, and at the end one line per gauge and the group's id.
// Returns the exit code (1 when any gauge failed, the others complete).
int logGroup(Context &ctx, const QList<GaugeEntry> &gauges, const LogPlan &plan);

} // namespace yltx::cli
