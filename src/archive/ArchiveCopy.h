#pragma once
// Copying the downloads of one archive into another.

#include "archive/Archive.h"

#include <QStringList>

#include <functional>

namespace yltx {

// What a copy between two archives did.
struct CopyCounts
{
    int copied = 0;      // downloads stored in the target
    int present = 0;     // downloads the target held already (same uuid)
    qint64 readings = 0; // readings of the copied downloads
    int uuidsGiven = 0;  // downloads without details given a uuid in the source
    int calibrationsCopied = 0;
    int calibrationsPresent = 0; // calibrations the target held already (same uuid)
    int calibrationsRefused = 0; // of the lines in refused, those of calibrations
    // The downloads and calibrations of the source not copied, one line each
    // naming it and why: it could not be read whole, or (a calibration)
    // another calibration in the target has its certificate number. Running
    // the copy again (once the cause is gone) copies them.
    QStringList refused;

    // Whether the source held calibrations to copy (a line for them is worth
    // printing).
    bool hadCalibrations() const { return calibrationsCopied + calibrationsPresent + calibrationsRefused > 0; }
    // The groups of downloads stored in the target, and those it held
    // already (same uuid).
    int groupsCopied = 0;
    int groupsPresent = 0;
};

// The uuid of a download stored without one, in an archive that cannot be
// written: made from its contents (download time, number of readings, first
// and last reading as stored), so that every copy from that archive gives it
// the same and a second copy finds it there.
QString derivedUuid(const DownloadDetails &d, const QList<Reading> &rows);

// Copies every download of `from` that `to` does not hold yet (a download is
// known by its uuid, which stays the same wherever it is copied), oldest
// first, each with its readings, details and the history of its user's
// fields, its times kept; then every calibration `to` does not hold yet, by
// its uuid too, oldest first, whole (both runs, every record, the records a
// repeat replaced), its certificate number, verdict and times kept. Each
// download and each calibration goes in its own transaction: a copy stopped
// half-way leaves whole ones only, and running it again copies the rest. A
// download stored without details first gets a uuid in `from` when `from`
// can be written (all in one transaction), else derivedUuid().
// A download that cannot be read whole (a read failing part-way, fewer or
// more readings than the archive counts, a stored time or pressure that
// cannot be read), or a calibration that cannot (a read failing part-way,
// fewer records than its runs count, a value that cannot be read) or whose
// certificate number another calibration in `to` has, is not copied: it is
// named in counts->refused and the copy goes on with the others; the result
// is false then. beforeCommit(n), when set, runs before the n-th (from 1)
// copied download is committed. False with *error on a failure that stops
// the copy (the target cannot be written, a list cannot be read); *counts
// tells what was done up to there.
bool copyArchive(Archive &from, Archive &to, CopyCounts *counts, QString *error,
                 const std::function<void(int)> &beforeCommit = {});

// The groups of downloads of `from` (copyArchive's last step): each group
// `to` lacks is stored there under its uuid with those of its members that
// `to` holds (a download is known by its uuid), and a group `to` holds
// already gets the members it lacks; each group in its own transaction. A
// group none of whose downloads `to` holds is left for a later copy. False
// with *error when a group cannot be read or stored.
bool copyGroups(Archive &from, Archive &to, CopyCounts *counts, QString *error);

} // namespace yltx
