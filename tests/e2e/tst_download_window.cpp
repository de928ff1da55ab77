// The main window's download command with yltx-sim on a real
// pseudo-terminal: the dialog, the wait overlay, the messages, the commands
// switched off meanwhile, and the archive rows checked exactly.
#include "../ui/appparts.h"
#include "../windowtest.h"
#include "downloadcases.h"
#include "simprocess.h"

#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "base/Pause.h"
#include "device/Protocol.h"
#include "download/RecordDecoders.h"
#include "ui/AppIcons.h"
#include "ui/WaitNotice.h"
#include "windows/DownloadDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <csignal>

using namespace yltx;
using yltx::test::ModalDriver;

namespace {

// The download dialog's pace line.
const QRegularExpression kPace(QStringLiteral("^已接收 (\\d+) 条记录，预计还需 (\\d+) 秒$"));
// Four blocks of 188 bytes hold at least this many records of 14 bytes.
constexpr int kRecordsInFourBlocks = 4 * 188 / 14;

} // namespace

class TstDownloadWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Raised by each call of programDir(), so every test and data row works in a program folder of
    // its own inside the shared temporary folder.
    int m_n = 0;

    // A program folder whose configuration names the simulator's port.
    QString programDir(const QString &port, const QList<QPair<QDateTime, int>> &downloads = {})
    {
        // An empty string is returned when the configuration or the archive cannot be written;
        // otherwise the result is the folder to pass to App::open().
        const QString dir = m_root.filePath(QStringLiteral("prog%1").arg(++m_n));
        QDir().mkpath(dir);
        QFile ini(dir + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return {};
        // The port entry holds the path of the simulator's pseudo-terminal. The archive is named
        // without a folder and has to match the bb.db created below.
        ini.write("[系统]\n串口号=" + port.toUtf8() + "\n数据库=bb.db\n");
        ini.close();
        if (!test::makeArchive(dir + QStringLiteral("/bb.db"), downloads))
            return {};
        return dir;
    }

    // The program's objects for one test, connected to the gauge.
    struct App
    {
        AppIcons icons;
        std::unique_ptr<test::AppParts> parts;
        std::unique_ptr<WaitNotice> wait;
        std::unique_ptr<MainWindow> w;
        QStringList boxes; // texts of every message box, in order
        bool pressStart = true;
        std::unique_ptr<ModalDriver> driver;

        bool open(const QString &dir)
        {
            parts = std::make_unique<test::AppParts>();
            if (!parts->start(dir))
                return false;
            wait = std::make_unique<WaitNotice>();
            parts->dialogs.setWaitOverlay(wait.get());
            w = std::make_unique<MainWindow>(parts->settings, parts->archive, parts->dialogs, icons);
            parts->dialogs.setMainWindow(w.get());
            driver = std::make_unique<ModalDriver>([this](QWidget *m) {
                if (auto *box = qobject_cast<QMessageBox *>(m)) {
                    boxes << box->text();
                    test::press(box, QStringLiteral("确定"));
                } else if (auto *dialog = qobject_cast<DownloadDialog *>(m)) {
                    auto *start = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
                    if (pressStart && start && start->isEnabled())
                        QTimer::singleShot(0, start, &QPushButton::click);
                }
            });
            w->show();
            // 联机, once: the identify request waits for the gauge's own reply.
            w->connectClicked();
            // The range reply follows the connect; a person presses the next
            // button after it has come (the title shows the range).
            const bool settled = QTest::qWaitFor(
                [this] {
                    return !w->deviceLink().isPortOpen() || w->deviceLink().state().modelCode.isEmpty() ||
                           w->deviceLink().state().rangeScale != 0;
                },
                10000);
            boxes.clear();
            return settled && w->deviceLink().isPortOpen() && w->deviceLink().state().rangeScale != 0;
        }
        QPushButton *button(const char *name) { return w->findChild<QPushButton *>(QLatin1String(name)); }
        QTableView *grid(const char *name) { return w->findChild<QTableView *>(QLatin1String(name)); }
        Archive &archive() { return parts->archive.archive(); }
        int count(const char *sql)
        {
            QSqlQuery q(archive().database());
            if (!q.exec(QLatin1String(sql)) || !q.next())
                return -1;
            return q.value(0).toInt();
        }
    };

    // What the generated records of the simulator store.
    static void checkGenerated(const QList<Reading> &rows, int n, bool signal)
    {
        QCOMPARE(rows.size(), n);
        for (int i = 0; i < n; ++i) {
            const Reading expected = test::generatedReading(i, signal);
            QCOMPARE(rows[i].time, expected.time);
            QCOMPARE(rows[i].pressure, expected.pressure);
            QCOMPARE(rows[i].unit, expected.unit);
            QCOMPARE(rows[i].signal, expected.signal);
            QCOMPARE(rows[i].signal.isNull(), expected.signal.isNull());
            QCOMPARE(rows[i].signalUnit, expected.signalUnit);
            QCOMPARE(rows[i].signalUnit.isNull(), expected.signalUnit.isNull());
            QCOMPARE(rows[i].temperature, expected.temperature);
            QCOMPARE(rows[i].temperature.isNull(), expected.temperature.isNull());
        }
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test. The two variables have to be set before any
    // of the program's objects exist, so that paths worked out from them lead into the temporary
    // folder and not into the account of whoever runs the tests.
    void initTestCase()
    {
        QVERIFY(QDir().mkpath(m_root.filePath(QStringLiteral("home/Desktop"))));
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
    }

    // Whole downloads of both kinds: one new download, listed first and
    // current, its readings in the grid, the overlay gone, the commands back.
    void downloads_data() { test::addDownloadRows(); }
    void downloads()
    {
        QFETCH(QStringList, simArgs);
        QFETCH(int, records);
        QFETCH(bool, signal);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(test::simArgsOfRow(simArgs));
        QVERIFY(!dev.isEmpty());
        App app;
        QVERIFY(app.open(programDir(dev, {{QDateTime(QDate(2024, 1, 2), QTime(3, 4)), 2}})));
        QCOMPARE(app.w->deviceLink().state().signalModel, signal);
        QVERIFY(app.button("RzBitBtn5")->isEnabled());
        app.boxes.clear();

        app.w->downloadClicked();
        if (!signal)
            QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        if (signal) {
            QCOMPARE(app.boxes, QStringList{QStringLiteral("确定要下载数据记录吗？")});
            // The download row comes first and is current while readings arrive.
            QVERIFY(app.w->downloadRunning());
            QCOMPARE(app.w->currentDownloadId(), 2);
            QVERIFY(app.wait->isVisible());
            for (const char *b : {"RzBitBtn5", "RzBitBtn1", "RzBitBtn6", "RzBitBtn7", "RzBitBtn4"})
                QVERIFY2(!app.button(b)->isEnabled(), b);
            // No other archive while this one is being stored into.
            QVERIFY(!app.w->findChild<QToolButton *>(QStringLiteral("archiveButton"))->isEnabled());
            QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        }
        // The end is said once, with the count stored. A text-record download
        // asks once before it starts; a block download's 开始下载 is the question.
        const QString done = QStringLiteral("下载完成：%1 条记录").arg(records);
        const QStringList told =
            signal ? QStringList{QStringLiteral("确定要下载数据记录吗？"), done} : QStringList{done};
        QTRY_COMPARE(app.boxes, told);
        QVERIFY(!app.w->deviceLink().receiver().blockModeActive());
        QVERIFY(!app.wait->isVisible());
        for (const char *b : {"RzBitBtn5", "RzBitBtn1", "RzBitBtn6", "RzBitBtn7", "RzBitBtn4"})
            QVERIFY2(app.button(b)->isEnabled(), b);
        QVERIFY(app.w->findChild<QToolButton *>(QStringLiteral("archiveButton"))->isEnabled());

        const QList<DownloadRow> list = app.archive().listDownloads();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.first().id, 2);
        QCOMPARE(list.first().readingCount, records);
        QCOMPARE(list.last().readingCount, 2);
        QVERIFY(qAbs(list.first().downloadedAt.secsTo(QDateTime::currentDateTime())) < 60);
        QCOMPARE(app.w->currentDownloadId(), 2);
        QCOMPARE(app.w->downloadList()->rows().first().readings, records);
        checkGenerated(app.archive().readings(2), records, signal);
        checkGenerated(app.w->recordTable()->rows(), records, signal);
        QVERIFY(!app.w->deviceLink().receiver().blockModeActive());
    }

    // A reading the archive refuses (a trigger, as a constraint would) is
    // left out of a download that stores the rest: the end message names it
    // by its record number and the archive's reason.
    void leftOutRecordsNamed_data()
    {
        QTest::addColumn<QStringList>("simArgs");
        QTest::newRow("block download") << QStringList{"--record-count", "20"};
        QTest::newRow("text records") << QStringList{"--signal", "--record-count", "20"};
    }
    void leftOutRecordsNamed()
    {
        QFETCH(QStringList, simArgs);
        yltx::test::SimProcess sim;
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const QString dir = programDir(dev);
        QVERIFY(!dir.isEmpty());
        {
            Archive a(QStringLiteral("tst-refuse"));
            QVERIFY(a.open(dir + QStringLiteral("/bb.db")));
            QSqlQuery q(a.database());
            QVERIFY(q.exec(QStringLiteral("create trigger picky before insert on sub when new.rq = "
                                          "'2024-05-01 08:04:00' begin select raise(abort, 'not this one'); end")));
        }
        App app;
        QVERIFY(app.open(dir));
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        // (A text-record download asked before it started.)
        QTRY_COMPARE(app.boxes.size(), simArgs.contains(QStringLiteral("--signal")) ? 2 : 1);
        QCOMPARE(app.boxes.last(), QStringLiteral("下载完成：19 条记录\n另有 1 条记录未保存：\n"
                                                  "第 5 条记录：数据库拒绝保存（not this one），未保存"));
        QCOMPARE(app.count("select count(*) from sub"), 19);
    }

    // The dialog's line of records received and time left.
    void paceText_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<qint64>("remainingMs");
        QTest::addColumn<QString>("text");
        QTest::newRow("no pace yet") << 0 << qint64(-1) << "已接收 0 条记录，正在估算剩余时间…";
        QTest::newRow("part of a second rounds up") << 13 << qint64(1) << "已接收 13 条记录，预计还需 1 秒";
        QTest::newRow("seconds") << 130 << qint64(42000) << "已接收 130 条记录，预计还需 42 秒";
        QTest::newRow("minutes") << 2000 << qint64(125500) << "已接收 2000 条记录，预计还需 2 分 6 秒";
        QTest::newRow("done") << 21428 << qint64(0) << "已接收 21428 条记录，预计还需 0 秒";
    }
    void paceText()
    {
        QFETCH(int, records);
        QFETCH(qint64, remainingMs);
        QFETCH(QString, text);
        QCOMPARE(DownloadDialog::paceText(records, remainingMs), text);
    }

    // The start button on a closed port says so and stays usable.
    void closedPort()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({});
        App app;
        QVERIFY(app.open(programDir(dev)));
        app.w->deviceLink().closePort();
        bool sawDialog = false;
        QStringList texts;
        bool enabledAfter = false;
        app.driver = std::make_unique<ModalDriver>([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                texts << box->text();
                test::press(box, QStringLiteral("确定"));
            } else if (auto *dialog = qobject_cast<DownloadDialog *>(m)) {
                auto *start = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
                if (!sawDialog) {
                    sawDialog = true;
                    QTimer::singleShot(0, start, &QPushButton::click);
                } else {
                    enabledAfter = start->isEnabled();
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                }
            }
        });
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        QCOMPARE(texts, QStringList{QStringLiteral("请先打开串口！")});
        QVERIFY(enabledAfter);
        QVERIFY(!app.w->deviceLink().receiver().blockModeActive());
        QCOMPARE(app.count("select count(*) from main"), 0);
    }

    // The gauge answers who it is, then sends nothing: the user is told, no row.
    void silentGauge()
    {
        yltx::test::SimProcess sim;
        const QString log = m_root.filePath(QStringLiteral("silent.log"));
        const QString dev = sim.start({QStringLiteral("--log"), log});
        App app;
        QVERIFY(app.open(programDir(dev)));
        sim.freezeWhen(log, "1:R:ORAN", 1);
        app.boxes.clear();
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        sim.resume();
        QCOMPARE(app.boxes, QStringList{DownloadDialog::noDataText()});
        QVERIFY(!app.w->deviceLink().receiver().blockModeActive());
        QCOMPARE(app.count("select count(*) from main"), 0);
        QVERIFY(app.button("RzBitBtn5")->isEnabled());
    }

    // Leaving the dialog by its close box or its 取消 after the start: block
    // mode is cleared, nothing stored, and live reads work at once. Meanwhile
    // the dialog shows the records received and the time left.
    void abandonedThenLiveReads_data()
    {
        QTest::addColumn<bool>("cancelButton");
        QTest::newRow("close box") << false;
        QTest::newRow("取消") << true;
    }
    void abandonedThenLiveReads()
    {
        QFETCH(bool, cancelButton);
        yltx::test::SimProcess sim;
        const QString dev =
            sim.start({QStringLiteral("--record-count"), QStringLiteral("400"), QStringLiteral("--baud"),
                       QStringLiteral("9600"), QStringLiteral("--pressure"), QStringLiteral("88.5")});
        App app;
        QVERIFY(app.open(programDir(dev)));
        int blocksAtClose = -1;
        QString paceAtClose;
        QString cancelText;
        app.driver = std::make_unique<ModalDriver>([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                test::press(box, QStringLiteral("确定"));
            } else if (auto *dialog = qobject_cast<DownloadDialog *>(m)) {
                auto *start = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
                if (start->isEnabled()) {
                    QTimer::singleShot(0, start, &QPushButton::click);
                    // Close it once four blocks are in (a pace to go by).
                    auto *poll = new QTimer(dialog);
                    QObject::connect(poll, &QTimer::timeout, dialog, [&, dialog] {
                        if (app.w->deviceLink().counters().framesStored >= 4 && blocksAtClose < 0) {
                            blocksAtClose = int(app.w->deviceLink().counters().framesStored);
                            // The progress tick after those blocks: the records they hold are counted.
                            auto *paceLabel = dialog->findChild<QLabel *>(QStringLiteral("pace"));
                            if (!QTest::qWaitFor(
                                    [paceLabel] {
                                        return kPace.match(paceLabel->text()).captured(1).toInt() >=
                                               kRecordsInFourBlocks;
                                    },
                                    10000))
                                qWarning("the pace line never counted four blocks");
                            paceAtClose = paceLabel->text();
                            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn2"));
                            cancelText = cancel->text();
                            if (cancelButton)
                                cancel->click();
                            else
                                dialog->close();
                        }
                    });
                    poll->start(10);
                }
            }
        });
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        QVERIFY(blocksAtClose >= 4);
        QCOMPARE(cancelText, QStringLiteral("取消"));
        // 400 records at 9600 baud take some seconds: four blocks hold 53
        // records or more, and the rest is a few seconds away.
        const QRegularExpressionMatch pace = kPace.match(paceAtClose);
        QVERIFY2(pace.hasMatch(), qPrintable(paceAtClose));
        QVERIFY2(pace.captured(1).toInt() >= kRecordsInFourBlocks && pace.captured(1).toInt() < 400,
                 qPrintable(paceAtClose));
        QVERIFY2(pace.captured(2).toInt() >= 1 && pace.captured(2).toInt() <= 30, qPrintable(paceAtClose));
        QVERIFY(!app.w->deviceLink().receiver().blockModeActive());
        QCOMPARE(app.count("select count(*) from main"), 0);
        // Part of the scenario: the frame already on the line (some 200 ms
        // at 9600 baud) arrives before the next line is sent.
        yltx::pause(400);
        // Then an ordinary reply is read as text.
        QVERIFY(app.w->deviceLink().sendCommand(protocol::kReadPressure));
        QTRY_COMPARE_WITH_TIMEOUT(app.w->deviceLink().state().pressureText, QStringLiteral("88.5"), 10000);
        QCOMPARE(app.count("select count(*) from main"), 0);
    }

    // The gauge freezes or hangs up mid-transfer: the dialog says so, closing
    // it leaves no download and no reading.
    void brokenBlockTransfer_data()
    {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("stall") << false;
        QTest::newRow("hang-up") << true;
    }
    void brokenBlockTransfer()
    {
        QFETCH(bool, hangUp);
        yltx::test::SimProcess sim;
        const QString log = m_root.filePath(QStringLiteral("broken%1.log").arg(m_n));
        QStringList args{"--record-count", "400", "--baud", "9600", "--log", log};
        if (hangUp)
            args << QStringLiteral("--hangup-after") << QStringLiteral("4"); // identify, range, two blocks
        const QString dev = sim.start(args);
        App app;
        QVERIFY(app.open(programDir(dev)));
        QString status;
        app.driver = std::make_unique<ModalDriver>([&](QWidget *m) {
            if (auto *box = qobject_cast<QMessageBox *>(m)) {
                app.boxes << box->text();
                test::press(box, QStringLiteral("确定"));
            } else if (auto *dialog = qobject_cast<DownloadDialog *>(m)) {
                auto *start = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
                if (start->isEnabled()) {
                    QTimer::singleShot(0, start, &QPushButton::click);
                    auto *poll = new QTimer(dialog);
                    QObject::connect(poll, &QTimer::timeout, dialog, [dialog, &status] {
                        auto *label = dialog->findChild<QLabel *>(QStringLiteral("status"));
                        if (label && label->isVisible()) {
                            status = label->text();
                            dialog->close();
                        }
                    });
                    poll->start(20);
                }
            }
        });
        if (!hangUp) {
            QTimer::singleShot(0, [&] { sim.freezeWhen(log, "1:F:MDATA:OK:", 2); });
        }
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        sim.resume();
        QCOMPARE(status, hangUp ? DownloadDialog::portLostText() : DownloadDialog::stalledText());
        // The dialog told of the loss; the main window's own notice does not
        // repeat it once the main window has handled the loss (queued).
        if (hangUp)
            QTRY_VERIFY_WITH_TIMEOUT(!app.button("RzBitBtn5")->isEnabled(), 10000);
        QCoreApplication::sendPostedEvents();
        QVERIFY(!app.boxes.contains(QStringLiteral("与仪表的连接已断开（串口不可用），请检查连接后重新联机。")));
        QVERIFY(!app.w->deviceLink().receiver().blockModeActive());
        QCOMPARE(app.count("select count(*) from main"), 0);
        QCOMPARE(app.count("select count(*) from sub"), 0);
        QVERIFY(!app.w->downloadRunning());
        QVERIFY(app.button("RzBitBtn1")->isEnabled());
        QCOMPARE(app.button("RzBitBtn5")->isEnabled(), !hangUp);
    }

    // A text-record download whose gauge freezes: selecting another download
    // meanwhile changes nothing; after the quiet time the user is told how
    // many readings were kept.
    void textDownloadWithoutEnd()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({"--signal", "--record-count", "2000", "--baud", "9600"});
        App app;
        QVERIFY(app.open(programDir(dev, {{QDateTime(QDate(2024, 1, 2), QTime(3, 4)), 3}})));
        app.boxes.clear();
        app.w->downloadClicked();
        QVERIFY(app.w->downloadRunning());
        QTRY_VERIFY_WITH_TIMEOUT(app.w->recordTable()->rows().size() >= 3, 10000);
        // The user looks at the older download while readings arrive.
        QTableView *list = app.grid("DBGridEh2");
        list->setCurrentIndex(app.w->downloadList()->index(1, 0));
        QCOMPARE(app.w->currentDownloadId(), 1);
        QVERIFY(!app.button("RzBitBtn7")->isEnabled());
        // Part of the scenario: readings go on arriving a while before the gauge freezes.
        yltx::pause(300);
        sim.freeze();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        sim.resume();
        const int stored = app.count("select count(*) from sub where fid=2");
        QVERIFY(stored >= 3);
        QTRY_COMPARE_WITH_TIMEOUT(app.boxes.size(), 2, 5000);
        // The gauge froze between two replies, or inside one: that reply
        // never came whole and is named as left out, never lost unsaid.
        const QString told = QStringLiteral("仪表没有发送数据结束标记，下载已结束，共保存 %1 条记录。").arg(stored);
        const QString cut = QStringLiteral("\n另有 1 条记录未保存：\n第 %1 条记录").arg(stored + 1);
        QVERIFY2(app.boxes.last() == told || app.boxes.last().startsWith(told + cut), qPrintable(app.boxes.last()));
        QCOMPARE(app.count("select count(*) from sub where fid=1"), 3);
        QCOMPARE(app.w->currentDownloadId(), 2);
        QCOMPARE(app.w->downloadList()->rows().first().readings, stored);
        QVERIFY(!app.wait->isVisible());
        QVERIFY(app.button("RzBitBtn7")->isEnabled());
    }

    // The disk fills up during a text-record download: the download stops at
    // the first reading that cannot be stored, and the user is told how many
    // readings were kept and why.
    void textDownloadStoreFails()
    {
        yltx::test::SimProcess sim;
        const QString dev = sim.start({"--signal", "--record-count", "2000"});
        App app;
        QVERIFY(app.open(programDir(dev, {{QDateTime(QDate(2024, 1, 2), QTime(3, 4)), 3}})));
        // The archive may grow by one page more.
        const int pages = app.count("PRAGMA page_count");
        QVERIFY(pages > 0);
        QSqlQuery q(app.archive().database());
        QVERIFY(q.exec(QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 1)));
        app.boxes.clear();
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning(), 20000);
        const int stored = app.count("select count(*) from sub where fid=2");
        QVERIFY(stored > 0 && stored < 2000);
        QTRY_COMPARE_WITH_TIMEOUT(app.boxes.size(), 2, 5000);
        QCOMPARE(
            app.boxes.last(),
            QStringLiteral("保存数据出错，下载已停止，共保存 %1 条记录。\n原因：database or disk is full").arg(stored));
        QCOMPARE(app.count("select count(*) from sub where fid=1"), 3);
        QCOMPARE(app.w->currentDownloadId(), 2);
        QCOMPARE(app.w->downloadList()->rows().first().readings, stored);
        QCOMPARE(app.w->recordTable()->rows().size(), stored);
        QVERIFY(!app.wait->isVisible());
        for (const char *b : {"RzBitBtn5", "RzBitBtn1", "RzBitBtn6", "RzBitBtn7", "RzBitBtn4"})
            QVERIFY2(app.button(b)->isEnabled(), b);
    }

    // A download whose readings the archive holds already from the same
    // model asks what to keep: a whole repeat can be deleted at once, an
    // overlap can keep only the new readings; keeping is always possible.
    void repeatedReadingsAskWhatToKeep_data()
    {
        QTest::addColumn<bool>("signal");
        QTest::addColumn<int>("archived"); // of the gauge's 15 readings, already in download 1
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("asked"); // %1: download 1's time
        QTest::addColumn<int>("kept");      // readings of download 2 afterwards; -1: it is gone
        const QString whole = QStringLiteral("此次下载的 15 条记录与第 1 次下载（%1）完全相同。\n要保留这次下载吗？");
        const QString overlap = QStringLiteral("其中 6 条已在第 1 次下载中。\n要保留全部记录，还是只保留新记录？");
        QTest::newRow("block, whole repeat, deleted") << false << 15 << QStringLiteral("删除") << whole << -1;
        QTest::newRow("block, whole repeat, kept") << false << 15 << QStringLiteral("保留") << whole << 15;
        QTest::newRow("block, overlap, only the new") << false << 6 << QStringLiteral("只保留新记录") << overlap << 9;
        QTest::newRow("text records, overlap, all kept") << true << 6 << QStringLiteral("全部保留") << overlap << 15;
        QTest::newRow("text records, overlap, only the new")
            << true << 6 << QStringLiteral("只保留新记录") << overlap << 9;
    }
    void repeatedReadingsAskWhatToKeep()
    {
        QFETCH(bool, signal);
        QFETCH(int, archived);
        QFETCH(QString, answer);
        QFETCH(QString, asked);
        QFETCH(int, kept);
        yltx::test::SimProcess sim;
        QStringList simArgs{QStringLiteral("--record-count"), QStringLiteral("15")};
        if (signal)
            simArgs << QStringLiteral("--signal");
        const QString dev = sim.start(simArgs);
        QVERIFY(!dev.isEmpty());
        const QString dir = programDir(dev);
        {
            // Download 1: the first readings of this gauge, as an earlier download stored them.
            Archive a(QStringLiteral("tst-earlier"));
            QVERIFY(a.open(dir + QStringLiteral("/bb.db")));
            QList<Reading> rows;
            const QDateTime first(QDate(2024, 5, 1), QTime(8, 0));
            for (int i = 0; i < archived; ++i) {
                Reading r;
                r.time = first.addSecs(60 * i);
                r.pressure = (101325 + 17 * i) / 1000.0;
                r.unit = signal ? *pressureUnitByIndex(1) : QStringLiteral("kPa");
                rows << r;
            }
            DownloadSource source;
            source.model = signal ? QStringLiteral("KV5100") : QStringLiteral("KV3640");
            QCOMPARE(
                a.addDownloadWithReadings(QDateTime(QDate(2024, 5, 1), QTime(9, 0, 7)), rows, nullptr, nullptr, source),
                1);
        }
        App app;
        QVERIFY(app.open(dir));
        QStringList prompts;
        app.driver = std::make_unique<ModalDriver>([&](QWidget *m) {
            auto *box = qobject_cast<QMessageBox *>(m);
            if (box && box->objectName() == QLatin1String("duplicatePrompt")) {
                prompts << box->text();
                test::press(box, answer);
            } else if (box) {
                test::press(box, QStringLiteral("确定"));
            } else if (auto *dialog = qobject_cast<DownloadDialog *>(m)) {
                auto *start = dialog->findChild<QPushButton *>(QStringLiteral("RzBitBtn1"));
                if (start && start->isEnabled())
                    QTimer::singleShot(0, start, &QPushButton::click);
            }
        });
        app.w->downloadClicked();
        QTRY_VERIFY_WITH_TIMEOUT(!app.w->downloadRunning() && !prompts.isEmpty(), 20000);
        QCOMPARE(prompts, QStringList{asked.arg(QStringLiteral("2024-05-01 09:00:07"))});
        DownloadDetails d;
        QCOMPARE(app.archive().details(2, &d), kept >= 0);
        QCOMPARE(app.w->downloadList()->rowCount(), kept >= 0 ? 2 : 1);
        QCOMPARE(app.archive().readings(1).size(), archived);
        if (kept < 0) {
            QCOMPARE(app.w->currentDownloadId(), 1);
            return;
        }
        QCOMPARE(d.readings, kept);
        QCOMPARE(d.source.model, signal ? QStringLiteral("KV5100") : QStringLiteral("KV3640"));
        QCOMPARE(d.source.kind, signal ? DownloadKind::TextRecord : DownloadKind::Block);
        QCOMPARE(d.rangeText(), QStringLiteral("0～1600 kPa"));
        QCOMPARE(d.source.signalModel, std::optional<bool>(signal));
        QCOMPARE(d.source.port, dev);
        QVERIFY(d.source.started.isValid() && d.source.ended >= d.source.started);
        QCOMPARE(app.w->currentDownloadId(), 2);
        QCOMPARE(app.w->recordTable()->rowCount(), kept);
        QCOMPARE(app.w->recordTable()->rows().first().time,
                 QDateTime(QDate(2024, 5, 1), QTime(8, 0)).addSecs(60 * (15 - kept)));
    }
};

// Starts a full QApplication, which the widgets need, unlike the command-line tests.
QTEST_MAIN(TstDownloadWindow)
#include "tst_download_window.moc"
