#pragma once
// Writing a file completely or not at all. The content goes to a temporary
// file in the target's folder; only when all of it is written and on disk is
// that file renamed over the target, in one step. Until then, and after any
// failure, the earlier file at the target is untouched, and the temporary file
// is removed again: a reader never sees half a file, and a full disk or a
// failing writer leaves nothing behind.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace yltx {

class AtomicFile
{
public:
    // path is the file to write. A symbolic link is followed: the file it
    // points to is replaced and the link stays.
    explicit AtomicFile(const QString &path);
    // Removes the temporary file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Creates the temporary file. Fails (errorString() says why) when the
    // target is a folder, an existing target is read-only, or the folder does
    // not exist or takes no new files. An existing target's permissions are
    // given to the new file.
    bool open();

    // Appends bytes to the temporary file. A failed or short write (a full
    // disk, a file size limit) is remembered: commit() then fails, whatever
    // the caller made of the result.
    bool write(const QByteArray &bytes);
    // The permissions the target gets (by default those of the file it
    // replaces, or those of any new file).
    bool setPermissions(QFileDevice::Permissions permissions);
    // The temporary file's name, for a writer that opens files by name itself:
    // it may truncate and write the file, but must leave it at that name.
    QString temporaryPath() const { return m_file.fileName(); }

    // Flushes the temporary file to disk and renames it over the target.
    // Fails, removing the temporary file and keeping the earlier target, when
    // a write failed or the file cannot be flushed or renamed.
    bool commit();
    // Gives the write up: the temporary file is removed, the target untouched.
    void cancel();

    // The file that commit() replaces (path with links followed).
    QString targetPath() const { return m_target; }
    // Why the last open(), write() or commit() failed, to follow "cannot
    // write FILE: " in a message.
    QString errorString() const { return m_error; }

private:
    bool fail(const QString &why);

    QString m_target;
    QFile m_file;
    QString m_error;
    bool m_open = false;
    bool m_failed = false; // a write or permission change failed since open()
};

// The whole of bytes into path through AtomicFile. On failure *error (when
// given) says why, and the earlier file at path is as it was.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace yltx
