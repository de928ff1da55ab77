// The first start of an installed program lays down the configuration and an
// empty archive in the user's folders without asking; it never makes an
// archive the user named elsewhere, and a portable program gets nothing. On
// that first start, with no adapter a gauge could be on, it offers the
// simulated gauge. The desktop program's command line.
#include "../windowtest.h"

#include "app/InstalledUse.h"
#include "app/ProgramOptions.h"
#include "archive/Archive.h"
#include "config/AppConfig.h"
#include "config/IniFile.h"
#include "ui/AppDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

Q_DECLARE_METATYPE(QList<yltx::PortEntry>)

class TstInstalledUse : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;

private Q_SLOTS:
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        qputenv("HOME", m_tmp.filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_tmp.filePath("config").toUtf8());
        qputenv("XDG_DATA_HOME", m_tmp.filePath("data").toUtf8());
    }

    void firstStartMakesConfigurationAndArchive()
    {
        const auto at = AppLocations::find(m_tmp.filePath("bin"), AppLocations::Layout::Installed);
        QString why;
        bool first = false;
        QVERIFY2(prepareInstalledUse(at, &why, &first), qPrintable(why));
        QVERIFY(first);
        QVERIFY(QFile::exists(m_tmp.filePath("config/yltx/sysfile.ini")));
        Archive archive;
        QVERIFY2(archive.open(m_tmp.filePath("data/yltx/bb.db"), &why), qPrintable(why));
        // A second start finds both and changes nothing.
        QVERIFY(prepareInstalledUse(at, &why, &first));
        QVERIFY(!first);
    }

    void anArchiveNamedElsewhereIsNotMade()
    {
        const auto at = AppLocations::find(m_tmp.filePath("bin"), AppLocations::Layout::Installed);
        QDir().mkpath(m_tmp.filePath("config/yltx"));
        IniFile ini(at.configFile);
        const QString elsewhere = m_tmp.filePath("share/team.db");
        QVERIFY(ini.writeString(QString::fromUtf8(AppConfig::kSection), QString::fromUtf8(AppConfig::kDatabaseKey),
                                elsewhere));
        QString why;
        QVERIFY(prepareInstalledUse(at, &why));
        QVERIFY(!QFile::exists(elsewhere));
        QVERIFY(!QFile::exists(at.defaultArchive));
    }

    void portableGetsNothing()
    {
        QDir().mkpath(m_tmp.filePath("bin"));
        const auto at = AppLocations::find(m_tmp.filePath("bin"), AppLocations::Layout::Portable);
        QString why;
        bool first = true;
        QVERIFY(prepareInstalledUse(at, &why, &first));
        QVERIFY(!first); // a portable program has no first start of its own
        QVERIFY(QDir(m_tmp.filePath("bin")).isEmpty());
        QVERIFY(!QDir(m_tmp.filePath("config")).exists());
    }

    // The demo is offered on the first start only, and only when no USB or
    // Bluetooth adapter is there (the computer's own ports do not count: a
    // gauge is hardly ever on one, and they are there on most computers).
    void demoOffered_data()
    {
        QTest::addColumn<bool>("firstStart");
        QTest::addColumn<QList<PortEntry>>("present");
        QTest::addColumn<bool>("offered");
        PortEntry own;
        own.name = QStringLiteral("/dev/ttyS0");
        PortEntry usb;
        usb.name = QStringLiteral("/dev/ttyUSB0");
        usb.usb = true;
        PortEntry bluetooth;
        bluetooth.name = QStringLiteral("/dev/rfcomm0");
        bluetooth.bluetooth = true;
        QTest::newRow("no port at all") << true << QList<PortEntry>{} << true;
        QTest::newRow("the computer's own ports") << true << QList<PortEntry>{own, own} << true;
        QTest::newRow("a USB adapter") << true << QList<PortEntry>{own, usb} << false;
        QTest::newRow("a Bluetooth line") << true << QList<PortEntry>{bluetooth} << false;
        QTest::newRow("a later start") << false << QList<PortEntry>{} << false;
    }
    void demoOffered()
    {
        QFETCH(bool, firstStart);
        QFETCH(QList<PortEntry>, present);
        QTEST(DemoOffer::wanted(firstStart, present), "offered");
    }

    // The question: what it says, the simulated gauge as the default, and
    // the answer taken from the button pressed.
    void demoQuestion_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("taken");
        QTest::newRow("taken") << "试用模拟仪表" << true;
        QTest::newRow("declined") << "不用" << false;
    }
    void demoQuestion()
    {
        QFETCH(QString, press);
        QFETCH(bool, taken);
        AppDialogs dialogs;
        test::BoxRecord seen;
        test::ModalDriver driver([&](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            QVERIFY(box);
            seen = test::describe(box);
            QVERIFY(test::press(box, press));
        });
        QCOMPARE(DemoOffer::ask(dialogs), taken);
        QCOMPARE(seen.title, QStringLiteral("系统提示"));
        QCOMPARE(seen.text, QStringLiteral("没有连接仪表？可以先用模拟仪表试用本程序。"));
        QVERIFY2(seen.detail.contains(QStringLiteral("配置不会改动")) &&
                     seen.detail.contains(QStringLiteral("yltx --demo")),
                 qPrintable(seen.detail));
        QCOMPARE(seen.buttons, (QStringList{QStringLiteral("试用模拟仪表"), QStringLiteral("不用")}));
        QCOMPARE(seen.defaultButton, QStringLiteral("试用模拟仪表"));
    }

    // yltx's command line: the demo, an archive for this run (a relative
    // file from the working folder, a server as written), the trace; any
    // other word refused with the reason.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("demo");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("trace");
        QTest::addColumn<QString>("error");
        QTest::newRow("nothing") << QStringList{} << false << "" << false << "";
        QTest::newRow("the demo") << QStringList{"--demo"} << true << "" << false << "";
        QTest::newRow("the demo with a server") << QStringList{"--demo", "--db", "postgresql://u@%2Ftmp:5/x"} << true
                                                << "postgresql://u@%2Ftmp:5/x" << false << "";
        QTest::newRow("a relative file") << QStringList{"--trace", "--db=a/b.db"} << false << "/work/a/b.db" << true
                                         << "";
        QTest::newRow("an absolute file") << QStringList{"--db", "/data/x.db"} << false << "/data/x.db" << false << "";
        QTest::newRow("--db without its value")
            << QStringList{"--db"} << false << "" << false << "--db 后面要写数据库文件或服务器地址";
        QTest::newRow("--db empty") << QStringList{"--db="} << false << "" << false
                                    << "--db 后面要写数据库文件或服务器地址";
        QTest::newRow("--db twice") << QStringList{"--db", "a.db", "--db", "b.db"} << false << "/work/a.db" << false
                                    << "--db 只能给一次";
        QTest::newRow("a word it does not know")
            << QStringList{"--demo", "--dmeo"} << true << "" << false << "不认识的参数：--dmeo";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        const ProgramOptions o =
            ProgramOptions::parse(QStringList{QStringLiteral("yltx")} + args, QStringLiteral("/work"));
        QTEST(o.demo, "demo");
        QTEST(o.database, "database");
        QTEST(o.trace, "trace");
        QTEST(o.error, "error");
        QVERIFY(!o.help);
        QVERIFY(ProgramOptions::parse({QStringLiteral("yltx"), QStringLiteral("--help")}, {}).help);
        QVERIFY(ProgramOptions::usage().contains(QStringLiteral("--demo")));
    }
};

QTEST_MAIN(TstInstalledUse)
#include "tst_installeduse.moc"
