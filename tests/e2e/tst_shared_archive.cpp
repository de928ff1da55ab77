// One archive for several computers, on an SQLite file and on a throwaway
// PostgreSQL server alike: two yltx-cli downloads from two gauges storing at
// the same time, and an open main window that shows a download another
// program stored, and says so when the download it showed was deleted
// elsewhere.
#include "../pgserver.h"
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "downloadcases.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "download/RecordDecoders.h"
#include "ui/AppIcons.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace yltx;

namespace {

// Runs each scenario once per storage engine: the engine name is the data column, and newArchive()
// turns it into the location of a fresh archive. That location reaches yltx-cli processes on the
// command line and the window through a sysfile.ini, so separate processes meet in one store.
// Simulated gauges supply records that follow a fixed formula, which expectedShow() recomputes to
// check the stored values as printed text. The server is one shared instance that must report no
// problem in initTestCase() and is released after the last test.
const QString kSqlite = QStringLiteral("sqlite");
const QString kServer = QStringLiteral("postgresql");

} // namespace

class TstSharedArchive : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Shared by archive files and program directories and incremented before each use, so no name
    // under m_root is used twice: a1.db, a2.db, then prog3.
    int m_n = 0;

    static test::PgServer &pg() { return test::PgServer::instance(); }

    // A new empty archive of the engine; where to reach it.
    QString newArchive(const QString &engine)
    {
        if (engine == kServer)
            return pg().newArchive();
        const QString where = m_root.filePath(QStringLiteral("a%1.db").arg(++m_n));
        // An empty result means the archive could not be made; both tests check for it before they
        // start anything.
        return Archive::initialize(where) ? where : QString();
    }

    QStringList cli(const QString &where) const { return test::cliArchiveArgs(m_root.path(), where); }

    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << kSqlite;
        QTest::newRow("postgresql") << kServer;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here also keeps the SQLite rows from running, because Qt Test runs no test
        // function once initTestCase() has failed.
        QVERIFY2(pg().problem().isEmpty(), qPrintable(pg().problem()));
        const QString home = m_root.filePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home + QStringLiteral("/Desktop")));
        // Must happen before any window or child process exists: QProcess children inherit this
        // environment, so they too get a home below m_root.
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    }
    void cleanupTestCase() { pg().release(); }

    // Two gauges, two yltx-cli downloads into one archive at the same time:
    // a block download (one transaction at its end) and a text-record
    // download (one commit per reading) overlap; each keeps its own readings.
    void twoDownloadsAtOnce_data() { engines(); }
    void twoDownloadsAtOnce()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        test::SimProcess blockGauge;
        test::SimProcess textGauge;
        const QString blockDev = blockGauge.start({"--record-count", "150", "--baud", "9600"});
        const QString textDev = textGauge.start({"--signal", "--record-count", "90", "--baud", "9600"});
        QVERIFY(!blockDev.isEmpty() && !textDev.isEmpty());

        QProcess block;
        QProcess text;
        const QString program = QStringLiteral(YLTX_BINARY_DIR "/yltx-cli");
        block.start(program, cli(where) << QStringLiteral("--port") << blockDev << QStringLiteral("download"));
        text.start(program, cli(where) << QStringLiteral("--port") << textDev << QStringLiteral("download"));
        QVERIFY(block.waitForFinished(60000) && text.waitForFinished(60000));
        const QString blockOut = QString::fromUtf8(block.readAllStandardOutput());
        const QString textOut = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(block.exitCode() == 0, block.readAllStandardError().constData());
        QVERIFY2(text.exitCode() == 0, text.readAllStandardError().constData());
        const QRegularExpression done(QStringLiteral("^download (\\d+): (\\d+) readings\\n$"));
        const QRegularExpressionMatch b = done.match(blockOut);
        const QRegularExpressionMatch t = done.match(textOut);
        QVERIFY2(b.hasMatch() && t.hasMatch(), qPrintable(blockOut + textOut));
        QCOMPARE(b.captured(2), QStringLiteral("150"));
        QCOMPARE(t.captured(2), QStringLiteral("90"));
        QVERIFY(b.captured(1) != t.captured(1));

        const test::CliRun list = test::runCli(cli(where) << QStringLiteral("list"));
        QCOMPARE(list.code, 0);
        QCOMPARE(list.out.count(u'\n'), 2);
        for (const auto &[id, n, signal] :
             {std::tuple{b.captured(1), 150, false}, std::tuple{t.captured(1), 90, true}}) {
            const test::CliRun show = test::runCli(cli(where) << QStringLiteral("show") << id);
            QCOMPARE(show.code, 0);
            QCOMPARE(show.out, test::generatedShow(n, signal).join(u'\n') + u'\n');
        }
    }

    // The open window's list follows what another program stores and deletes.
    void windowFollowsOtherPrograms_data() { engines(); }
    void windowFollowsOtherPrograms()
    {
        QFETCH(QString, engine);
        const QString where = newArchive(engine);
        QVERIFY(!where.isEmpty());
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QVERIFY(QDir().mkpath(dir));
        {
            QFile ini(dir + QStringLiteral("/sysfile.ini"));
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(QStringLiteral("[系统]\n串口号=1\n数据库=%1\n").arg(where).toUtf8());
        }
        {
            Archive a(QStringLiteral("seed"));
            QVERIFY(a.open(where));
            QVERIFY(a.addDownloadWithReadings(QDateTime(QDate(2024, 1, 1), QTime(8, 0)),
                                              test::sampleReadings(QDateTime::currentDateTime())) > 0);
        }
        AppIcons icons;
        test::AppParts parts;
        QVERIFY(parts.start(dir));
        MainWindow w(parts.settings, parts.archive, parts.dialogs, icons);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_COMPARE(w.downloadList()->rowCount(), 1);
        QVERIFY(parts.archive.isWatching());

        // Stored by another program: in the list without anyone asking, told
        // by the archive watcher (a poll or a server's notice; how soon is
        // printed, not asserted: it depends on the machine's load).
        QSignalSpy watched(&parts.archive, &CurrentArchive::changedElsewhere);
        test::SimProcess gauge;
        const QString dev = gauge.start({"--record-count", "40"});
        QVERIFY(!dev.isEmpty());
        QProcess other;
        other.start(QStringLiteral(YLTX_BINARY_DIR "/yltx-cli"),
                    cli(where) << QStringLiteral("--port") << dev << QStringLiteral("download"));
        QTRY_VERIFY_WITH_TIMEOUT(other.state() == QProcess::NotRunning, 60000);
        QCOMPARE(other.exitCode(), 0);
        QElapsedTimer since;
        since.start();
        QTRY_VERIFY_WITH_TIMEOUT(w.downloadList()->rowCount() == 2, 30000);
        qInfo("the new download showed %lld ms after yltx-cli ended", since.elapsed());
        QVERIFY(!watched.isEmpty());
        QCOMPARE(w.downloadList()->rows().first().readings, 40);

        // The download this window shows is deleted elsewhere: told, and the
        // list and detail go on with what is left.
        auto *grid = w.findChild<QTableView *>(QStringLiteral("DBGridEh2"));
        grid->setCurrentIndex(w.downloadList()->index(0, 0));
        const qint64 shown = w.currentDownloadId();
        QTRY_COMPARE(w.recordTable()->rowCount(), 40);
        QStringList told;
        test::ModalDriver driver([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                told << box->text();
                test::press(box, QStringLiteral("确定"));
            }
        });
        watched.clear();
        const test::CliRun del = test::runCli(cli(where) << QStringLiteral("delete") << QString::number(shown));
        QCOMPARE(del.code, 0);
        QTRY_VERIFY_WITH_TIMEOUT(w.downloadList()->rowCount() == 1, 30000);
        QVERIFY(!watched.isEmpty());
        QTRY_COMPARE(told, QStringList{QString::fromUtf8(MainWindow::kDeletedElsewhereText)});
        QVERIFY(w.currentDownloadId() != shown);
        QCOMPARE(w.recordTable()->downloadId(), w.currentDownloadId());
        QCOMPARE(w.recordTable()->rowCount(), 3);
    }
};

QTEST_MAIN(TstSharedArchive)
#include "tst_shared_archive.moc"
