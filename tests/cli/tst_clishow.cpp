// yltx-cli --version and show, run as its own process on a real SQLite archive.
#include "../testutil.h"

#include "archive/Archive.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;

// Builds an archive with a single download of two readings, then runs the program and compares its
// complete output. cli() adds the options for the archive and for a configuration file that is
// never created; version() calls the runner without them, since neither --version nor --help needs
// an archive. The download is dated 14:30 and its readings are expected at 14:28 and 14:29, so
// changing the fixture in initTestCase() means changing the lines in header().
class TstCliShow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_db;

    test::CliRun cli(const QStringList &args)
    {
        return test::runCli(QStringList{QStringLiteral("--config"), m_dir.filePath(QStringLiteral("absent.ini")),
                                        QStringLiteral("--db"), m_db} +
                            args);
    }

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
