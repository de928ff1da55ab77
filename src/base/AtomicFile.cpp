// Writing a file whole or not at all: a temporary file beside it, synced, then renamed over it (see AtomicFile.h).
#include "base/AtomicFile.h"

#include "base/FileSync.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace yltx {

namespace {

// Longest part of the target's name kept in the temporary file's name, so
// that a target near the file system's name limit still gets a temporary file.
constexpr int kTempNameChars = 100;
// Links followed before giving up on a loop.
constexpr int kMaxLinks = 40;

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::generic_category().message(err));
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

AtomicFile::AtomicFile(const QString &path) : m_target(path)
{
    QFileInfo fi(path);
    for (int i = 0; i < kMaxLinks && fi.isSymLink(); ++i)
        fi.setFile(fi.symLinkTarget());
    if (!fi.isSymLink())
        m_target = fi.filePath();
    // A loop of links keeps m_target on the link itself; open() refuses it.
}

AtomicFile::~AtomicFile()
{
    cancel();
}

bool AtomicFile::fail(const QString &why)
{
    cancel();
    m_error = why;
    return false;
}

bool AtomicFile::open()
{
    cancel();
    m_error.clear();
    if (m_target.isEmpty())
        return fail(QStringLiteral("no file name given"));
    const QFileInfo target(m_target);
    if (target.isSymLink())
        return fail(QStringLiteral("%1 is a loop of symbolic links").arg(shown(m_target)));
    if (target.isDir())
        return fail(QStringLiteral("%1 is a folder; give a file name").arg(shown(m_target)));
    const bool replacing = target.exists();
    if (replacing && !target.isFile())
        return fail(QStringLiteral("%1 is not a regular file; give a file name").arg(shown(m_target)));
    if (replacing && !target.isWritable())
        return fail(QStringLiteral("%1 is read-only; choose another name or allow writing it").arg(shown(m_target)));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(QStringLiteral("the folder %1 does not exist").arg(shown(folder.path())));

    // A hidden name nothing uses yet; NewOnly creates it or fails, never
    // reusing a file that is there.
    const QString stem = target.fileName().left(kTempNameChars);
    for (int attempt = 0;; ++attempt) {
        const quint32 tag = QRandomGenerator::global()->generate();
        m_file.setFileName(folder.filePath(QStringLiteral(".%1.%2.tmp").arg(stem).arg(tag, 8, 16, QLatin1Char('0'))));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        if (!m_file.exists() || attempt >= 100) {
            const QString why = m_file.errorString();
            m_file.setFileName(QString());
            return fail(QStringLiteral("cannot create a file in %1: %2").arg(shown(folder.path()), why));
        }
    }
    m_open = true;
    // The new file takes the place of the old one, so it gets its permissions
    // (a private file stays private).
    if (replacing && !setPermissions(target.permissions()))
        return fail(m_error);
    return true;
}

bool AtomicFile::write(const QByteArray &bytes)
{
    if (!m_open || m_failed)
        return false;
    // QFile reports a write that stops part way as a short count without an
    // error; writing on from there gives the error itself.
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = m_file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done == bytes.size())
        return true;
    m_failed = true;
    m_error = m_file.errorString();
    return false;
}

bool AtomicFile::setPermissions(QFileDevice::Permissions permissions)
{
    if (!m_open || m_failed)
        return false;
    if (m_file.setPermissions(permissions))
        return true;
    m_failed = true;
    m_error = QStringLiteral("cannot set its permissions: %1").arg(m_file.errorString());
    return false;
}

bool AtomicFile::commit()
{
    if (!m_open)
        return fail(m_error.isEmpty() ? QStringLiteral("the file was not opened") : m_error);
    if (m_failed)
        return fail(m_error);
    if (!m_file.flush())
        return fail(m_file.errorString());
    if (!syncFileToDisk(m_file.handle()))
        return fail(QStringLiteral("flushing it to disk failed: %1").arg(errnoText(errno)));
    m_file.close();

    std::error_code ec;
    std::filesystem::rename(QFileInfo(m_file.fileName()).filesystemAbsoluteFilePath(),
                            QFileInfo(m_target).filesystemAbsoluteFilePath(), ec);
    if (ec)
        return fail(
            QStringLiteral("renaming the finished file over it failed: %1").arg(QString::fromLocal8Bit(ec.message())));
    m_open = false;
    return true;
}

void AtomicFile::cancel()
{
    if (!m_open)
        return;
    m_open = false;
    m_failed = false;
    m_file.close();
    QFile::remove(m_file.fileName());
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    AtomicFile file(path);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

} // namespace yltx
