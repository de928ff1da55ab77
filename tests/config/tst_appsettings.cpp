// The program's settings: read once from sysfile.ini, each written to the
// file before it changes, a write the file refuses changing nothing.
#include "config/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstAppSettings : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    int m_n = 0;

    // A configuration file with this text in a folder of its own.
    QString configFile(const QByteArray &text)
    {
        const QString dir = m_root.filePath(QString::number(++m_n));
        QDir().mkpath(dir);
        const QString path = dir + QStringLiteral("/sysfile.ini");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(text);
        return path;
    }
    static QString fileText(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void readsEverySetting()
    {
        const QString path =
            configFile("[系统]\n串口号=/dev/ttyUSB1\n串口序列号= A9X7 \n语言=en\n数据库=archive/a.db\n");
        AppSettings s;
        s.load(path);
        QCOMPARE(s.fileName(), path);
        QCOMPARE(s.port(), PortSetting::ofDevice(QStringLiteral("/dev/ttyUSB1")));
        QCOMPARE(s.portSerial(), QStringLiteral("A9X7"));
        QCOMPARE(s.language(), QStringLiteral("en"));
        QCOMPARE(s.database(), QStringLiteral("archive/a.db"));
        QCOMPARE(s.archivePath(s.database()), QFileInfo(path).absolutePath() + QStringLiteral("/archive/a.db"));
    }

    void missingFileGivesTheDefaults()
    {
        AppSettings s;
        s.load(m_root.filePath(QStringLiteral("nowhere/sysfile.ini")));
        QCOMPARE(s.port(), PortSetting::ofNumber(1));
        QVERIFY(s.portSerial().isEmpty());
        QVERIFY(s.language().isEmpty());
        QCOMPARE(s.database(), QStringLiteral("bb.db"));
    }

    // Where an archive setting points, seen from the configuration's folder.
    void archivePaths_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("besideTheFile");
        QTest::newRow("relative file") << "bb.db" << true;
        QTest::newRow("absolute file") << "/srv/yltx/bb.db" << false;
        QTest::newRow("server") << "postgresql://db.example/yltx" << false;
        QTest::newRow("service") << "service=prod" << false;
    }
    void archivePaths()
    {
        QFETCH(QString, setting);
        QFETCH(bool, besideTheFile);
        const QString path = configFile("[系统]\n");
        AppSettings s;
        s.load(path);
        QCOMPARE(s.archivePath(setting), besideTheFile ? QFileInfo(path).absoluteDir().filePath(setting) : setting);
    }

    // Each writer: the file takes the value, the value changes, the change
    // is told. When the file cannot be written, nothing changes and nothing
    // is told.
    void writers_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("line"); // as the file holds it afterwards
        QTest::newRow("port number") << "port number"
                                     << "串口号=12";
        QTest::newRow("port device") << "port device"
                                     << "串口号=/dev/rfcomm0";
        QTest::newRow("language") << "language"
                                  << "语言=zh_CN";
        QTest::newRow("database") << "database"
                                  << "数据库=/srv/other.db";
    }
    void writers()
    {
        QFETCH(QString, which);
        QFETCH(QString, line);
        for (const bool writable : {true, false}) {
            const QString path = configFile("[系统]\n串口号=3\n语言=en\n数据库=bb.db\n");
            AppSettings s;
            s.load(path);
            QSignalSpy port(&s, &AppSettings::portChanged);
            QSignalSpy language(&s, &AppSettings::languageChanged);
            QSignalSpy database(&s, &AppSettings::databaseChanged);
            if (!writable) // the folder goes: the file cannot be replaced
                QVERIFY(QDir(QFileInfo(path).absolutePath()).removeRecursively());
            bool ok = false;
            if (which == QLatin1String("port number"))
                ok = s.writePort(PortSetting::ofNumber(12));
            else if (which == QLatin1String("port device"))
                ok = s.writePort(PortSetting::ofDevice(QStringLiteral("/dev/rfcomm0")));
            else if (which == QLatin1String("language"))
                ok = s.writeLanguage(QStringLiteral("zh_CN"));
            else
                ok = s.writeDatabase(QStringLiteral("/srv/other.db"));
            QCOMPARE(ok, writable);
            const bool portWrite = which.startsWith(QLatin1String("port"));
            QCOMPARE(port.size(), writable && portWrite ? 1 : 0);
            QCOMPARE(language.size(), writable && which == QLatin1String("language") ? 1 : 0);
            QCOMPARE(database.size(), writable && which == QLatin1String("database") ? 1 : 0);
            if (writable) {
                QVERIFY2(fileText(path).contains(line), qPrintable(fileText(path)));
                // What is read back is what the settings now say.
                AppSettings again;
                again.load(path);
                QCOMPARE(again.port(), s.port());
                QCOMPARE(again.language(), s.language());
                QCOMPARE(again.database(), s.database());
            } else {
                QCOMPARE(s.port(), PortSetting::ofNumber(3));
                QCOMPARE(s.language(), QStringLiteral("en"));
                QCOMPARE(s.database(), QStringLiteral("bb.db"));
            }
        }
    }

    // 串口序列号 is written with a found adapter's serial number, and
    // emptied by a port set without one; a file that never held one gets
    // no such key.
    void portSerialFollowsThePort()
    {
        const QString path = configFile("[系统]\n串口号=1\n");
        AppSettings s;
        s.load(path);
        QVERIFY(s.writePort(PortSetting::ofNumber(2)));
        QVERIFY(!fileText(path).contains(QStringLiteral("串口序列号")));
        QVERIFY(s.writePort(PortSetting::ofDevice(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("A9X7")));
        QVERIFY(fileText(path).contains(QStringLiteral("串口序列号=A9X7")));
        QCOMPARE(s.portSerial(), QStringLiteral("A9X7"));
        QVERIFY(s.writePort(PortSetting::ofNumber(4)));
        QVERIFY2(fileText(path).contains(QStringLiteral("串口序列号=\r\n")) ||
                     fileText(path).contains(QStringLiteral("串口序列号=\n")),
                 qPrintable(fileText(path)));
        QVERIFY(s.portSerial().isEmpty());
    }

    // A port found but not saved is used for the rest of the run; the file
    // keeps what it had.
    void portForThisRunOnly()
    {
        const QString path = configFile("[系统]\n串口号=5\n");
        const QByteArray before = fileBytes(path);
        AppSettings s;
        s.load(path);
        QSignalSpy changed(&s, &AppSettings::portChanged);
        s.usePortForThisRun(PortSetting::ofDevice(QStringLiteral("/dev/ttyACM0")));
        QCOMPARE(s.port(), PortSetting::ofDevice(QStringLiteral("/dev/ttyACM0")));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fileBytes(path), before);
    }

    // A port or an archive for this run only (a demo's simulated gauge, an
    // archive given with --db) stays the setting when the file is read again
    // and never reaches the file; the user's own choice afterwards is written
    // and replaces it.
    void settingsForThisRun()
    {
        const QString path = configFile("[系统]\n串口号=5\n数据库=bb.db\n语言=en\n");
        const QByteArray before = fileBytes(path);
        const PortSetting demo = PortSetting::ofDevice(QStringLiteral("/dev/pts/9"));
        const QString server = QStringLiteral("postgresql://demo@%2Ftmp:5432/yltx");
        AppSettings s;
        QSignalSpy database(&s, &AppSettings::databaseChanged);
        s.useDatabaseForThisRun(server);
        s.load(path);
        s.usePortForThisRun(demo);
        s.load(path);
        QCOMPARE(s.port(), demo);
        QCOMPARE(s.database(), server);
        QCOMPARE(s.language(), QStringLiteral("en"));
        QVERIFY(s.portIsForThisRun());
        QVERIFY(s.databaseIsForThisRun());
        QCOMPARE(database.size(), 1);
        QVERIFY(s.writeLanguage(QStringLiteral("zh_CN")));
        QCOMPARE(fileBytes(path), QByteArray(before).replace("语言=en", "语言=zh_CN"));

        QVERIFY(s.writeDatabase(QStringLiteral("other.db")));
        QVERIFY(!s.databaseIsForThisRun());
        QVERIFY(s.portIsForThisRun());
        QVERIFY(s.writePort(PortSetting::ofNumber(2)));
        QVERIFY(!s.portIsForThisRun());
        s.load(path);
        QCOMPARE(s.port(), PortSetting::ofNumber(2));
        QCOMPARE(s.database(), QStringLiteral("other.db"));
    }
};

QTEST_GUILESS_MAIN(TstAppSettings)
#include "tst_appsettings.moc"
