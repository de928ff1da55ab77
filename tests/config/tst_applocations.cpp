// Where the configuration and the archive live: beside the executable when
// run from a build folder, in the user's XDG folders when installed, and what
// a first installed start lays down.
#include "config/AppConfig.h"
#include "config/AppLocations.h"
#include "config/IniFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstAppLocations : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

    // Joins the names without creating anything; tests that need a folder make it themselves.
    QString path(const QString &rel) const { return m_tmp.filePath(rel); }

    // A null string removes the variable, while an empty but non-null one would set it to nothing.
    // HOME is always redirected, so the fallback paths stay out of the real home folder.
    void setEnv(const QString &home, const QString &config, const QString &data)
    {
        qputenv("HOME", home.toUtf8());
        config.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", config.toUtf8());
        data.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", data.toUtf8());
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and every data row, so no row sees the files
    // of another. The removal takes the temporary folder itself along, hence the mkpath() after
    // it.
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
    }

    void installedFolders_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expectConfig");
        QTest::addColumn<QString>("expectArchive");
        QTest::newRow("XDG folders set") << "xdgc"
                                         << "xdgd"
                                         << "xdgc/yltx/sysfile.ini"
                                         << "xdgd/yltx/bb.db";
        // Null strings reach setEnv() as they are and unset both variables.
        QTest::newRow("unset: under HOME") << QString() << QString() << "home/.config/yltx/sysfile.ini"
                                           << "home/.local/share/yltx/bb.db";
        // The XDG rules say a relative value is ignored.
        QTest::newRow("relative: ignored") << "rel"
                                           << "rel"
                                           << "home/.config/yltx/sysfile.ini"
                                           << "home/.local/share/yltx/bb.db";
    }
    void installedFolders()
    {
        QFETCH(QString, config);
        QFETCH(QString, data);
        QFETCH(QString, expectConfig);
        QFETCH(QString, expectArchive);
        // Turns "xdgc" into a full path in the temporary folder but lets null and "rel" through.
        // Without the null case path() would return the folder itself, and the variable would be
        // set instead of unset.
        const auto abs = [this](const QString &v) { return v.isNull() || v == "rel" ? v : path(v); };
        setEnv(path("home"), abs(config), abs(data));
        // The layout is passed explicitly, so the result does not depend on how the test was
        // built.
        const auto at = AppLocations::find(path("bin"), AppLocations::Layout::Installed);
        QVERIFY(at.installed);
        QCOMPARE(at.configFile, path(expectConfig));
        QCOMPARE(at.defaultArchive, path(expectArchive));
    }

    void portableIsBesideTheExecutable()
    {
        // The XDG folders are set although the portable layout must not use them: a path under
        // xdgc or xdgd would show that it did.
        setEnv(path("home"), path("xdgc"), path("xdgd"));
        QDir().mkpath(path("bin"));
        const auto at = AppLocations::find(path("bin"), AppLocations::Layout::Portable);
        QVERIFY(!at.installed);
        QCOMPARE(at.configFile, path("bin/sysfile.ini"));
        QCOMPARE(at.defaultArchive, path("bin/bb.db"));
        // Nothing is laid down for a portable program: the start-up asks.
        QString why;
        QVERIFY(at.prepare(&why));
        QVERIFY(!QFile::exists(at.configFile));
        QVERIFY(!QDir(path("xdgc")).exists());
        // A build folder the program may write is portable unless built for installing.
        const auto automatic = AppLocations::find(path("bin"));
#ifdef YLTX_INSTALLED_LAYOUT
        QVERIFY(automatic.installed);
#else
        QVERIFY(!automatic.installed);
#endif
    }

    void firstStartWritesTheDefaults()
    {
        setEnv(path("home"), path("xdgc"), path("xdgd"));
        const auto at = AppLocations::find(path("bin"), AppLocations::Layout::Installed);
        QString why;
        QVERIFY2(at.prepare(&why), qPrintable(why));
        QVERIFY(QFile::exists(at.configFile));
        QVERIFY(QDir(path("xdgd/yltx")).exists()); // where the archive will go
        const AppConfig c = AppConfig::read(IniFile(at.configFile));
        QCOMPARE(c.port, PortSetting::ofNumber(1));
        QCOMPARE(AppConfig::resolveDatabase(c.database, at.configFile), at.defaultArchive);

        // A configuration the user changed is never replaced.
        IniFile ini(at.configFile);
        QVERIFY(AppConfig::writePort(ini, PortSetting::ofDevice(QStringLiteral("/dev/ttyUSB0"))));
        QVERIFY(at.prepare(&why));
        QCOMPARE(AppConfig::read(IniFile(at.configFile)).port.device, QStringLiteral("/dev/ttyUSB0"));
    }

    void aFolderThatCannotBeMadeIsSaid()
    {
        // A file where the configuration folder should be.
        QDir().mkpath(path("xdgc"));
        // A plain file occupying the name makes creating the folder fail even for root, which
        // taking away write permission would not.
        QFile blocker(path("xdgc/yltx"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        setEnv(path("home"), path("xdgc"), path("xdgd"));
        const auto at = AppLocations::find(path("bin"), AppLocations::Layout::Installed);
        QString why;
        QVERIFY(!at.prepare(&why));
        // The message has to name the path that failed, not merely report failure.
        QVERIFY2(why.contains(path("xdgc/yltx")), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TstAppLocations)
#include "tst_applocations.moc"
