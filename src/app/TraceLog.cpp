// Writing the link trace of `yltx --trace` to trace.log, rotated at a few megabytes.
#include "app/TraceLog.h"

#include "device/LinkTrace.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

namespace yltx {

namespace {

// Set by start(), which must run only once: a second call would put handler() itself here, and it
// would call itself without end.
QtMessageHandler g_previous = nullptr;
QMutex g_lock;

void rotate(const QString &path)
{
    // Oldest first, so no file is overwritten before it has moved: .2 becomes .3, then .1 becomes
    // .2. Targets are removed beforehand because QFile::rename does not replace an existing file.
    for (int i = TraceLog::kKeptFiles - 1; i >= 1; --i) {
        const QString from = path + QStringLiteral(".%1").arg(i);
        const QString to = path + QStringLiteral(".%1").arg(i + 1);
        QFile::remove(to);
        QFile::rename(from, to);
    }
    const QString first = path + QStringLiteral(".1");
    QFile::remove(first);
    QFile::rename(path, first);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, lcLink().categoryName()) == 0) {
        // Messages can come from several threads; the size check, rotation and write must happen
        // as one step.
        QMutexLocker locker(&g_lock);
        const QString path = TraceLog::filePath();
        if (QFileInfo(path).size() >= TraceLog::kRotateBytes)
            rotate(path);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Append)) {
            const QString line = QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' + message + u'\n';
            f.write(line.toUtf8());
        }
        return;
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

QString TraceLog::folder()
{
#ifdef Q_OS_WIN
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
#else
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/yltx");
#endif
}

QString TraceLog::filePath()
{
    return folder() + QStringLiteral("/trace.log");
}

bool TraceLog::start(QString *error)
{
    if (!QDir().mkpath(folder())) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(folder());
        return false;
    }
    trace::enable();
    g_previous = qInstallMessageHandler(handler);
    return true;
}

} // namespace yltx
