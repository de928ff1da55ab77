// The configuration file: both encodings read alike, integer rules, write-back.
#include "config/AppConfig.h"
#include "config/IniFile.h"

#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

class TstIniFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opening for writing truncates, so data rows can reuse one name such as p.ini. The file is
    // closed when f goes out of scope, before the caller reads it; if it cannot be opened, the
    // path returned is empty.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return path;
    }
    static QByteArray gbk(const QString &s)
    {
        QStringEncoder e("GB18030");
        // encode() returns a lazy object that refers to the encoder. Returning it as QByteArray
        // converts it while e still exists.
        return e.encode(s);
    }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    // GB18030 is not among the encodings built into QStringConverter, so its presence depends on
    // how Qt was built. Checking it by itself tells a missing codec apart from a fault in IniFile.
    void gbkCodecAvailable()
    {
        // Reading files written by Chinese Windows depends on it.
        QStringEncoder e("GB18030");
        QVERIFY(e.isValid());
        QCOMPARE(gbk(QStringLiteral("系统")), QByteArray("\xCF\xB5\xCD\xB3"));
    }

    void portValues_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("portNo");
        QTest::addColumn<QString>("portPath");
        QTest::addColumn<QString>("database");
        QTest::newRow("3") << QByteArray("[系统]\r\n串口号=3\r\n数据库=x.db\r\n") << 3 << QString() << "x.db";
        QTest::newRow("abc") << QByteArray("[系统]\n串口号=abc\n") << 1 << QString() << "bb.db";
        QTest::newRow("hex") << QByteArray("[系统]\n串口号=0x10\n") << 16 << QString() << "bb.db";
        QTest::newRow("HEX") << QByteArray("[系统]\n串口号=0X1f\n") << 31 << QString() << "bb.db";
        QTest::newRow("spaces") << QByteArray("[系统]\n 串口号 = 7 \n") << 7 << QString() << "bb.db";
        QTest::newRow("missing key") << QByteArray("[系统]\n数据库=d:\\data\\a.db\n") << 1 << QString()
                                     << "d:\\data\\a.db";
        QTest::newRow("empty file") << QByteArray() << 1 << QString() << "bb.db";
        QTest::newRow("other section") << QByteArray("[其他]\n串口号=5\n") << 1 << QString() << "bb.db";
        QTest::newRow("case of names") << QByteArray("[系统]\n串口号=4\n") << 4 << QString() << "bb.db";
        // A path is the whole setting: no number beside it.
        QTest::newRow("device path") << QByteArray("[系统]\n串口号=/dev/ttyUSB0\n") << 0 << "/dev/ttyUSB0"
                                     << "bb.db";
        QTest::newRow("quoted") << QByteArray("[系统]\n数据库=\"my archive.db\"\n") << 1 << QString()
                                << "my archive.db";
        QTest::newRow("comment") << QByteArray("; 串口号=9\n[系统]\n;串口号=8\n串口号=2\n") << 2 << QString()
                                 << "bb.db";
        QTest::newRow("utf8 bom") << QByteArray("\xEF\xBB\xBF[系统]\n串口号=6\n") << 6 << QString() << "bb.db";
    }
    void portValues()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, portNo);
        QFETCH(QString, portPath);
        QFETCH(QString, database);
        const AppConfig c = AppConfig::read(IniFile(write(QStringLiteral("p.ini"), body)));
        QCOMPARE(c.port.number, portNo);
        QCOMPARE(c.port.device, portPath);
        QCOMPARE(c.database, database);
    }

    void gbkFileReadsLikeUtf8()
    {
        const QString text = QStringLiteral("[系统]\r\n串口号=5\r\n数据库=档案\\压力.db\r\n");
        const QString g = write(QStringLiteral("gbk.ini"), gbk(text));
        const QString u = write(QStringLiteral("utf8.ini"), text.toUtf8());
        QCOMPARE(IniFile::detectEncoding(readAll(g)), IniFile::Encoding::Gbk);
        QCOMPARE(IniFile::detectEncoding(readAll(u)), IniFile::Encoding::Utf8);
        for (const QString &path : {g, u}) {
            const AppConfig c = AppConfig::read(IniFile(path));
            QCOMPARE(c.port, PortSetting::ofNumber(5));
            QCOMPARE(c.database, QStringLiteral("档案\\压力.db"));
        }
    }

    void writeBackKeepsEncodingAndOtherLines_data()
    {
        QTest::addColumn<bool>("gbkFile");
        QTest::newRow("gbk") << true;
        QTest::newRow("utf8") << false;
    }
    void writeBackKeepsEncodingAndOtherLines()
    {
        QFETCH(bool, gbkFile);
        const QString before =
            QStringLiteral("; 配置\r\n[系统]\r\n串口号=3\r\n数据库=档案.db\r\n\r\n[其他]\r\n键=值\r\n");
        const QString after =
            QStringLiteral("; 配置\r\n[系统]\r\n串口号=12\r\n数据库=档案.db\r\n\r\n[其他]\r\n键=值\r\n");
        const QString path = write(QStringLiteral("wb.ini"), gbkFile ? gbk(before) : before.toUtf8());
        IniFile ini(path);
        QVERIFY(AppConfig::writePort(ini, PortSetting::ofNumber(12)));
        QCOMPARE(readAll(path), gbkFile ? gbk(after) : after.toUtf8());
        QCOMPARE(AppConfig::read(ini).port, PortSetting::ofNumber(12));
    }

    void writeAddsMissingKeyAndSection()
    {
        const QString path = write(QStringLiteral("add.ini"), QByteArray("[系统]\n数据库=a.db\n\n[x]\ny=1\n"));
        IniFile ini(path);
        QVERIFY(AppConfig::writePort(ini, PortSetting::ofDevice(QStringLiteral("/dev/pts/7"))));
        QCOMPARE(readAll(path), QByteArray("[系统]\n数据库=a.db\n串口号=/dev/pts/7\n\n[x]\ny=1\n"));
        QCOMPARE(AppConfig::read(ini).port.device, QStringLiteral("/dev/pts/7"));

        const QString fresh = m_dir.filePath(QStringLiteral("fresh.ini"));
        IniFile nini(fresh);
        QVERIFY(AppConfig::writePort(nini, PortSetting::ofNumber(4)));
        QCOMPARE(readAll(fresh), QByteArray("[系统]\r\n串口号=4\r\n"));
    }

    void writeFailureLeavesFile()
    {
        // The parent folders do not exist, so the write has to report failure by returning false.
        IniFile ini(m_dir.filePath(QStringLiteral("no/such/folder/x.ini")));
        QVERIFY(!ini.writeInteger(QStringLiteral("a"), QStringLiteral("b"), 1));
    }

    void valueReadUpTo2047Bytes()
    {
        const QByteArray longValue(3000, 'x');
        const QString path = write(QStringLiteral("long.ini"), "[系统]\n数据库=" + longValue + "\n");
        // The value is plain ASCII, so bytes and characters agree: 3000 go in and 2047 come out.
        QCOMPARE(AppConfig::read(IniFile(path)).database.size(), 2047);
        // A multi-byte character cut at the limit is dropped, not half-kept.
        const QByteArray chinese = QByteArray(2046, 'y') + gbk(QStringLiteral("压"));
        // Section and key are encoded as GBK and the value is appended as raw bytes. It is 2046 +
        // 2 = 2048 bytes long, so the limit of 2047 falls between the two bytes of the last
        // character and 2046 letters remain.
        const QString gpath =
            write(QStringLiteral("long-gbk.ini"), gbk(QStringLiteral("[系统]\n数据库=")) + chinese + "\n");
        QCOMPARE(AppConfig::read(IniFile(gpath)).database, QString(2046, u'y'));
    }

    void databaseResolvedBesideConfiguration()
    {
        // A relative name is taken from the folder of the configuration file, not from the working
        // directory; the absolute path below is returned unchanged.
        QCOMPARE(AppConfig::resolveDatabase(QStringLiteral("bb.db"), QStringLiteral("/opt/yltx/sysfile.ini")),
                 QStringLiteral("/opt/yltx/bb.db"));
        QCOMPARE(AppConfig::resolveDatabase(QStringLiteral("/srv/a.db"), QStringLiteral("/opt/yltx/sysfile.ini")),
                 QStringLiteral("/srv/a.db"));
    }
};

QTEST_GUILESS_MAIN(TstIniFile)
#include "tst_inifile.moc"
