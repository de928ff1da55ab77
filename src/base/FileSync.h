#pragma once
// Putting written bytes on disk, one implementation per platform.

#include <QString>

namespace yltx {

// Putting written bytes on disk before a rename makes them the file's, so that
// a power cut leaves either the old file or the whole new one. One file per
// platform implements these (FileSync_posix.cpp, FileSync_win.cpp).

// Flushes an open file's data to disk; false with errno set when it fails.
bool syncFileToDisk(int fd);

// Makes the names in a folder (a file just renamed into it) as lasting as
// their content. Best effort: where a platform has no such call it does nothing.
void syncFolderToDisk(const QString &folder);

} // namespace yltx
