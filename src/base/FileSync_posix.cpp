// Putting written bytes on disk on POSIX systems: fsync of the file and of its folder.
#include "base/FileSync.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace yltx {

bool syncFileToDisk(int fd)
{
    return ::fsync(fd) == 0;
}

void syncFolderToDisk(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace yltx
