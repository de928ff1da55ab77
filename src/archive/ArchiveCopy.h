#pragma once

#include "archive/Archive.h"

#include <functional>

namespace yltx {

// What a copy between two archives did.
struct CopyCounts
{
    int copied = 0;      // downloads stored in the target
    int present = 0;     // downloads the target held already (same uuid)
    qint64 readings = 0; // readings of the copied downloads
};

// Copies every download of `from` that `to` does not hold yet (a download is
// known by its uuid, which stays the same wherever it is copied), oldest
// first, each with its readings, details and the history of its user's
// fields, its times kept. Each download goes in its own transaction: a copy
// stopped half-way leaves whole downloads only, and running it again copies
// the rest. beforeCommit(n), when set, runs before the n-th (from 1) copied
// download is committed. False with *error on the first failure; *counts
// tells what was done up to there.
bool copyArchive(const Archive &from, Archive &to, CopyCounts *counts, QString *error,
                 const std::function<void(int)> &beforeCommit = {});

} // namespace yltx
