// Putting written bytes on disk on Windows: _commit of the file; a folder needs nothing.
#include "base/FileSync.h"

#include <io.h>

namespace yltx {

bool syncFileToDisk(int fd)
{
    return ::_commit(fd) == 0;
}

void syncFolderToDisk(const QString &)
{
    // NTFS keeps a rename with its metadata journal; there is no folder handle to flush.
}

} // namespace yltx
