#pragma once
// The parts every window of the program shares, made as main() makes them:
// the settings, the archive in use and the dialogs, and the start-up that
// finds the configuration and opens the archive.

#include "archive/CurrentArchive.h"
#include "config/AppSettings.h"
#include "ui/AppDialogs.h"
#include "ui/ProgramStart.h"

#include <QString>

namespace yltx::test {

struct AppParts
{
    AppSettings settings;
    CurrentArchive archive;
    AppDialogs dialogs;

    // The start-up with configDir as the program's folder; its questions go
    // to whoever drives the modal dialogs. False when the program would end.
    bool start(const QString &configDir) { return ProgramStart::run(configDir, settings, archive, dialogs); }
};

} // namespace yltx::test
