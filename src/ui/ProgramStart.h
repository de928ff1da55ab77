#pragma once
// What the program does before its main window shows: find the
// configuration file and open the archive it names, asking the user where
// either is missing.

#include <QCoreApplication>
#include <QString>

namespace yltx {

class AppDialogs;
class AppSettings;
class CurrentArchive;

class ProgramStart
{
    Q_DECLARE_TR_FUNCTIONS(yltx::ProgramStart)
public:
    // Finds sysfile.ini (in configDir, or where the user says), loads
    // settings from it and opens the archive it names, offering to create a
    // missing archive file; an upgrade of an older archive is told once.
    // False, the user told why, when there is no configuration or no
    // archive: the program must end.
    static bool run(const QString &configDir, AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs);

    // Looks for name in folder, or asks the user for it: choose an existing
    // file, or write a default one in folder. The file found or chosen in
    // *path and true; false when the user gave up.
    static bool locateConfigFile(const QString &folder, const QString &name, AppDialogs &dialogs, QString *path);

private:
    // Opens the archive at path; a missing file may be created empty there
    // when the user agrees. False (the user told why) when there is none.
    static bool openArchive(const QString &path, CurrentArchive &archive, AppDialogs &dialogs);
};

} // namespace yltx
