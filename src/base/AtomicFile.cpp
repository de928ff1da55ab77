// Writing a file whole or not at all: a temporary file beside it, synced, then renamed over it (see AtomicFile.h).
#include "base/AtomicFile.h"

#include "base/FileSync.h"

#include <QCoreApplication>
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
        return fail(QCoreApplication::translate("yltx::AtomicFile", "没有给出文件名"));
    const QFileInfo target(m_target);
    if (target.isSymLink())
        return fail(QCoreApplication::translate("yltx::AtomicFile", "%1 是循环的符号链接").arg(shown(m_target)));
    if (target.isDir())
        return fail(QCoreApplication::translate("yltx::AtomicFile", "%1 是文件夹，请给出文件名").arg(shown(m_target)));
    const bool replacing = target.exists();
    if (replacing && !target.isFile())
        return fail(
            QCoreApplication::translate("yltx::AtomicFile", "%1 不是普通文件，请给出文件名").arg(shown(m_target)));
    if (replacing && !target.isWritable())
        return fail(QCoreApplication::translate("yltx::AtomicFile", "%1 是只读的，请换一个文件名，或允许写入它")
                        .arg(shown(m_target)));
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        return fail(QCoreApplication::translate("yltx::AtomicFile", "文件夹 %1 不存在").arg(shown(folder.path())));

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
            return fail(QCoreApplication::translate("yltx::AtomicFile", "无法在 %1 中创建文件：%2")
                            .arg(shown(folder.path()), why));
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
    m_error = QCoreApplication::translate("yltx::AtomicFile", "无法设定文件的权限：%1").arg(m_file.errorString());
    return false;
}

bool AtomicFile::commit()
{
    if (!m_open)
        return fail(m_error.isEmpty() ? QCoreApplication::translate("yltx::AtomicFile", "文件没有打开") : m_error);
    if (m_failed)
        return fail(m_error);
    if (!m_file.flush())
        return fail(m_file.errorString());
    if (!syncFileToDisk(m_file.handle()))
        return fail(QCoreApplication::translate("yltx::AtomicFile", "写入磁盘失败：%1").arg(errnoText(errno)));
    m_file.close();

    std::error_code ec;
    std::filesystem::rename(QFileInfo(m_file.fileName()).filesystemAbsoluteFilePath(),
                            QFileInfo(m_target).filesystemAbsoluteFilePath(), ec);
    if (ec)
        return fail(QCoreApplication::translate("yltx::AtomicFile", "用写好的文件替换原文件失败：%1")
                        .arg(QString::fromLocal8Bit(ec.message())));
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
