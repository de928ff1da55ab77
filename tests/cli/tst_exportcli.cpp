// yltx-cli export, run as its own process on a real SQLite archive; the files
#include "../testutil.h"
// it writes are read back with an independent reader (xlrd).
#include "archive/Archive.h"
#include "export/Spreadsheet.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

namespace {

const QString kCli = QStringLiteral(YLTX_BINARY_DIR "/yltx-cli");
const QDateTime kWhen(QDate(2024, 5, 1), QTime(14, 30, 5));

} // namespace

class TestExportCli : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;
    qint64 m_id = 0;
    qint64 m_emptyId = 0;
    qint64 m_ordinaryId = 0; // a block download: temperatures, no signals
    qint64 m_signalId = 0;   // a signal-capable gauge's: signals, no temperatures
    qint64 m_liveId = 0;     // a live recording's: several readings a second

    yltx::test::CliRun cli(const QStringList &args)
    {
        return yltx::test::runCli(yltx::test::cliArchiveArgs(m_dir.path(), m_db) + args, 60000, {}, m_dir.path());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QFileInfo(kCli).isExecutable(), "build the yltx-cli target first");
        m_db = m_dir.filePath("bb.db");
        QVERIFY(Archive::createEmpty(m_db));
        Archive a(QStringLiteral("tst_exportcli"));
        QVERIFY(a.open(m_db));
        m_emptyId = a.addDownload(kWhen);
        m_id = a.addDownload(kWhen.addDays(1));
        QVERIFY(m_emptyId > 0 && m_id > 0);
        // The first two sample readings: one with a signal, one whose signal and signalUnit stay NULL.
        QVERIFY(a.addReadings(m_id, yltx::test::sampleReadings(kWhen).mid(0, 2)));

        Reading ordinary;
        ordinary.time = kWhen;
        ordinary.pressure = 1.5;
        ordinary.unit = QStringLiteral("kPa");
        ordinary.temperature = QStringLiteral("25.3");
        Reading signal = ordinary;
        signal.temperature = QString();
        signal.signal = QStringLiteral("12.000");
        signal.signalUnit = QStringLiteral("mA");
        m_ordinaryId = a.addDownload(kWhen.addDays(2));
        m_signalId = a.addDownload(kWhen.addDays(3));
        QVERIFY(a.addReadings(m_ordinaryId, {ordinary}));
        QVERIFY(a.addReadings(m_signalId, {signal}));

        // Three readings in one second and one on the whole second.
        m_liveId = a.addDownload(kWhen.addDays(4));
        QList<Reading> live;
        const int ms[] = {0, 250, 500, 1007};
        for (int i = 0; i < 4; ++i) {
            Reading r = ordinary;
            r.time = kWhen.addMSecs(ms[i]);
            r.pressure = 1.5 + i * 0.25;
            live << r;
        }
        QVERIFY(a.addReadings(m_liveId, live));
    }

    // A download whose times have fractions of a second is written with
    // milliseconds in every format (a spreadsheet's date cells with a format
    // that shows them), and imports back reading for reading; a download
    // without keeps its times to the second.
    void millisecondsKept()
    {
        const QStringList times{"2024-05-01 14:30:05.000", "2024-05-01 14:30:05.250", "2024-05-01 14:30:05.500",
                                "2024-05-01 14:30:06.007"};
        for (const char *ext : {"xls", "xlsx"}) {
            const QString file = m_dir.filePath(QStringLiteral("live.%1").arg(QLatin1String(ext)));
            const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(m_liveId), file});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            const QJsonObject s = yltx::test::readSpreadsheet(file).value("sheets").toArray().at(0).toObject();
            const QJsonObject rows = s.value("rows").toObject();
            for (int i = 0; i < times.size(); ++i) {
                // The reader prints a whole second without its ".000".
                const QString shown = times[i].endsWith(QLatin1String(".000")) ? times[i].left(19) : times[i];
                QCOMPARE(rows.value(QString::number(i + 1)).toArray().at(0).toArray(), QJsonArray({"date", shown}));
            }
            QCOMPARE(s.value("formats").toArray(), QJsonArray{"yyyy-mm-dd hh:mm:ss.000"});

            // Whole seconds keep the format they always had.
            const QString whole = m_dir.filePath(QStringLiteral("whole.%1").arg(QLatin1String(ext)));
            QCOMPARE(cli({QStringLiteral("export"), QString::number(m_ordinaryId), whole}).code, 0);
            QCOMPARE(yltx::test::readSpreadsheet(whole).value("sheets").toArray().at(0).toObject().value("formats"),
                     QJsonArray{"yyyy-mm-dd hh:mm:ss"});
        }

        const QString csv = m_dir.filePath("live.csv");
        QCOMPARE(cli({QStringLiteral("export"), QString::number(m_liveId), csv}).code, 0);
        QCOMPARE(yltx::test::readBytes(csv), QByteArray("\xEF\xBB\xBF"
                                                        "时间,压力,单位,温度 ℃\r\n"
                                                        "2024-05-01 14:30:05.000,1.5,kPa,25.3\r\n"
                                                        "2024-05-01 14:30:05.250,1.75,kPa,25.3\r\n"
                                                        "2024-05-01 14:30:05.500,2,kPa,25.3\r\n"
                                                        "2024-05-01 14:30:06.007,2.25,kPa,25.3\r\n"));
        const QString shown = cli({QStringLiteral("show"), QString::number(m_liveId)}).out;
        QCOMPARE(shown.split(u'\n', Qt::SkipEmptyParts).size(), times.size());
        for (int i = 0; i < times.size(); ++i)
            QCOMPARE(shown.split(u'\n').at(i).section(u'\t', 0, 0), times[i]);

        // Imported into another archive, the file gives the same readings.
        const QString other = m_dir.filePath("other.db");
        const yltx::test::CliRun imported =
            yltx::test::runCli({QStringLiteral("--config"), m_dir.filePath("absent.ini"), QStringLiteral("--db"), other,
                                QStringLiteral("import"), csv});
        QVERIFY2(imported.code == 0, qPrintable(imported.err));
        QCOMPARE(yltx::test::runCli({QStringLiteral("--config"), m_dir.filePath("absent.ini"), QStringLiteral("--db"),
                                     other, QStringLiteral("show"), QStringLiteral("1")})
                     .out,
                 shown);
    }

    // The columns follow the download: signal columns only where there are
    // signals, the temperature only where there are temperatures (as a number).
    void columnsOfTheDownload_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<QJsonArray>("header");
        QTest::addColumn<QJsonArray>("row");
        QTest::newRow("ordinary gauge") << 0
                                        << QJsonArray({QJsonArray{"text", "时间"}, QJsonArray{"text", "压力"},
                                                       QJsonArray{"text", "单位"}, QJsonArray{"text", "温度 ℃"}})
                                        << QJsonArray({QJsonArray{"date", "2024-05-01 14:30:05"},
                                                       QJsonArray{"number", 1.5}, QJsonArray{"text", "kPa"},
                                                       QJsonArray{"number", 25.3}});
        QTest::newRow("signal-capable gauge")
            << 1
            << QJsonArray({QJsonArray{"text", "时间"}, QJsonArray{"text", "压力"}, QJsonArray{"text", "单位"},
                           QJsonArray{"text", "电信号"}, QJsonArray{"text", "单位"}})
            << QJsonArray({QJsonArray{"date", "2024-05-01 14:30:05"}, QJsonArray{"number", 1.5},
                           QJsonArray{"text", "kPa"}, QJsonArray{"text", "12.000"}, QJsonArray{"text", "mA"}});
    }
    void columnsOfTheDownload()
    {
        QFETCH(int, which);
        QFETCH(QJsonArray, header);
        QFETCH(QJsonArray, row);
        for (const char *ext : {"xls", "xlsx"}) {
            const QString file = m_dir.filePath(QStringLiteral("cols%1.%2").arg(which).arg(QLatin1String(ext)));
            const qint64 id = which == 0 ? m_ordinaryId : m_signalId;
            const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(id), file});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            const QJsonObject s = yltx::test::readSpreadsheet(file).value("sheets").toArray().at(0).toObject();
            QCOMPARE(s.value("ncols").toInt(), header.size());
            QCOMPARE(s.value("rows").toObject().value("0").toArray(), header);
            QCOMPARE(s.value("rows").toObject().value("1").toArray(), row);
        }
    }

    void exportsRecordGrid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "导出.xls";
        QTest::newRow("xlsx") << "导出.xlsx";
        QTest::newRow("upper-case XLS") << "导出.XLS";
    }

    void exportsRecordGrid()
    {
        QFETCH(QString, name);
        const QString file = m_dir.filePath(name);
        const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(m_id), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QVERIFY(r.out.contains(QStringLiteral("2 readings")));

        const QJsonObject book = yltx::test::readSpreadsheet(file);
        QCOMPARE(book.value("format").toString(), QLatin1String(name.endsWith(QLatin1String("xlsx")) ? "xlsx" : "xls"));
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonArray sheets = book.value("sheets").toArray();
        QCOMPARE(sheets.size(), 1);
        const QJsonObject s = sheets[0].toObject();
        QCOMPARE(s.value("nrows").toInt(), 3);
        QCOMPARE(s.value("ncols").toInt(), 6);
        const QJsonObject rows = s.value("rows").toObject();
        QCOMPARE(rows.value("0").toArray(),
                 QJsonArray({QJsonArray{"text", "时间"}, QJsonArray{"text", "压力"}, QJsonArray{"text", "单位"},
                             QJsonArray{"text", "电信号"}, QJsonArray{"text", "单位"}, QJsonArray{"text", "温度 ℃"}}));
        QCOMPARE(rows.value("1").toArray(),
                 QJsonArray({QJsonArray{"date", "2024-05-01 14:30:05"}, QJsonArray{"number", 101.325},
                             QJsonArray{"text", "kPa"}, QJsonArray{"text", "4.012"}, QJsonArray{"text", "mA"},
                             QJsonArray{"number", 25.0}}));
        QCOMPARE(rows.value("2").toArray(),
                 QJsonArray({QJsonArray{"date", "2024-05-01 14:31:05"}, QJsonArray{"number", -0.5},
                             QJsonArray{"text", "千帕"}, QJsonArray{"empty", QJsonValue()},
                             QJsonArray{"empty", QJsonValue()}, QJsonArray{"text", "零下 3℃"}}));
        QCOMPARE(s.value("fonts").toArray(), QJsonArray({QJsonArray({"宋体", 180})}));
        QCOMPARE(s.value("widths").toObject().size(), 6);
    }

    void exportsCsv()
    {
        const QString file = m_dir.filePath("导出.csv");
        const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(m_id), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(yltx::test::readBytes(file), QByteArray("\xEF\xBB\xBF"
                                                         "时间,压力,单位,电信号,单位,温度 ℃\r\n"
                                                         "2024-05-01 14:30:05,101.325,kPa,4.012,mA,25\r\n"
                                                         "2024-05-01 14:31:05,-0.5,千帕,,,零下 3℃\r\n"));
    }

    // A download without readings gives the header row only.
    void emptyDownload()
    {
        const QString file = m_dir.filePath("空.xls");
        const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(m_emptyId), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QJsonObject s = yltx::test::readSpreadsheet(file).value("sheets").toArray().at(0).toObject();
        QCOMPARE(s.value("nrows").toInt(), 1);
        QCOMPARE(s.value("rows").toObject().value("0").toArray().at(0).toArray(), QJsonArray({"text", "时间"}));
    }

    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no arguments") << QStringList{} << 2 << "usage: yltx-cli export ID FILE";
        QTest::newRow("no file") << QStringList{"1"} << 2 << "usage: yltx-cli export ID FILE";
        QTest::newRow("too many") << QStringList{"1", "a.xls", "b.xls"} << 2 << "usage: yltx-cli export ID FILE";
        QTest::newRow("id not a number") << QStringList{"abc", "out.xls"} << 2 << "not a download id: abc";
        QTest::newRow("id zero") << QStringList{"0", "out.xls"} << 2 << "not a download id: 0";
        QTest::newRow("unknown extension") << QStringList{"ID", "out.txt"} << 2 << "must end in .xls, .xlsx or .csv";
        QTest::newRow("unknown download") << QStringList{"999", "out.xls"} << 1 << "no download 999";
        QTest::newRow("missing folder") << QStringList{"ID", "gone/out.xls"} << 1 << "cannot write";
    }

    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        args.replaceInStrings(QStringLiteral("ID"), QString::number(m_id));
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        const yltx::test::CliRun r = cli(QStringList{QStringLiteral("export")} + args);
        QCOMPARE(r.code, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
    }
};

QTEST_GUILESS_MAIN(TestExportCli)
#include "tst_exportcli.moc"
