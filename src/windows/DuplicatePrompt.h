#pragma once
// The question asked when a new download repeats readings archived already.

#include "archive/DownloadDetails.h"

class QWidget;

namespace yltx {

// Tells the user which readings of a new download were archived already and
// asks what to keep: a whole repeat offers 保留 and 删除 (the download goes at
// once), an overlap 全部保留 and 只保留新记录. True when the repeated
// readings are to go. Nothing is asked when nothing repeats.
bool askDropRepeated(QWidget *parent, const DuplicateReport &report);

} // namespace yltx
