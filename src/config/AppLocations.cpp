// Where sysfile.ini and the archive live: beside the executable, or in the user's folders when installed.
#include "config/AppLocations.h"

#include "config/AppConfig.h"
#include "config/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace yltx {

namespace {

constexpr const char *kFolderName = "yltx";

bool builtForInstalledUse()
{
#ifdef YLTX_INSTALLED_LAYOUT
    return true;
#else
    return false;
#endif
}

QString xdgFolder(const char *variable, const QString &fallbackUnderHome)
{
    // An unset variable reads as empty and so takes the fallback too. With XDG_CONFIG_HOME=conf
    // and the home folder /home/u, the result is /home/u/.config/yltx.
    QString base = qEnvironmentVariable(variable);
    // The XDG rules ignore a relative value.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + u'/' + fallbackUnderHome;
    return QDir(base).filePath(QString::fromUtf8(kFolderName));
}

} // namespace

QString AppLocations::configFolder()
{
#ifdef Q_OS_WIN
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QString::fromUtf8(kFolderName));
#else
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
#endif
}

QString AppLocations::dataFolder()
{
#ifdef Q_OS_WIN
    // On Windows this location already ends in the application's own folder, so kFolderName is not
    // added as it is for the configuration.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
#else
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
#endif
}

AppLocations AppLocations::find(const QString &executableDir, Layout layout)
{
    AppLocations at;
    switch (layout) {
    case Layout::Auto:
        // An executable folder that does not exist also counts as not writable and so selects the
        // installed layout.
        at.installed = builtForInstalledUse() || !QFileInfo(executableDir).isWritable();
        break;
    case Layout::Portable:
        at.installed = false;
        break;
    case Layout::Installed:
        at.installed = true;
        break;
    }
    const QString fileName = QString::fromUtf8(AppConfig::kFileName);
    const QString archiveName = QString::fromUtf8(AppConfig::kDefaultDatabase);
    if (at.installed) {
        at.configFile = QDir(configFolder()).filePath(fileName);
        at.defaultArchive = QDir(dataFolder()).filePath(archiveName);
    } else {
        at.configFile = QDir(executableDir).filePath(fileName);
        at.defaultArchive = QDir(executableDir).filePath(archiveName);
    }
    return at;
}

bool AppLocations::prepare(QString *error) const
{
    if (!installed)
        return true;
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    for (const QString &folder : {QFileInfo(configFile).absolutePath(), QFileInfo(defaultArchive).absolutePath()}) {
        if (!QDir().mkpath(folder))
            return fail(QCoreApplication::translate("yltx::AppLocations", "无法创建文件夹 %1")
                            .arg(QDir::toNativeSeparators(folder)));
    }
    if (QFileInfo::exists(configFile))
        return true;
    IniFile ini(configFile);
    const QString section = QString::fromUtf8(AppConfig::kSection);
    // Written as UTF-8: a new file has no earlier encoding to keep.
    if (!AppConfig::writePort(ini, AppConfig{}.port) ||
        !ini.writeString(section, QString::fromUtf8(AppConfig::kDatabaseKey), defaultArchive))
        return fail(
            QCoreApplication::translate("yltx::AppLocations", "无法写入 %1").arg(QDir::toNativeSeparators(configFile)));
    return true;
}

} // namespace yltx
