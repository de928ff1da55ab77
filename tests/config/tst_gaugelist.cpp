// The gauge list: read from sysfile.ini (an older file is one gauge, its
// 串口号), changed through AppSettings (added, removed, moved, each in one
// write of the file that a reader of the file sees whole), and read from a
// list file for yltx-cli --gauges.
#include "config/AppSettings.h"
#include "config/GaugeList.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

GaugeEntry gauge(const QString &port, const QString &serial = {})
{
    return {*PortSetting::parse(port), serial};
}

} // namespace

class TstGaugeList : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    int m_n = 0;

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
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QString fileText(const QString &path) { return QString::fromUtf8(fileBytes(path)); }

private Q_SLOTS:
    // What a file holds, as the list it gives.
    void readFromTheFile_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<GaugeEntry>>("gauges");
        QTest::newRow("older file: one gauge, 串口号")
            << QByteArray("[系统]\n串口号=/dev/ttyUSB0\n串口序列号=A1\n数据库=bb.db\n")
            << QList<GaugeEntry>{gauge(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("A1"))};
        QTest::newRow("no file keys at all: port 1") << QByteArray() << QList<GaugeEntry>{gauge(QStringLiteral("1"))};
        QTest::newRow("three gauges")
            << QByteArray("[系统]\n串口号=3\n[仪表]\n串口号2=/dev/ttyUSB1\n串口序列号2= B2 \n串口号3=/dev/rfcomm0\n")
            << QList<GaugeEntry>{gauge(QStringLiteral("3")),
                                 gauge(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("B2")),
                                 gauge(QStringLiteral("/dev/rfcomm0"))};
        // Reading stops at the first number without a port; a value that
        // is no port, and a port listed already (the configured port 1 is
        // /dev/ttyS0), are passed over.
        QTest::newRow("gaps, bad values, repeats")
            << QByteArray("[系统]\n串口号=1\n[仪表]\n串口号2=abc\n串口号3=/dev/ttyS0\n串口号4=/dev/ttyUSB4\n"
                          "串口号6=/dev/ttyUSB6\n")
            << QList<GaugeEntry>{gauge(QStringLiteral("1")), gauge(QStringLiteral("/dev/ttyUSB4"))};
    }
    void readFromTheFile()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<GaugeEntry>, gauges);
        const QString path = configFile(text);
        QCOMPARE(GaugeList::read(IniFile(path)), gauges);
        AppSettings s;
        s.load(path);
        QCOMPARE(s.gauges(), gauges);
        QCOMPARE(s.port(), gauges.first().port);
    }

    // Every change is written to the file whole (read back by a second
    // reader the same), told once, and the first gauge is 串口号 and
    // 串口序列号, which older copies of the program read.
    void changesReachTheFile()
    {
        const QString path = configFile("; 仪表的设置\n[系统]\n串口号=/dev/ttyUSB0\n数据库=bb.db\n语言=en\n");
        AppSettings s;
        s.load(path);
        QSignalSpy changed(&s, &AppSettings::gaugesChanged);
        QSignalSpy portChanged(&s, &AppSettings::portChanged);
        const auto reread = [&] {
            AppSettings other;
            other.load(path);
            return other.gauges();
        };

        QVERIFY(s.addGauge(gauge(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("SN1"))));
        QVERIFY(s.addGauge(gauge(QStringLiteral("/dev/ttyUSB2"))));
        const QList<GaugeEntry> three{gauge(QStringLiteral("/dev/ttyUSB0")),
                                      gauge(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("SN1")),
                                      gauge(QStringLiteral("/dev/ttyUSB2"))};
        QCOMPARE(s.gauges(), three);
        QCOMPARE(reread(), three);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(portChanged.size(), 0);

        // The gauge with the adapter's serial number moved first: it is
        // the configured port now.
        QVERIFY(s.moveGauge(1, 0));
        QCOMPARE(s.port(), PortSetting::ofDevice(QStringLiteral("/dev/ttyUSB1")));
        QCOMPARE(s.portSerial(), QStringLiteral("SN1"));
        QCOMPARE(portChanged.size(), 1);
        const QString text = fileText(path);
        QVERIFY2(text.contains(QStringLiteral("串口号=/dev/ttyUSB1")) &&
                     text.contains(QStringLiteral("串口序列号=SN1")),
                 qPrintable(text));
        QCOMPARE(reread(), (QList<GaugeEntry>{three[1], three[0], three[2]}));

        // Removing the middle one leaves no key of the old third gauge.
        QVERIFY(s.removeGauge(1));
        QCOMPARE(reread(), (QList<GaugeEntry>{three[1], three[2]}));
        QVERIFY2(!fileText(path).contains(QStringLiteral("串口号3")), qPrintable(fileText(path)));
        // The other lines and settings stay as they were.
        QVERIFY(fileText(path).startsWith(QStringLiteral("; 仪表的设置\n[系统]\n")));
        QCOMPARE(AppConfig::read(IniFile(path)).language, QStringLiteral("en"));
        QCOMPARE(changed.size(), 4);
    }

    // What the list refuses: nothing is written and nothing changes.
    void refusedChanges()
    {
        const QString path = configFile("[系统]\n串口号=1\n[仪表]\n串口号2=/dev/ttyUSB1\n");
        AppSettings s;
        s.load(path);
        const QByteArray before = fileBytes(path);
        const QList<GaugeEntry> list = s.gauges();
        QSignalSpy changed(&s, &AppSettings::gaugesChanged);
        QString error;
#ifndef Q_OS_WIN
        // Port 1 is /dev/ttyS0 here: the same device by another name.
        QVERIFY(!s.addGauge(gauge(QStringLiteral("/dev/ttyS0")), &error));
        QVERIFY2(error.contains(QStringLiteral("/dev/ttyS0")), qPrintable(error));
#endif
        QVERIFY(!s.addGauge(gauge(QStringLiteral("/dev/ttyUSB1"), QStringLiteral("X")), &error));
        QVERIFY(!s.removeGauge(5, &error));
        QVERIFY(!s.moveGauge(0, 2, &error));
        QVERIFY(!s.writeGauges({}, &error));
        QVERIFY(!s.writeGauges({gauge(QStringLiteral("/dev/ttyUSB3")), gauge(QStringLiteral("/dev/ttyUSB3"))}, &error));
        QVERIFY2(error.contains(QStringLiteral("/dev/ttyUSB3")), qPrintable(error));
        QCOMPARE(fileBytes(path), before);
        QCOMPARE(s.gauges(), list);
        QCOMPARE(changed.size(), 0);
        QVERIFY(s.removeGauge(1, &error));
        error.clear();
        QVERIFY(!s.removeGauge(0, &error)); // the last one stays
        QVERIFY2(!error.isEmpty(), "the refusal says why");
        QCOMPARE(s.gauges().size(), 1);
        QCOMPARE(changed.size(), 1);
    }

    // A file that cannot be written changes nothing, in the file or in the
    // settings.
    void unwritableFileChangesNothing()
    {
        AppSettings s;
        s.load(m_root.filePath(QStringLiteral("no-such-folder/sysfile.ini")));
        QSignalSpy changed(&s, &AppSettings::gaugesChanged);
        QString error;
        QVERIFY(!s.addGauge(gauge(QStringLiteral("/dev/ttyUSB1")), &error));
        QVERIFY2(error.contains(QStringLiteral("sysfile.ini")), qPrintable(error));
        QCOMPARE(s.gauges(), QList<GaugeEntry>{gauge(QStringLiteral("1"))});
        QCOMPARE(changed.size(), 0);
    }

    // A new 串口号 (the port dialog, a gauge found) is the first gauge; a
    // gauge of the list on that port is that gauge, not a second one.
    void newPortIsTheFirstGauge()
    {
        const QString path = configFile("[系统]\n串口号=1\n[仪表]\n串口号2=/dev/ttyUSB1\n串口号3=/dev/ttyUSB2\n");
        AppSettings s;
        s.load(path);
        QSignalSpy changed(&s, &AppSettings::gaugesChanged);
        QVERIFY(s.writePort(PortSetting::ofDevice(QStringLiteral("/dev/ttyUSB2")), QStringLiteral("S2")));
        const QList<GaugeEntry> expected{gauge(QStringLiteral("/dev/ttyUSB2"), QStringLiteral("S2")),
                                         gauge(QStringLiteral("/dev/ttyUSB1"))};
        QCOMPARE(s.gauges(), expected);
        QCOMPARE(changed.size(), 1);
        AppSettings again;
        again.load(path);
        QCOMPARE(again.gauges(), expected);
    }

    // A gauge added while the first gauge's port is this run's only (the
    // demo's simulated gauge) reaches the file behind the file's own first
    // gauge: the run's port never does, and stays the first for the run.
    // Once the user moves another gauge to the front, that one is the file's
    // first, and the file's own first gauge stays in the run port's place.
    void runOnlyPortStaysOffTheFile()
    {
        const QString path = configFile("[系统]\n串口号=5\n");
        const PortSetting demo = PortSetting::ofDevice(QStringLiteral("/dev/pts/9"));
        AppSettings s;
        s.load(path);
        s.usePortForThisRun(demo);
        QVERIFY(s.addGauge(gauge(QStringLiteral("/dev/ttyUSB1"))));
        const QList<GaugeEntry> forTheRun{GaugeEntry{demo, {}}, gauge(QStringLiteral("/dev/ttyUSB1"))};
        QCOMPARE(s.gauges(), forTheRun);
        QVERIFY(s.portIsForThisRun());
        AppSettings file;
        file.load(path);
        const QList<GaugeEntry> onFile{GaugeEntry{PortSetting::ofNumber(5), {}}, gauge(QStringLiteral("/dev/ttyUSB1"))};
        QCOMPARE(file.gauges(), onFile);

        QVERIFY(s.moveGauge(1, 0));
        QVERIFY(!s.portIsForThisRun());
        QCOMPARE(s.gauges(), (QList<GaugeEntry>{gauge(QStringLiteral("/dev/ttyUSB1")), GaugeEntry{demo, {}}}));
        file.load(path);
        QCOMPARE(file.gauges(),
                 (QList<GaugeEntry>{gauge(QStringLiteral("/dev/ttyUSB1")), GaugeEntry{PortSetting::ofNumber(5), {}}}));
        QVERIFY2(!fileText(path).contains(QStringLiteral("/dev/pts/9")), qPrintable(fileText(path)));
    }

    // Several keys in one write: a rewritten section loses its keys (not
    // its comments), other sections keep theirs, the file keeps its
    // encoding.
    void severalKeysInOneWrite()
    {
        QStringEncoder gbk("GB18030");
        const QByteArray before =
            gbk.encode(QStringLiteral("[系统]\r\n串口号=1\r\n[仪表]\r\n; 注释\r\n串口号2=/dev/a\r\n"
                                      "串口号3=/dev/b\r\n[其他]\r\nk=v\r\n"));
        const QString path = configFile(before);
        IniFile ini(path);
        QVERIFY(ini.writeStrings({{QStringLiteral("系统"), QStringLiteral("串口号"), QStringLiteral("4")},
                                  {QStringLiteral("仪表"), QStringLiteral("串口号2"), QStringLiteral("/dev/c")}},
                                 {QStringLiteral("仪表")}));
        QCOMPARE(fileBytes(path),
                 gbk.encode(QStringLiteral("[系统]\r\n串口号=4\r\n[仪表]\r\n; 注释\r\n串口号2=/dev/c\r\n"
                                           "[其他]\r\nk=v\r\n")));
        IniFile nowhere(m_root.filePath(QStringLiteral("no-such-folder/x.ini")));
        QVERIFY(!nowhere.writeStrings({{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}}));
    }

    // The list file of yltx-cli --gauges.
    void listFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<GaugeEntry>>("gauges");
        QTest::addColumn<QString>("error"); // a part of the message, %1 the file
        QTest::newRow("ports, serials, comments, CRLF")
            << "# 试压台\r\n/dev/ttyUSB0  A10K   # 入口\r\n\r\n  3\r\n/dev/rfcomm0\r\n"
            << QList<GaugeEntry>{gauge(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("A10K")),
                                 gauge(QStringLiteral("3")), gauge(QStringLiteral("/dev/rfcomm0"))}
            << QString();
        QTest::newRow("a third field") << "/dev/ttyUSB0 A1 extra\n" << QList<GaugeEntry>{} << "%1 第 1 行";
        QTest::newRow("no port") << "/dev/ttyUSB0\nttyUSB1\n" << QList<GaugeEntry>{} << "%1 第 2 行";
        QTest::newRow("port 0") << "0\n" << QList<GaugeEntry>{} << "%1 第 1 行";
        QTest::newRow("a port twice") << "/dev/ttyUSB0\n# x\n/dev/ttyUSB0 B\n"
                                      << QList<GaugeEntry>{} << "%1 第 3 行：端口 /dev/ttyUSB0 已在前面列出";
        QTest::newRow("only comments") << "# none\n\n" << QList<GaugeEntry>{} << "%1 中没有列出任何仪表";
    }
    void listFile()
    {
        QFETCH(QString, text);
        QFETCH(QList<GaugeEntry>, gauges);
        QFETCH(QString, error);
        const QString path = m_root.filePath(QStringLiteral("gauges-%1.txt").arg(++m_n));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
        f.close();
        QString why;
        const auto read = GaugeList::readListFile(path, &why);
        if (error.isEmpty()) {
            QVERIFY2(read, qPrintable(why));
            QCOMPARE(*read, gauges);
            return;
        }
        QVERIFY(!read);
        QVERIFY2(why.contains(error.arg(path)), qPrintable(why));
    }

    void missingListFile()
    {
        QString why;
        const QString path = m_root.filePath(QStringLiteral("absent.txt"));
        QVERIFY(!GaugeList::readListFile(path, &why));
        QVERIFY2(why.contains(path), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TstGaugeList)
#include "tst_gaugelist.moc"
