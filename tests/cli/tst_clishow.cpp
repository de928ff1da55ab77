// yltx-cli --version and show, run as its own process on a real SQLite
// archive, and what every command does when its output cannot be written.
#include "../testutil.h"

#include "archive/Archive.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

class TstCliShow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    test::CliRun cli(const QStringList &args) { return test::runCli(test::cliArchiveArgs(m_dir.path(), m_db) + args); }

private Q_SLOTS:
    void initTestCase()
    {
        m_db = m_dir.filePath(QStringLiteral("bb.db"));
        QVERIFY(test::makeArchive(m_db, {{QDateTime(QDate(2024, 5, 1), QTime(14, 30)), 2}}));
    }

    void version()
    {
        const test::CliRun r = test::runCli({QStringLiteral("--version")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("yltx-cli %1\n").arg(QStringLiteral(YLTX_VERSION)));
        QCOMPARE(r.err, QString());
        QVERIFY(test::runCli({QStringLiteral("--help")}).out.contains(QStringLiteral("--version")));
    }

    // --header puts the record grid's titles first, wherever it is given.
    void header_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("titles");
        QTest::newRow("plain") << QStringList{"show", "1"} << false;
        QTest::newRow("header before the id") << QStringList{"show", "--header", "1"} << true;
        QTest::newRow("header after the id") << QStringList{"show", "1", "--header"} << true;
    }
    void header()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, titles);
        const test::CliRun r = cli(args);
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QStringList expected;
        // The readings that follow are the same with or without titles.
        if (titles)
            expected << QStringLiteral("Time\tPressure\tUnit\tSignal\tUnit\tTemp. ℃");
        expected << QStringLiteral("2024-05-01 14:28:00\t100\tkPa\t\t\t25.0")
                 << QStringLiteral("2024-05-01 14:29:00\t100.5\tkPa\t\t\t25.0");
        // Compares the whole output, final line feed included, so an extra line or a missing tab
        // for an empty signal column fails.
        QCOMPARE(r.out, expected.join(u'\n') + u'\n');
    }

    // Output that cannot be written (a full disk: /dev/full) is a failure
    // whatever the command, said on stderr; a short answer and a long one alike.
    void outputThatCannotBeWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code"); // what the command ends with otherwise
        QTest::newRow("list") << QStringList{"list"} << 0;
        QTest::newRow("find") << QStringList{"find", ""} << 0;
        QTest::newRow("show") << QStringList{"show", "1"} << 0;
        QTest::newRow("stats --json") << QStringList{"stats", "1", "--json"} << 0;
        QTest::newRow("convert") << QStringList{"convert", "1", "bar"} << 0;
        QTest::newRow("--help") << QStringList{"--help"} << 0;
        QTest::newRow("--version") << QStringList{"--version"} << 0;
        QTest::newRow("no command: the usage, and usage's exit code") << QStringList{} << 2;
    }
    void outputThatCannotBeWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(YLTX_BINARY_DIR "/yltx-cli"),
                QStringList{QStringLiteral("--config"), m_dir.filePath(QStringLiteral("absent.ini")),
                            QStringLiteral("--db"), m_db} +
                    args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code == 0 ? 1 : code);
        QCOMPARE(err, QStringLiteral("cannot write the output: No space left on device\n"));

        // Written where it can be, the same command succeeds.
        const test::CliRun r = cli(args);
        QCOMPARE(r.code, code);
        QVERIFY(!r.out.isEmpty());
    }

    // A download with fractions of a second (a live recording's) is shown to
    // the millisecond, each of its times; one without keeps whole seconds.
    void millisecondsShown()
    {
        Archive a(QStringLiteral("tst-clishow"));
        QVERIFY(a.open(m_db));
        const QDateTime t0(QDate(2024, 5, 2), QTime(9, 0, 0));
        QList<Reading> rows;
        for (int ms : {0, 400, 800, 1200}) {
            Reading r;
            r.time = t0.addMSecs(ms);
            r.pressure = 42.5;
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        const qint64 id = a.addDownloadWithReadings(t0, rows);
        QVERIFY(id > 0);
        a.close();
        const test::CliRun r = cli({QStringLiteral("show"), QString::number(id)});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QStringLiteral("2024-05-02 09:00:00.000\t42.5\tkPa\t\t\t\n"
                                       "2024-05-02 09:00:00.400\t42.5\tkPa\t\t\t\n"
                                       "2024-05-02 09:00:00.800\t42.5\tkPa\t\t\t\n"
                                       "2024-05-02 09:00:01.200\t42.5\tkPa\t\t\t\n"));
    }

    // The option must not be taken for the id: with nothing else given, the call is a usage error
    // with code 2, and no titles are printed.
    void headerAloneIsNoId()
    {
        const test::CliRun r = cli({QStringLiteral("show"), QStringLiteral("--header")});
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("usage: yltx-cli show ID")), qPrintable(r.err));
        QCOMPARE(r.out, QString());
    }
};

QTEST_GUILESS_MAIN(TstCliShow)
#include "tst_clishow.moc"
