// Making the desktop launcher: a .desktop file on Linux, a shell link on Windows (see DesktopShortcut.h).
#include "app/DesktopShortcut.h"

#include "base/AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace yltx {

QString DesktopShortcut::extension()
{
#ifdef Q_OS_WIN
    return QStringLiteral(".lnk");
#else
    return QStringLiteral(".desktop");
#endif
}

QString DesktopShortcut::escapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DesktopShortcut::quoteExecArgument(const QString &arg)
{
    // Inside double quotes, ", `, $ and \ are escaped with a backslash; a % is
    // doubled so it is not taken for a field code. The result is then a string
    // value, whose own escaping doubles every backslash again.
    QString quoted = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapeValue(quoted);
}

bool DesktopShortcut::makeShellLink(const QString &target, const QString &arguments, const QString &linkFile,
                                    const QString &description)
{
    const QString ext = extension();
    if (!linkFile.endsWith(ext, Qt::CaseInsensitive)) {
        const QString message = QCoreApplication::translate("yltx::DesktopShortcut", "快捷方式的扩展名必须是“%1”！")
                                    .arg(ext.mid(1).toUpper());
        throw std::runtime_error(message.toStdString());
    }
#ifdef Q_OS_WIN
    Q_UNUSED(arguments);
    Q_UNUSED(description);
    return QFile::link(target, linkFile);
#else
    const QFileInfo targetInfo(target);
    QString exec = quoteExecArgument(targetInfo.absoluteFilePath());
    if (!arguments.isEmpty())
        exec += u' ' + escapeValue(arguments);
    const QString name = QFileInfo(linkFile).completeBaseName();
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Version=1.0\n");
    text += QStringLiteral("Name=") + escapeValue(name) + u'\n';
    text += QStringLiteral("Comment=") + escapeValue(description) + u'\n';
    text += QStringLiteral("Exec=") + exec + u'\n';
    text += QStringLiteral("Path=") + escapeValue(targetInfo.absolutePath()) + u'\n';
    text += QStringLiteral("Terminal=false\n");

    AtomicFile out(linkFile);
    if (!out.open())
        return false;
    // A launcher must be executable for file managers to run it; it is made
    // so before it takes its place, so no launcher is ever there without it.
    const QFile::Permissions executable =
        QFile::permissions(out.temporaryPath()) | QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    return out.write(text.toUtf8()) && out.setPermissions(executable) && out.commit();
#endif
}

bool DesktopShortcut::exists(const QString &desktopDir, const QString &fileName)
{
    return !desktopDir.isEmpty() && QFileInfo::exists(QDir(desktopDir).filePath(fileName));
}

bool DesktopShortcut::create(const QString &desktopDir, const QString &name, const QString &executable,
                             const QString &description)
{
    if (desktopDir.isEmpty() || !QFileInfo(desktopDir).isDir())
        return false;
    return makeShellLink(executable, QString(), QDir(desktopDir).filePath(name + extension()), description);
}

QString DesktopShortcut::desktopDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // Without a desktop folder there is nowhere to put a launcher; none is made.
    return QFileInfo(dir).isDir() ? dir : QString();
}

} // namespace yltx
