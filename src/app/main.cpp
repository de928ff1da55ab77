// yltx: the desktop program for handheld digital pressure gauges.
#include "app/InstalledUse.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "app/TraceLog.h"
#include "archive/CurrentArchive.h"
#include "base/Language.h"
#include "base/LocalZone.h"
#include "base/Version.h"
#include "config/AppConfig.h"
#include "config/AppSettings.h"
#include "ui/AppDialogs.h"
#include "ui/AppIcons.h"
#include "ui/ProgramStart.h"
#include "ui/WaitNotice.h"

#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

int main(int argc, char *argv[])
{
    yltx::keepLocalZoneLoaded();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yltx"));
    QApplication::setApplicationVersion(QString::fromUtf8(yltx::kFileVersion));
    // --trace: every byte to and from the gauge goes to the trace log.
    if (QApplication::arguments().contains(QStringLiteral("--trace")))
        yltx::TraceLog::start();

    // The shared pictures first: every window takes its button images from them.
    yltx::AppIcons icons;
    // Installed, the configuration and archive live in the user's folders and
    // are made with their defaults on the first start; from a build folder
    // they lie beside the executable.
    const auto locations = yltx::AppLocations::find(QApplication::applicationDirPath());
    QString whyNot;
    if (!yltx::prepareInstalledUse(locations, &whyNot))
        qWarning("yltx: %s", qUtf8Printable(whyNot)); // the start then says what is missing
    // The interface language: 语言 in sysfile.ini, else the system's locale;
    // chosen before the first window is made (Qt's own dialogs follow it).
    {
        const yltx::IniFile ini(locations.configFile);
        yltx::applyLanguage(yltx::chooseLanguage(yltx::AppConfig::read(ini).language, QLocale::system()));
    }
    // The settings, the archive and the dialogs every window shares; the
    // configuration is found and the archive opened before the main window
    // shows (which ends the program when either is missing).
    yltx::AppSettings settings;
    yltx::CurrentArchive archive;
    yltx::AppDialogs dialogs;
    yltx::ProgramStart::run(QFileInfo(locations.configFile).absolutePath(), settings, archive, dialogs);

    yltx::MainWindow mainWindow(settings, archive, dialogs, icons);
    yltx::WaitNotice wait;
    dialogs.setWaitOverlay(&wait);
    dialogs.setMainWindow(&mainWindow);
    yltx::SplashScreen splash(&mainWindow);
    mainWindow.setSplash(&splash);

    int exitCode = 0;
    QObject::connect(&mainWindow, &yltx::MainWindow::terminateRequested, &app, [&] {
        exitCode = 1;
        mainWindow.hide();
        QTimer::singleShot(0, &app, [] { QApplication::exit(1); });
    });
    mainWindow.show();
    const int rc = app.exec();
    return exitCode ? exitCode : rc;
}
