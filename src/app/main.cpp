// yltx: the desktop program for handheld digital pressure gauges.
#include "app/DemoGauge.h"
#include "app/InstalledUse.h"
#include "app/MainWindow.h"
#include "app/ProgramOptions.h"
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
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    yltx::keepLocalZoneLoaded();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yltx"));
    QApplication::setApplicationVersion(QString::fromUtf8(yltx::kFileVersion));

    // Installed, the configuration and archive live in the user's folders and
    // are made with their defaults on the first start; from a build folder
    // they lie beside the executable.
    const auto locations = yltx::AppLocations::find(QApplication::applicationDirPath());
    QString whyNot;
    bool firstStart = false;
    if (!yltx::prepareInstalledUse(locations, &whyNot, &firstStart))
        qWarning("yltx: %s", qUtf8Printable(whyNot)); // the start then says what is missing
    // The interface language: 语言 in sysfile.ini, else the system's locale;
    // chosen before the first window is made (Qt's own dialogs follow it).
    {
        const yltx::IniFile ini(locations.configFile);
        yltx::applyLanguage(yltx::chooseLanguage(yltx::AppConfig::read(ini).language, QLocale::system()));
    }
    const auto options = yltx::ProgramOptions::parse(QApplication::arguments(), QDir::currentPath());
    if (!options.error.isEmpty() || options.help) {
        if (!options.error.isEmpty())
            std::fprintf(stderr, "yltx: %s\n", qUtf8Printable(options.error));
        std::fputs(qUtf8Printable(yltx::ProgramOptions::usage()), options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }
    // --trace: every byte to and from the gauge goes to the trace log.
    if (options.trace)
        yltx::TraceLog::start();

    // The shared pictures first: every window takes its button images from them.
    yltx::AppIcons icons;
    // The settings, the archive and the dialogs every window shares; the
    // configuration is found and the archive opened before the main window
    // shows (which ends the program when either is missing).
    yltx::AppSettings settings;
    if (!options.database.isEmpty())
        settings.useDatabaseForThisRun(options.database);
    yltx::CurrentArchive archive;
    yltx::AppDialogs dialogs;
    const bool started =
        yltx::ProgramStart::run(QFileInfo(locations.configFile).absolutePath(), settings, archive, dialogs);

    // A demo: a simulated gauge of its own on the port, for this run only.
    // An installed program's first start offers it when no gauge can be
    // connected.
    yltx::DemoGauge demo;
    const bool runDemo =
        started &&
        (options.demo || (yltx::DemoOffer::wanted(firstStart, yltx::presentPorts()) && yltx::DemoOffer::ask(dialogs)));
    if (runDemo) {
        QString why;
        if (!demo.startFor(settings, QApplication::applicationDirPath(), &why)) {
            std::fprintf(stderr, "yltx: %s\n", qUtf8Printable(why));
            dialogs.systemMessage(why);
            return 1;
        }
    }

    yltx::MainWindow mainWindow(settings, archive, dialogs, icons);
    yltx::WaitNotice wait;
    dialogs.setWaitOverlay(&wait);
    dialogs.setMainWindow(&mainWindow);
    yltx::SplashScreen splash(&mainWindow);
    mainWindow.setSplash(&splash);
    if (runDemo)
        demo.markWindow(mainWindow);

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
