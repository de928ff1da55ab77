#pragma once
// The folders of the program's configuration and archive.

#include <QString>

namespace yltx {

// Where the program keeps its configuration (sysfile.ini) and its archive.
//
// Run from a build folder (or any folder of its own it may write), both lie
// beside the executable, as they always have. Installed (built with
// YLTX_INSTALLED_LAYOUT, or its folder cannot be written, as /usr/bin), they
// live in the user's folders: $XDG_CONFIG_HOME/yltx/sysfile.ini and
// $XDG_DATA_HOME/yltx/bb.db.
struct AppLocations
{
    enum class Layout
    {
        Auto,     // installed when the build says so or the folder is not writable
        Portable, // beside the executable
        Installed // the user's XDG folders
    };

    bool installed = false;
    QString configFile;
    // The archive a new configuration names: bb.db beside it when portable,
    // the absolute path under $XDG_DATA_HOME/yltx when installed.
    QString defaultArchive;

    static AppLocations find(const QString &executableDir, Layout layout = Layout::Auto);

    // The configuration and data folders of the installed layout.
    static QString configFolder();
    static QString dataFolder();

    // Installed use on a first start: makes the two folders and writes a
    // configuration with the default settings when there is none, without
    // asking. Does nothing when portable. False with the reason otherwise.
    bool prepare(QString *error = nullptr) const;
};

} // namespace yltx
