// Recording into the archive from the real-time window and its live trend:
// simulated gauges on named in-process ports, a real archive file, the
// window on the offscreen platform.
#include "windows/LiveWindow.h"
#include "windows/LiveWindowNames.h"

#include "archive/ReadingGaps.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/LoopbackPorts.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "live/LiveLogger.h"
#include "sim/GaugeSim.h"
#include "ui/AppIcons.h"
#include "ui/TrendChart.h"

#include "../loopbackgauge.h"
#include "../ui/appparts.h"
#include "../windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace yltx;
using namespace yltx::test;
using Names = yltx::LiveWindowNames;

namespace {

const QString kPort = QStringLiteral("/dev/ttyUSB0");

using test::loopbackGauge;

} // namespace

class TstLiveWindowRecording : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    int m_n = 0;

    struct Rig
    {
        LoopbackPorts ports;
        QPointer<sim::GaugeSim> sim; // the gauge on the port now
        AppIcons icons;
        std::unique_ptr<test::AppParts> parts;
        std::unique_ptr<DeviceLink> link;
        std::unique_ptr<LiveWindow> w;
        QString archivePath;

        template <typename T> T *find(const char *name) const { return w->findChild<T *>(QString::fromLatin1(name)); }
        QString label(const char *name) const { return find<QLabel>(name)->text(); }
        QList<Reading> stored() const
        {
            const QList<DownloadRow> d = parts->archive.archive().listDownloads();
            return d.isEmpty() ? QList<Reading>{} : parts->archive.archive().readings(d.first().id);
        }
    };

    // A window on a gauge of range 0 to rangeHigh kPa (over 1000: shown in MPa).
    std::unique_ptr<Rig> rig(const QString &rangeHigh = QStringLiteral("100"))
    {
        auto r = std::make_unique<Rig>();
        r->ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("101.325"), &r->sim,
                                           test::Answers::Yes, rangeHigh));
        r->link = std::make_unique<DeviceLink>(nullptr, r->ports.create());
        // Connected as the main window connects: the gauge identified, its range asked for.
        Connection connection(*r->link);
        if (connection.identify(kPort) != Connection::Result::Connected)
            return nullptr;
        connection.decideKind();
        if (r->link->ask(protocol::kReadRange, QStringLiteral("ORAN")) != DeviceLink::Answer::Replied)
            return nullptr;
        r->parts = std::make_unique<test::AppParts>();
        r->archivePath = m_dir.filePath(QStringLiteral("w%1.db").arg(++m_n));
        if (!Archive::createEmpty(r->archivePath) || !r->parts->archive.archive().open(r->archivePath))
            return nullptr;
        r->w =
            std::make_unique<LiveWindow>(r->parts->settings, r->parts->archive, r->parts->dialogs, *r->link, r->icons);
        r->w->setLoggerSetup([](live::LiveLogger &l) {
            l.setReplyWaitMs(150);
            l.reconnector().setRetryMs(150);
        });
        r->w->show();
        // Three decimals chosen, where the range 0~100 gives two.
        r->find<QComboBox>(Names::kPrecision)->setCurrentText(QStringLiteral("0.000"));
        return r;
    }

    // Switches recording on at the interval (ms), answering the details
    // question with a site (or cancelling it).
    static void startRecording(Rig &r, int intervalMs, bool accept = true)
    {
        auto *interval = r.find<QComboBox>(Names::kRecordInterval);
        interval->setCurrentIndex(interval->findData(intervalMs));
        QStringList asked;
        ModalDriver driver([accept, &asked](QWidget *w) {
            asked << w->objectName();
            if (auto *site = w->findChild<QLineEdit *>(Names::kSite))
                site->setText(QStringLiteral("3 号泵站"));
            auto *d = qobject_cast<QDialog *>(w);
            accept ? d->accept() : d->reject();
        });
        r.find<QCheckBox>(Names::kRecordToArchive)->setChecked(true);
        QCOMPARE(asked, QStringList{Names::kRecordDetails});
    }

private Q_SLOTS:
    // Switched on, the window stores a reading per interval, shows elapsed
    // time and count, and draws the trend; switched off, the download holds
    // exactly what was counted.
    void recordsIntoTheArchive()
    {
        auto r = rig();
        QVERIFY(r);
        startRecording(*r, 600);
        QVERIFY(r->w->logger());
        // The window's own reading gives way while the recording reads.
        QVERIFY(!r->find<QPushButton>(Names::kContinuous)->isEnabled());
        QVERIFY(!r->find<QPushButton>(Names::kReadOnce)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(r->w->logger()->stored() >= 4, 10000);
        QTRY_VERIFY(r->label(Names::kRecordStatus).contains(QStringLiteral("，%1 条").arg(r->w->logger()->stored())));
        // The time recorded so far, as the schedule's own clock gives it (to the second, not ahead of it).
        const QRegularExpressionMatch status =
            QRegularExpression(QStringLiteral("^已记录 (\\d\\d):(\\d\\d):(\\d\\d)，\\d+ 条$"))
                .match(r->label(Names::kRecordStatus));
        QVERIFY2(status.hasMatch(), qPrintable(r->label(Names::kRecordStatus)));
        const qint64 shownSeconds = status.captured(1).toLongLong() * 3600 + status.captured(2).toLongLong() * 60 +
                                    status.captured(3).toLongLong();
        QVERIFY2(shownSeconds <= r->w->logger()->elapsedMs() / 1000, qPrintable(r->label(Names::kRecordStatus)));
        QCOMPARE(r->find<QLineEdit>(Names::kPressure)->text(), QStringLiteral("101.325"));

        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(false);
        QVERIFY(!r->w->logger());
        const QList<Reading> rows = r->stored();
        QVERIFY(rows.size() >= 4);
        QCOMPARE(r->label(Names::kLinkStatus), QStringLiteral("记录已结束：共 %1 条读数").arg(rows.size()));
        QCOMPARE(r->w->recordingId(), r->parts->archive.archive().listDownloads().first().id);
        for (const Reading &row : rows)
            QCOMPARE(row.pressure, 101.325);
        // A download of its own kind, with the gauge, the port, the site asked for and its end.
        DownloadDetails d;
        QVERIFY(r->parts->archive.archive().details(r->w->recordingId(), &d));
        QCOMPARE(d.source.kind, DownloadKind::Live);
        QCOMPARE(d.source.model, QStringLiteral("KV3640"));
        QCOMPARE(d.source.port, kPort);
        QCOMPARE(d.notes.site, QStringLiteral("3 号泵站"));
        QCOMPARE(d.readings, qint64(rows.size()));
        QCOMPARE(d.lastReading, rows.last().time);
        QVERIFY(d.source.started.isValid() && d.source.ended >= d.source.started);
        QVERIFY(r->find<QPushButton>(Names::kReadOnce)->isEnabled());
        // Every reading shown is in the trend, drawn as one unbroken line.
        QCOMPARE(r->w->trend().count(), qint64(rows.size()));
        QCOMPARE(r->w->trend().min(), 101.325);
        QCOMPARE(r->w->trendChart()->pressurePieces().size(), 1);
        QVERIFY(r->label(Names::kTrendValues).contains(QStringLiteral("当前 101.325 kPa")));
    }

    // Continuous reading that runs when a recording is switched on gives way
    // to it: one schedule reads, into the recording; switched off, nothing
    // reads until the user asks again.
    void continuousReadingGivesWay()
    {
        auto r = rig();
        QVERIFY(r);
        r->find<QPushButton>(Names::kContinuous)->click();
        QPointer<live::LiveLogger> continuous = r->w->logger();
        QVERIFY(continuous && !continuous->recording());
        QTRY_VERIFY_WITH_TIMEOUT(r->w->trend().count() >= 1, 10000);
        startRecording(*r, 600);
        QVERIFY(r->w->logger() && r->w->logger()->recording());
        QTRY_VERIFY(!continuous); // gone: the recording's schedule is the only one
        QCOMPARE(r->find<QPushButton>(Names::kContinuous)->text(), QStringLiteral("连续读取"));
        QVERIFY(!r->find<QPushButton>(Names::kContinuous)->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(r->w->logger()->stored() >= 2, 10000);
        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(false);
        QVERIFY(!r->w->logger());
        QVERIFY(!r->w->keepsConnection());
        QCOMPARE(r->label(Names::kLinkStatus), QStringLiteral("记录已结束：共 %1 条读数").arg(r->stored().size()));
        QVERIFY(r->find<QPushButton>(Names::kContinuous)->isEnabled());
    }

    // At a longer interval the display keeps reading every second, and only
    // the due readings are stored.
    void storesOnlyAtTheInterval()
    {
        auto r = rig();
        QVERIFY(r);
        startRecording(*r, 2000);
        QTRY_VERIFY_WITH_TIMEOUT(r->w->trend().count() >= 5, 10000);
        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(false);
        const qint64 shown = r->w->trend().count();
        const QList<Reading> rows = r->stored();
        QCOMPARE(qint64(rows.size()), (shown + 1) / 2);
        // Each stored reading is one shown, the first and then every second one.
        QList<qint64> shownTimes;
        for (const live::TrendPoint &p : r->w->trend().view(0, QDateTime::currentMSecsSinceEpoch(), 1000))
            shownTimes << p.t;
        QCOMPARE(qint64(shownTimes.size()), shown);
        for (qsizetype i = 0; i < rows.size(); ++i)
            QCOMPARE(rows[i].time.toMSecsSinceEpoch(), shownTimes.value(2 * i));
    }

    // A recording started a while after a single read: the trend's line
    // breaks between the two from the recording's first reading on, before
    // the recording has readings enough to tell its pace by.
    void recordingAfterASingleReadStartsANewLine()
    {
        auto r = rig();
        QVERIFY(r);
        r->find<QPushButton>(Names::kReadOnce)->click();
        QTRY_COMPARE_WITH_TIMEOUT(r->w->trend().count(), qint64(1), 10000);
        // The gauge is left alone for longer than three of the recording's reading intervals.
        const qint64 single = QDateTime::currentMSecsSinceEpoch();
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentMSecsSinceEpoch() - single > 3500, 10000);
        startRecording(*r, 1000);
        QVERIFY(r->w->logger());
        // The pieces of the line as each reading of the recording is shown.
        QList<qsizetype> pieces;
        QObject watch;
        connect(r->w->logger(), &live::LiveLogger::readingTaken, &watch,
                [&] { pieces << r->w->trendChart()->pressurePieces().size(); });
        QTRY_VERIFY_WITH_TIMEOUT(pieces.size() >= 3, 10000);
        QCOMPARE(pieces.mid(0, 3), (QList<qsizetype>{2, 2, 2}));
        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(false);
    }

    // The details question cancelled: nothing starts, nothing is stored.
    void cancelledQuestionStartsNothing()
    {
        auto r = rig();
        QVERIFY(r);
        startRecording(*r, 600, false);
        QVERIFY(!r->w->logger());
        QVERIFY(!r->find<QCheckBox>(Names::kRecordToArchive)->isChecked());
        QVERIFY(r->find<QPushButton>(Names::kReadOnce)->isEnabled());
        QCOMPARE(r->parts->archive.archive().listDownloads().size(), 0);
    }

    // The cable drops: the window says so in its status line (no box), the
    // recording resumes when the gauge is back, and the trend shows the gap.
    // Another gauge on the port ends the recording with a message.
    void connectionLostAndBack_data()
    {
        QTest::addColumn<QString>("modelBack");
        QTest::newRow("the same gauge") << "KV3640";
        QTest::newRow("another gauge") << "KV3500";
    }
    void connectionLostAndBack()
    {
        QFETCH(QString, modelBack);
        auto r = rig();
        QVERIFY(r);
        startRecording(*r, 600);
        QTRY_VERIFY_WITH_TIMEOUT(r->w->logger()->stored() >= 3, 10000);
        ModalDriver noBoxes([](QWidget *w) { w->close(); });
        r->ports.unplug(kPort);
        QTRY_VERIFY_WITH_TIMEOUT(r->label(Names::kLinkStatus).startsWith(QStringLiteral("与仪表的连接中断")), 5000);
        QVERIFY(r->w->logger()->isRunning());
        // Away for longer than a break the archive's chart shows: ticks fall due in the gap for that long.
        QTRY_VERIFY_WITH_TIMEOUT(r->w->logger()->skippedInGap() * 600 > kMinGapMs, 10000);
        r->ports.plug(kPort, loopbackGauge(modelBack, QStringLiteral("99.5")));
        if (modelBack == QLatin1String("KV3640")) {
            QTRY_VERIFY_WITH_TIMEOUT(r->label(Names::kLinkStatus).startsWith(QStringLiteral("已重新连接")), 5000);
            const qint64 before = r->w->trend().count();
            QTRY_VERIFY_WITH_TIMEOUT(r->w->trend().count() >= before + 2, 5000);
            QCOMPARE(r->w->trendChart()->pressurePieces().size(), 2);
            QCOMPARE(r->w->trend().min(), 99.5);
            QCOMPARE(r->w->trend().max(), 101.325);
            QVERIFY(r->w->logger()->isRunning());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!r->w->logger(), 5000);
            QCOMPARE(
                r->label(Names::kLinkStatus),
                QStringLiteral("端口上换了另一台仪表（KV3500），记录已结束：共 %1 条读数").arg(r->stored().size()));
            QVERIFY(!r->find<QCheckBox>(Names::kRecordToArchive)->isChecked());
        }
        QCOMPARE(noBoxes.seen.size(), 0);
        for (const Reading &row : r->stored())
            QVERIFY(row.pressure == 101.325 || (row.pressure == 99.5 && modelBack == QLatin1String("KV3640")));
    }

    // Continuous reading without a recording keeps its gauge too: the loss
    // is told in the status line (no box), no reading is shown meanwhile, and
    // the reading goes on when the gauge is back.
    void continuousReadingThroughALoss_data()
    {
        QTest::addColumn<bool>("unplug"); // otherwise the gauge falls silent
        QTest::newRow("port lost") << true;
        QTest::newRow("gauge silent") << false;
    }
    void continuousReadingThroughALoss()
    {
        QFETCH(bool, unplug);
        auto r = rig();
        QVERIFY(r);
        ModalDriver noBoxes([](QWidget *w) { w->close(); });
        r->find<QPushButton>(Names::kContinuous)->click();
        QVERIFY(r->w->keepsConnection());
        QTRY_VERIFY_WITH_TIMEOUT(r->w->trend().count() >= 2, 10000);
        if (unplug)
            r->ports.unplug(kPort);
        else
            r->sim->setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(r->label(Names::kLinkStatus).startsWith(QStringLiteral("与仪表的连接中断")), 10000);
        const qint64 during = r->w->trend().count();
        // Ticks fall due in the gap: nothing is shown for them.
        QTRY_VERIFY_WITH_TIMEOUT(r->w->logger()->skippedInGap() >= 3, 10000);
        QCOMPARE(r->w->trend().count(), during);
        r->ports.plug(kPort, loopbackGauge(QStringLiteral("KV3640"), QStringLiteral("99.5")));
        QTRY_VERIFY_WITH_TIMEOUT(r->label(Names::kLinkStatus).startsWith(QStringLiteral("已重新连接")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(r->find<QLineEdit>(Names::kPressure)->text(), QStringLiteral("99.50"),
                                  10000); // the range reply set two decimals
        QCOMPARE(r->find<QPushButton>(Names::kContinuous)->text(), QStringLiteral("关闭读取"));
        QCOMPARE(r->w->trendChart()->pressurePieces().size(), 2);
        QCOMPARE(noBoxes.seen.size(), 0);
        r->find<QPushButton>(Names::kContinuous)->click();
        QVERIFY(!r->w->keepsConnection());
    }

    // Pausing the trend freezes the view, not the reading; the spans choose
    // what is drawn; closing the window ends the recording.
    void pauseSpanAndClose()
    {
        auto r = rig();
        QVERIFY(r);
        startRecording(*r, 600);
        QTRY_VERIFY_WITH_TIMEOUT(r->w->trend().count() >= 2, 10000);
        auto *pause = r->find<QPushButton>(Names::kTrendPause);
        pause->click();
        QCOMPARE(pause->text(), QStringLiteral("继续曲线"));
        const QList<QPolygonF> frozen = r->w->trendChart()->pressurePieces();
        const qint64 countThen = r->w->trend().count();
        QTRY_VERIFY_WITH_TIMEOUT(r->w->trend().count() >= countThen + 2, 10000);
        QCOMPARE(r->w->trendChart()->pressurePieces(), frozen);
        pause->click();
        QCOMPARE(pause->text(), QStringLiteral("暂停曲线"));
        QVERIFY(r->w->trendChart()->pressurePieces() != frozen);
        auto *span = r->find<QComboBox>(Names::kTrendSpan);
        QCOMPARE(span->count(), 4);
        span->setCurrentIndex(3); // 全部
        QCOMPARE(r->w->trendChart()->pressurePieces().first().size(), qsizetype(r->w->trend().count()));

        r->w->close();
        // The schedule is gone and the recording has its end: nothing more is stored.
        QVERIFY(!r->w->logger());
        const qint64 stored = r->stored().size();
        QVERIFY(stored >= 4);
        DownloadDetails d;
        QVERIFY(r->parts->archive.archive().details(r->w->recordingId(), &d));
        QVERIFY(d.source.ended.isValid());
        QCOMPARE(d.readings, stored);
        QCOMPARE(r->label(Names::kLinkStatus), QStringLiteral("记录已结束：共 %1 条读数").arg(stored));
    }

    // A hold test on the running recording: it counts down and shows the
    // start pressure and the drop so far, and at the end the verdict, which
    // the recording keeps in its note (and the note's history). The gauge's
    // pressure falls by 0.325 kPa once the test has its start pressure. The
    // test judges what the recording stores, in the gauge's unit, also
    // when the window shows the readings in MPa.
    void liveHoldTest_data()
    {
        QTest::addColumn<double>("allowed"); // kPa
        QTest::addColumn<QString>("verdict");
        QTest::addColumn<QString>("rangeHigh");
        QTest::addColumn<QString>("shown"); // the reading as the window shows it, after the fall
        QTest::newRow("held") << 0.5 << QStringLiteral("合格") << "100"
                              << "101.000 kPa";
        QTest::newRow("leaked") << 0.3 << QStringLiteral("不合格") << "100"
                                << "101.000 kPa";
        QTest::newRow("held, shown in MPa") << 0.5 << QStringLiteral("合格") << "1600"
                                            << "0.101 MPa";
    }
    void liveHoldTest()
    {
        QFETCH(double, allowed);
        QFETCH(QString, verdict);
        QFETCH(QString, rangeHigh);
        QFETCH(QString, shown);
        auto r = rig(rangeHigh);
        QVERIFY(r);
        auto *start = r->find<QPushButton>(Names::kHoldStart);
        QVERIFY(!start->isEnabled()); // only on a running recording
        startRecording(*r, 600);
        QVERIFY(start->isEnabled());
        r->find<QComboBox>("holdKind")->setCurrentIndex(0);
        r->find<QDoubleSpinBox>("holdValue")->setValue(allowed);
        auto *unit = r->find<QComboBox>("holdUnit");
        unit->setCurrentIndex(unit->findText(QStringLiteral("kPa")));
        r->find<QDoubleSpinBox>(Names::kHoldMinutes)->setValue(0.1); // 6 s
        start->click();
        QVERIFY(r->w->holdTest().isRunning());
        QCOMPARE(start->text(), QStringLiteral("停止保压"));
        QTRY_VERIFY_WITH_TIMEOUT(r->w->holdTest().judged() >= 2, 10000);
        r->sim->setPressure(QStringLiteral("101.000"));
        QTRY_VERIFY_WITH_TIMEOUT(r->label(Names::kHoldProgress).contains(QStringLiteral("已降 0.325 kPa")), 10000);
        QVERIFY2(r->label(Names::kHoldProgress).startsWith(QStringLiteral("起始压力 101.325 kPa")),
                 qPrintable(r->label(Names::kHoldProgress)));
        QVERIFY(r->label(Names::kHoldProgress).contains(QStringLiteral("剩余 00:00:0")));
        QCOMPARE(r->find<QLineEdit>(Names::kPressure)->text() + u' ' + r->label(Names::kPressureUnit), shown);

        QTRY_VERIFY_WITH_TIMEOUT(!r->w->holdTest().isRunning(), 15000);
        const HoldResult &result = r->w->holdTest().result();
        QVERIFY(result.ok);
        QCOMPARE(result.startPressure, 101.325);
        QCOMPARE(result.endPressure, 101.0);
        QCOMPARE(result.verdictText(), verdict);
        QCOMPARE(r->label(Names::kHoldProgress), QStringLiteral("保压结束：%1").arg(verdict));
        QVERIFY(r->label(Names::kHoldOutcome).contains(verdict));
        QCOMPARE(start->text(), QStringLiteral("开始保压"));

        // The recording carries the outcome: the note (shown in the archive
        // browser and the report) and its history.
        const qint64 id = r->w->recordingId();
        DownloadDetails d;
        QVERIFY(r->parts->archive.archive().details(id, &d));
        QVERIFY2(d.notes.note.startsWith(QStringLiteral("保压测试 ")), qPrintable(d.notes.note));
        QVERIFY2(d.notes.note.endsWith(QStringLiteral("，") + verdict), qPrintable(d.notes.note));
        QVERIFY(d.notes.note.contains(QStringLiteral("压降 0.325 kPa")));
        const QList<NoteChange> history = r->parts->archive.archive().noteHistory(id);
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().newText, d.notes.note);
        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(false);
        QVERIFY(!start->isEnabled());
    }

    // The recording's download deleted by another program while it runs:
    // the recording stops at its next reading and says so, with no count of
    // readings that are gone, and no reading is left under no download.
    void deletedElsewhereStopsTheRecording()
    {
        auto r = rig();
        QVERIFY(r);
        startRecording(*r, 600);
        QTRY_VERIFY_WITH_TIMEOUT(r->w->logger() && r->w->logger()->stored() >= 2, 10000);
        const qint64 id = r->w->recordingId();
        {
            Archive other(QStringLiteral("other-program"));
            QVERIFY(other.open(r->archivePath));
            QVERIFY(other.deleteDownload(id));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!r->w->logger(), 10000);
        QCOMPARE(r->label(Names::kLinkStatus),
                 QStringLiteral("这次记录已在本程序或另一个程序中被删除，记录已停止，读数均未保留"));
        QVERIFY(!r->find<QCheckBox>(Names::kRecordToArchive)->isChecked());
        QVERIFY(r->find<QPushButton>(Names::kContinuous)->isEnabled());
        QSqlQuery q(r->parts->archive.archive().database());
        QVERIFY(q.exec(QStringLiteral("select count(*) from sub")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
        QVERIFY(r->parts->archive.archive().listDownloads().isEmpty());
    }

    // A hold test still running when the recording ends is kept as not
    // finished, after the note given at the start.
    void holdTestCutShort()
    {
        auto r = rig();
        QVERIFY(r);
        auto *interval = r->find<QComboBox>(Names::kRecordInterval);
        interval->setCurrentIndex(interval->findData(600));
        ModalDriver driver([](QWidget *w) {
            if (auto *note = w->findChild<QLineEdit *>(Names::kNote))
                note->setText(QStringLiteral("管线 A 段"));
            qobject_cast<QDialog *>(w)->accept();
        });
        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(true);
        r->find<QDoubleSpinBox>(Names::kHoldMinutes)->setValue(60);
        r->find<QPushButton>(Names::kHoldStart)->click();
        QTRY_VERIFY_WITH_TIMEOUT(r->w->holdTest().judged() >= 1, 10000);
        r->find<QCheckBox>(Names::kRecordToArchive)->setChecked(false);
        QCOMPARE(r->w->holdTest().state(), live::LiveHoldTest::State::Aborted);
        QVERIFY(r->label(Names::kHoldProgress).contains(QStringLiteral("未完成（记录已结束）")));
        DownloadDetails d;
        QVERIFY(r->parts->archive.archive().details(r->w->recordingId(), &d));
        const QStringList lines = d.notes.note.split(u'\n');
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0], QStringLiteral("管线 A 段"));
        QVERIFY2(lines[1].endsWith(QStringLiteral("未完成（记录已结束）")), qPrintable(lines[1]));
    }
};

QTEST_MAIN(TstLiveWindowRecording)
#include "tst_livewindow_recording.moc"
