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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

namespace {

// The path is put together at build time from YLTX_BINARY_DIR. It serves the check in
// initTestCase(); runCli() is called without it.
const QString kCli = QStringLiteral(YLTX_BINARY_DIR "/yltx-cli");
// The expected rows below repeat this moment as text, "2024-05-01 14:30:05", so a change here must
// be made there too. The downloads are dated from it in steps of one day.
const QDateTime kWhen(QDate(2024, 5, 1), QTime(14, 30, 5));

// What a spreadsheet program shows for a number cell in the format the file
// gives it: the general format's shortest digits, or "0.000…" with its
// decimals. Any other format is not one this program writes for a number.
QString shownNumber(double value, const QString &format)
{
    if (format.isEmpty())
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    static const QRegularExpression decimals(QStringLiteral("^0(?:\\.(0+))?$"));
    const QRegularExpressionMatch m = decimals.match(format);
    if (!m.hasMatch())
        return QStringLiteral("(format %1)").arg(format);
    return QString::number(value, 'f', int(m.capturedLength(1)));
}

// A signal-capable gauge's readings as the archive keeps them: signals and
// temperatures are texts with the gauge's decimals, one signal a switch word.
struct StoredRow
{
    double pressure;
    const char *signal;
    const char *signalUnit;
    const char *temperature;
};
const StoredRow kStoredRows[] = {
    {101.325, "4.0000", "mA", "25.0"}, {-0.5, "20.0000", "mA", "-3.50"},
    {0.0, "-0.125", "V", "100"},       {12.5, "12", "mA", ""},
    {1e-7, "ON", "", "零下 3℃"},
};
const char *const kSignalModel = "KV5100";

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
    qint64 m_storedId = 0;   // kStoredRows from a gauge of model kSignalModel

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

        QList<Reading> stored;
        for (const StoredRow &row : kStoredRows) {
            Reading r;
            r.time = kWhen.addSecs(stored.size() * 60);
            r.pressure = row.pressure;
            r.unit = QStringLiteral("kPa");
            r.signal = QString::fromUtf8(row.signal);
            r.signalUnit = *row.signalUnit ? QString::fromUtf8(row.signalUnit) : QString();
            r.temperature = *row.temperature ? QString::fromUtf8(row.temperature) : QString();
            stored << r;
        }
        DownloadSource source;
        source.kind = DownloadKind::TextRecord;
        source.model = QString::fromUtf8(kSignalModel);
        m_storedId = a.addDownloadWithReadings(kWhen.addDays(5), stored, nullptr, nullptr, source);
        QVERIFY(m_storedId > 0);
    }

    // Every number is a number cell, the signal and the temperature included,
    // and shows the digits the archive holds ("4.0000", not 4); a text that is
    // no plain number (a switch word) stays text. The gauge model is the last
    // column. Read back with an independent reader.
    void numbersShowTheirStoredDigits_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::newRow("xls") << "xls";
        QTest::newRow("xlsx") << "xlsx";
    }
    void numbersShowTheirStoredDigits()
    {
        QFETCH(QString, ext);
        const QString file = m_dir.filePath(QStringLiteral("stored.") + ext);
        const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(m_storedId), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QJsonObject book = yltx::test::readSpreadsheet(file);
        QCOMPARE(book.value("log").toString(), QString());
        const QJsonObject s = book.value("sheets").toArray().at(0).toObject();
        const QJsonObject rows = s.value("rows").toObject();
        const QJsonObject formats = s.value("cellFormats").toObject();
        QCOMPARE(rows.value("0").toArray(),
                 QJsonArray({QJsonArray{"text", "时间"}, QJsonArray{"text", "压力"}, QJsonArray{"text", "单位"},
                             QJsonArray{"text", "电信号"}, QJsonArray{"text", "单位"}, QJsonArray{"text", "温度 ℃"},
                             QJsonArray{"text", "仪表型号"}}));
        int k = 1;
        for (const StoredRow &row : kStoredRows) {
            const QJsonArray cells = rows.value(QString::number(k)).toArray();
            const QJsonArray cellFormats = formats.value(QString::number(k)).toArray();
            const QString where = QStringLiteral("row %1").arg(k);
            // A number column shows what the record grid shows.
            const auto shows = [&](int column, const QString &stored) {
                const QJsonArray cell = cells.at(column).toArray();
                if (stored.isEmpty())
                    return cell.at(0).toString() == QLatin1String("empty");
                return cell.at(0).toString() == QLatin1String("number") &&
                       shownNumber(cell.at(1).toDouble(), cellFormats.at(column).toString()) == stored;
            };
            QVERIFY2(shows(1, QString::number(row.pressure, 'g', 15)), qPrintable(where + " pressure"));
            const QString signal = QString::fromUtf8(row.signal);
            if (signal == QLatin1String("ON"))
                QCOMPARE(cells.at(3).toArray(), QJsonArray({"text", "ON"}));
            else
                QVERIFY2(shows(3, signal), qPrintable(where + " signal " + cellFormats.at(3).toString()));
            const QString temperature = QString::fromUtf8(row.temperature);
            if (temperature.startsWith(u'零'))
                QCOMPARE(cells.at(5).toArray(), QJsonArray({"text", temperature}));
            else
                QVERIFY2(shows(5, temperature), qPrintable(where + " temperature " + cellFormats.at(5).toString()));
            QCOMPARE(cells.at(6).toArray(), QJsonArray({"text", QString::fromUtf8(kSignalModel)}));
            ++k;
        }
        QCOMPARE(s.value("nrows").toInt(), k);
    }

    // The CSV export writes what is stored, the model on every line; imported
    // again, the file's readings are known as the ones archived already from
    // that gauge (the import keeps the model), and --only-new keeps only new
    // ones. A file without the model column (an older export) still imports.
    void csvRoundTripKeepsTheModel()
    {
        const QString csv = m_dir.filePath("stored.csv");
        QCOMPARE(cli({QStringLiteral("export"), QString::number(m_storedId), csv}).code, 0);
        QCOMPARE(yltx::test::readBytes(csv), QByteArray("\xEF\xBB\xBF"
                                                        "时间,压力,单位,电信号,单位,温度 ℃,仪表型号\r\n"
                                                        "2024-05-01 14:30:05,101.325,kPa,4.0000,mA,25.0,KV5100\r\n"
                                                        "2024-05-01 14:31:05,-0.5,kPa,20.0000,mA,-3.50,KV5100\r\n"
                                                        "2024-05-01 14:32:05,0,kPa,-0.125,V,100,KV5100\r\n"
                                                        "2024-05-01 14:33:05,12.5,kPa,12,mA,,KV5100\r\n"
                                                        "2024-05-01 14:34:05,1e-07,kPa,ON,,零下 3℃,KV5100\r\n"));

        // Into a copy of this archive: every reading is there already.
        const QString copy = m_dir.filePath("roundtrip.db");
        QFile::remove(copy);
        QVERIFY(QFile::copy(m_db, copy));
        const auto inCopy = [&](const QStringList &args) {
            return yltx::test::runCli(yltx::test::cliArchiveArgs(m_dir.path(), copy) + args);
        };
        yltx::test::CliRun r = inCopy({QStringLiteral("import"), csv});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const qint64 imported = r.out.section(u':', 0, 0).section(u' ', 1).toLongLong();
        QVERIFY2(imported > m_storedId, qPrintable(r.out));
        QCOMPARE(r.out, QStringLiteral("download %1: 5 readings\nAll 5 readings of this download are the same as "
                                       "download %2 (2024-05-06 14:30:05)\n")
                            .arg(imported)
                            .arg(m_storedId));
        r = inCopy({QStringLiteral("find"), QString(), QStringLiteral("--model"), QStringLiteral("kv5100")});
        QCOMPARE(r.out.count(QStringLiteral("\tKV5100\t")), 2); // the import names its gauge as the export did
        QCOMPARE(inCopy({QStringLiteral("show"), QString::number(imported)}).out,
                 inCopy({QStringLiteral("show"), QString::number(m_storedId)}).out);

        // --only-new: nothing new, nothing kept.
        r = inCopy({QStringLiteral("import"), csv, QStringLiteral("--only-new")});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const qint64 second = r.out.section(u':', 0, 0).section(u' ', 1).toLongLong();
        QVERIFY2(r.out.endsWith(QStringLiteral("download %1 removed: it held no new reading\n").arg(second)),
                 qPrintable(r.out));
        QVERIFY(!inCopy({QStringLiteral("list")}).out.contains(QStringLiteral("\n%1\t").arg(second)));

        // An older export, without the model: imported, its gauge unknown, and
        // so not taken for the readings of the KV5100 downloads (only the one
        // reading a download of no known model holds is).
        QByteArray older = yltx::test::readBytes(csv);
        older.replace(",仪表型号", "").replace(",KV5100", "");
        const QString olderCsv = m_dir.filePath("older.csv");
        {
            QFile f(olderCsv);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(older) == older.size());
        }
        r = inCopy({QStringLiteral("import"), olderCsv});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const qint64 third = r.out.section(u':', 0, 0).section(u' ', 1).toLongLong();
        QCOMPARE(
            r.out,
            QStringLiteral("download %1: 5 readings\n1 of them are already in download %2\n").arg(third).arg(m_id));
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
            // (The temperature 25.3 keeps its one decimal.)
            QCOMPARE(s.value("formats").toArray(), QJsonArray({"0.0", "yyyy-mm-dd hh:mm:ss.000"}));

            // Whole seconds keep the format they always had.
            const QString whole = m_dir.filePath(QStringLiteral("whole.%1").arg(QLatin1String(ext)));
            QCOMPARE(cli({QStringLiteral("export"), QString::number(m_ordinaryId), whole}).code, 0);
            QCOMPARE(yltx::test::readSpreadsheet(whole).value("sheets").toArray().at(0).toObject().value("formats"),
                     QJsonArray({"0.0", "yyyy-mm-dd hh:mm:ss"}));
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
    // signals, the temperature only where there are temperatures (numbers both).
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
                           QJsonArray{"text", "kPa"}, QJsonArray{"number", 12.0}, QJsonArray{"text", "mA"}});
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
        // The extension must be recognised whatever its case. The name does not end in "xlsx", so
        // the test expects the xls format for it.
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
                             QJsonArray{"text", "kPa"}, QJsonArray{"number", 4.012}, QJsonArray{"text", "mA"},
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
                                                         "2024-05-01 14:30:05,101.325,kPa,4.012,mA,25.0\r\n"
                                                         "2024-05-01 14:31:05,-0.5,千帕,,,零下 3℃\r\n"));
    }

    // A download without readings gives the header row only.
    void emptyDownload()
    {
        const QString file = m_dir.filePath("空.xls");
        const yltx::test::CliRun r = cli({QStringLiteral("export"), QString::number(m_emptyId), file});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const QJsonObject s = yltx::test::readSpreadsheet(file).value("sheets").toArray().at(0).toObject();
        // The header is the single row; without readings just its first cell is checked, not which
        // optional columns appear.
        QCOMPARE(s.value("nrows").toInt(), 1);
        QCOMPARE(s.value("rows").toObject().value("0").toArray().at(0).toArray(), QJsonArray({"text", "时间"}));
    }

    // Exit code 2 goes with a command line that is wrong in itself, 1 with a well-formed one that
    // fails on the archive or the disk. "ID" in the arguments is replaced by the id of a real
    // download, so that those rows fail for the file name alone.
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
        // Every argument is searched for the capital letters "ID", so a new row must not use them
        // in a file name.
        args.replaceInStrings(QStringLiteral("ID"), QString::number(m_id));
        // The listing is taken before the run and compared afterwards, so a refused export that
        // still leaves a file such as out.xls behind is caught. It compares names, not contents.
        const QStringList before = QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        const yltx::test::CliRun r = cli(QStringList{QStringLiteral("export")} + args);
        QCOMPARE(r.code, exitCode);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot), before);
    }
};

// This main creates a QCoreApplication, so the test needs no display. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestExportCli)
#include "tst_exportcli.moc"
