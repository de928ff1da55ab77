#pragma once
// What yltx-cli download tells of a stored download (its repeated readings,
// the records left out, the exit code that follows), shared by the download
// of one gauge and the downloads of several.

#include "archive/Archive.h"
#include "cli/Cli.h"
#include "config/GaugeList.h"
#include "download/LeftOutRecords.h"

#include <QList>

namespace yltx::cli {

// What the user asked for besides the download itself.
struct Wishes
{
    DownloadNotes notes;
    bool onlyNew = false;
    bool atOnce = false; // several gauges: all at the same time
};

// Tells the readings of download id that report found archived already and,
// with --only-new, keeps only the new ones (a download with nothing new is
// removed). who, when given, begins each line (the gauge's port). Returns
// the exit code.
int handleDuplicates(Archive &archive, qint64 id, const DuplicateReport &report, const Wishes &wishes,
                     const QString &who = {});
// Names every record the download left out on stderr, then how many they
// were; returns how many.
int tellLeftOut(const QList<LeftOutRecord> &records, qint64 id);
// The exit code of a download that was stored: the duplicates' code when it
// failed; otherwise records left out make it kExitLeftOut.
int storedExit(int duplicatesCode, int leftOut);

// download with several gauges (the core's GaugeDownloads): each connected
// gauge downloaded and stored as its own download, a progress line per gauge
// on stderr. Exit 1 when any gauge failed (the others complete), else 4
// when records were left out, else 0.
int downloadSeveral(Context &ctx, const QList<GaugeEntry> &gauges, const Wishes &wishes);

} // namespace yltx::cli
