#pragma once
// Where the file dialogs start: the folder the user last chose for each kind
// of file, kept in the per-user settings, or the user's documents folder.

#include <QString>

namespace yltx {

// The kinds of file a dialog asks for; each remembers its own folder.
enum class FileKind
{
    Export,  // a spreadsheet or CSV file the readings are exported to
    Report,  // a test report's PDF file
    Import,  // a CSV file imported as a download
    Archive, // an archive file chosen in 数据库设定
};

// The per-user settings ($XDG_CONFIG_HOME/yltx/yltx.conf, ~/.config/yltx on
// Linux): what belongs to the user and the screen rather than to the
// program's configuration (sysfile.ini): the main window's place, the file
// dialogs' folders.
inline constexpr const char *kUserSettingsOrganization = "yltx";
inline constexpr const char *kUserSettingsApplication = "yltx";

struct FileFolders
{
    // The folder a dialog of this kind starts in: the one last chosen when it
    // is still there, else the user's documents folder, else the home folder.
    static QString startFolder(FileKind kind);
    // Keeps the folder of a file the user chose for the next dialog of its
    // kind; false when the per-user settings could not be written.
    static bool remember(FileKind kind, const QString &chosenFile);
    // The user's documents folder when it exists, else the home folder.
    static QString documentsFolder();
    // A file name made of a download's gauge model and time that every file
    // system takes ("KV3640_2026-12-16_23-33-05"): characters a file name
    // cannot hold become "_"; the time alone without a model.
    static QString downloadFileStem(const QString &model, const QString &wallClockTime);
};

} // namespace yltx
