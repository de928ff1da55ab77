// The file dialogs' start folders and the names they suggest (see FileFolders.h).
#include "config/FileFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace yltx {

namespace {

QString keyOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Export:
        return QStringLiteral("fileFolders/export");
    case FileKind::Report:
        return QStringLiteral("fileFolders/report");
    case FileKind::Import:
        return QStringLiteral("fileFolders/import");
    case FileKind::Archive:
        return QStringLiteral("fileFolders/archive");
    }
    return {};
}

QSettings userSettings()
{
    return QSettings(QString::fromUtf8(kUserSettingsOrganization), QString::fromUtf8(kUserSettingsApplication));
}

} // namespace

QString FileFolders::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QDir::cleanPath(documents);
    return QDir::homePath();
}

QString FileFolders::startFolder(FileKind kind)
{
    const QString last = userSettings().value(keyOf(kind)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return documentsFolder();
}

bool FileFolders::remember(FileKind kind, const QString &chosenFile)
{
    if (chosenFile.isEmpty())
        return true;
    QSettings settings = userSettings();
    settings.setValue(keyOf(kind), QFileInfo(chosenFile).absolutePath());
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString FileFolders::downloadFileStem(const QString &model, const QString &wallClockTime)
{
    QString time = wallClockTime;
    time.replace(u' ', u'_');
    time.replace(u':', u'-');
    QString stem = model.trimmed().isEmpty() ? time : model.trimmed() + u'_' + time;
    // What Windows, macOS and Linux file systems refuse, and control characters.
    for (QChar &c : stem) {
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = u'_';
    }
    while (stem.endsWith(u'.') || stem.endsWith(u' '))
        stem.chop(1);
    return stem;
}

} // namespace yltx
