// The window walk: every window and panel of the program opened on the
// screens a technician's computer has — 1366×768 at 100 %, 1920×1080 at
// 125 % and at 150 % — in Chinese and in English, each as its own process
// (the scale is fixed when the process starts). In each, nothing may lie
// outside the screen's available geometry and no widget may cut its text;
// the layouts may not move when a text appears (the analysis's two-point
// difference, continuous reading, a recording or a hold test starting, its
// verdict); the analysis at the main window's default size gives the chart
// the room; maximised on a screen 1366 pixels wide or more, the list shows
// its 位置/标签 and 备注; the 仪表 panel with three gauges, 添加仪表 and the
// downloads of several gauges. A screenshot of each window is saved in
// build/window-walk/<screen>-<language>/.
#include "../ui/appparts.h"
#include "app/AboutBox.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"
#include "archive/DownloadDetails.h"
#include "base/Language.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/GaugeBench.h"
#include "device/LoopbackPorts.h"
#include "device/Protocol.h"
#include "device/Reconnector.h"
#include "download/BlockDownload.h"
#include "download/GaugeDownloads.h"
#include "live/LiveLogger.h"
#include "sim/GaugeSim.h"
#include "sim/SimGauges.h"
#include "ui/AnalysisChartView.h"
#include "ui/AppIcons.h"
#include "windows/ArchiveSettings.h"
#include "windows/DownloadDialog.h"
#include "windows/DownloadInfoDialog.h"
#include "windows/GaugeAddDialog.h"
#include "windows/GaugeDownloadsDialog.h"
#include "windows/LiveWindow.h"
#include "windows/LiveWindowNames.h"
#include "windows/MultiLiveNames.h"
#include "windows/MultiLiveTile.h"
#include "windows/MultiLiveWindow.h"
#include "windows/PortSettingsDialog.h"
#include "windows/PressureConverter.h"

#include "../windowfit.h"
#include "../windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace yltx;
using namespace yltx::test;
using Names = yltx::LiveWindowNames;

namespace {

// Set in the environment of a walk's own process: the language it walks in
// and the folder its screenshots go to.
constexpr const char *kWalkLanguage = "YLTX_WALK_LANGUAGE";
constexpr const char *kWalkShots = "YLTX_WALK_SHOTS";

const QString kPort = QStringLiteral("/dev/ttyUSB0");

// Lets the layouts and the deferred resizes of what was just shown run.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

} // namespace

// One walk, in one language on the screen this process was started with.
class WindowWalk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_shots;
    QString m_program;
    std::unique_ptr<AppIcons> m_icons;
    std::unique_ptr<test::AppParts> m_parts;
    std::unique_ptr<MainWindow> m_main;
    QStringList m_found; // what did not fit, by window, in this test function

    // A window as shown: its screenshot saved and what of it does not fit noted.
    void look(QWidget *w, const QString &name)
    {
        settle();
        w->grab().save(m_shots + u'/' + name + QStringLiteral(".png"));
        for (const QString &m : misfits(w))
            m_found << name + QStringLiteral(": ") + m;
    }
    // Prints what was found, one line each; true when nothing was.
    bool reported() const
    {
        for (const QString &m : m_found)
            std::printf("  %s\n", qPrintable(m));
        std::fflush(stdout);
        return m_found.isEmpty();
    }
    void noteMoves(const QString &when, const QMap<QString, QRect> &before, QWidget *w)
    {
        settle();
        for (const QString &m : movedBetween(before, layoutSnapshot(w)))
            m_found << when + QStringLiteral(" moved ") + m;
    }

    // The program's folder: sysfile.ini and an archive of two downloads of
    // a signal-capable gauge (pressure, signal, temperature), the first with
    // long site and note texts.
    bool makeProgram()
    {
        m_program = m_root.filePath(QStringLiteral("program"));
        QDir().mkpath(m_program);
        QFile ini(m_program + QStringLiteral("/sysfile.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write("[系统]\n串口号=1\n数据库=bb.db\n");
        ini.close();
        const QString db = m_program + QStringLiteral("/bb.db");
        if (!Archive::createEmpty(db))
            return false;
        Archive a(QStringLiteral("walk-setup"));
        if (!a.open(db))
            return false;
        DownloadSource source;
        source.kind = DownloadKind::Block;
        source.model = QStringLiteral("KV5100");
        source.rangeLow = QStringLiteral("0");
        source.rangeHigh = QStringLiteral("1600");
        source.rangeUnit = QStringLiteral("kPa");
        source.port = kPort;
        for (int d = 0; d < 2; ++d) {
            const QDateTime when(QDate(2024, 5, 1 + d), QTime(16, 0));
            const qint64 id = a.addDownload(when, nullptr, source);
            if (!id)
                return false;
            QList<Reading> rows;
            for (int i = 0; i < 240; ++i) {
                Reading r;
                r.time = when.addSecs(-30 * (240 - i));
                r.pressure = 1000.125 - 0.0375 * i + (i == 120 ? 12.5 : 0) + d;
                r.unit = QStringLiteral("kPa");
                r.signal = QString::number(4 + 16 * r.pressure / 1600, 'f', 3);
                r.signalUnit = QStringLiteral("mA");
                r.temperature = QString::number(21.5 + 0.01 * i, 'f', 1);
                rows << r;
            }
            if (!a.addReadings(id, rows))
                return false;
            if (d == 0) {
                DownloadNotes notes;
                notes.site = QStringLiteral("3 号泵站 出口总管 PT-101");
                notes.operatorName = QStringLiteral("王工");
                notes.note = QStringLiteral("保压前检查，阀门已关闭");
                if (!a.setNotes(id, notes, when))
                    return false;
            }
        }
        return true;
    }

    QTableView *downloadList() const { return m_main->downloadGrid(); }
    template <typename T> T *child(QWidget *w, const QString &name) const { return w->findChild<T *>(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("HOME", m_root.filePath(QStringLiteral("home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_root.filePath(QStringLiteral("home/.config")).toUtf8());
        const bool english = qgetenv(kWalkLanguage) == "en";
        QVERIFY(english ? applyLanguage(UiLanguage::English, QLocale(QLocale::English, QLocale::UnitedStates))
                        : applyLanguage(UiLanguage::Chinese, QLocale(QLocale::Chinese, QLocale::China)));
        m_shots = QString::fromLocal8Bit(qgetenv(kWalkShots));
        QVERIFY(!m_shots.isEmpty() && QDir().mkpath(m_shots));
        QVERIFY(makeProgram());
        m_icons = std::make_unique<AppIcons>();
        m_parts = std::make_unique<test::AppParts>();
        QVERIFY(m_parts->start(m_program));
        m_main = std::make_unique<MainWindow>(m_parts->settings, m_parts->archive, m_parts->dialogs, *m_icons);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        qInfo("screen %s at %s, scale %s; screenshots in %s",
              qPrintable(rectText(m_main->screen()->availableGeometry())),
              qPrintable(QString::number(m_main->screen()->devicePixelRatio())), qgetenv("QT_SCALE_FACTOR").constData(),
              qPrintable(m_shots));
    }
    void init() { m_found.clear(); }

    // The main window at its default size, with the analysis open: the
    // chart gets the room, the statistics scroll at most one way, and the
    // two-point difference moves nothing.
    void mainWindowAndAnalysis()
    {
        look(m_main.get(), QStringLiteral("main"));
        auto *list = m_main->findChild<QWidget *>(QStringLiteral("RzSizePanel1"));
        const int listWidth = list->width();
        child<QPushButton>(m_main.get(), QStringLiteral("RzBitBtn8"))->click();
        look(m_main.get(), QStringLiteral("main-analysis"));
        if (list->width() >= listWidth)
            m_found << QStringLiteral("main-analysis: the list (%1 px) made no room for the analysis").arg(listWidth);

        auto *view = m_main->findChild<AnalysisChartView *>(QStringLiteral("DBChart1"));
        QVERIFY(view && view->isVisible());
        auto *side = m_main->findChild<QWidget *>(QStringLiteral("analysisSide"));
        QVERIFY(side);
        if (view->width() < side->width())
            m_found << QStringLiteral("main-analysis: the chart (%1 px) narrower than the side beside it (%2 px)")
                           .arg(view->width())
                           .arg(side->width());
        auto *stats = m_main->findChild<QTableView *>(QStringLiteral("statsTable"));
        QVERIFY(stats);
        if (stats->horizontalScrollBar()->isVisible())
            m_found << QStringLiteral("main-analysis: the statistics scroll sideways");

        // The crosshair and the two-point difference appear: nothing moves.
        const QMap<QString, QRect> before = layoutSnapshot(m_main.get());
        QWidget *vp = view->viewport();
        const double mid = (view->visibleFrom() + view->visibleTo()) / 2;
        const auto at = [&](double t) { return view->viewPosOf(t).toPoint(); };
        QTest::mouseMove(vp, at(mid));
        QTest::mouseClick(vp, Qt::LeftButton, {}, at(view->visibleFrom() + (mid - view->visibleFrom()) / 2));
        QTest::mouseClick(vp, Qt::LeftButton, {}, at(mid + (view->visibleTo() - mid) / 2));
        QVERIFY(!view->deltaText().isEmpty());
        QVERIFY(!view->crosshairText().isEmpty());
        noteMoves(QStringLiteral("main-analysis, two points marked:"), before, m_main.get());
        look(m_main.get(), QStringLiteral("main-analysis-difference"));
        // Closed again, the list has its width back.
        child<QPushButton>(m_main.get(), QStringLiteral("Button1"))->click();
        settle();
        if (list->width() != listWidth)
            m_found << QStringLiteral("main: the list came back %1 px wide, not %2").arg(list->width()).arg(listWidth);
        QVERIFY2(reported(), "some windows do not fit (listed above)");
    }

    // A split the user drags stays while the analysis opens and closes.
    void draggedSplitStays()
    {
        auto *list = m_main->findChild<QWidget *>(QStringLiteral("RzSizePanel1"));
        auto *splitter = m_main->findChild<QSplitter *>(QStringLiteral("splitter"));
        QSplitterHandle *handle = splitter->handle(1);
        const QPoint grip = handle->rect().center();
        const int dragged = list->width() - 80;
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        QMouseEvent move(QEvent::MouseMove, QPointF(grip - QPoint(80, 0)),
                         handle->mapToGlobal(QPointF(grip - QPoint(80, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip - QPoint(80, 0));
        QCOMPARE(list->width(), dragged);
        child<QPushButton>(m_main.get(), QStringLiteral("RzBitBtn8"))->click();
        settle();
        QVERIFY(list->width() < dragged);
        child<QPushButton>(m_main.get(), QStringLiteral("Button1"))->click();
        settle();
        QCOMPARE(list->width(), dragged);
    }

    // Maximised, with and without the analysis: the list shows every column
    // up to its note.
    void mainWindowMaximised()
    {
        auto *analysis = m_main->findChild<QWidget *>(QStringLiteral("chartPanel"));
        analysis->hide();
        m_main->showMaximized();
        QTRY_VERIFY(m_main->isMaximized());
        look(m_main.get(), QStringLiteral("main-maximised"));
        QTableView *list = downloadList();
        // On a screen 1366 pixels wide or more; a narrower one leaves the
        // record grid its readings first.
        const bool wide = m_main->screen()->availableGeometry().width() >= 1366;
        for (int c : {int(DownloadListModel::ColSite), int(DownloadListModel::ColNote)}) {
            if (!wide)
                break;
            const int right = list->columnViewportPosition(c) + list->horizontalHeader()->sectionSizeHint(c);
            if (list->columnViewportPosition(c) < 0 || right > list->viewport()->width())
                m_found << QStringLiteral("main-maximised: list column %1 (%2) ends at %3 of %4 px")
                               .arg(c)
                               .arg(list->model()->headerData(c, Qt::Horizontal).toString())
                               .arg(right)
                               .arg(list->viewport()->width());
        }
        child<QPushButton>(m_main.get(), QStringLiteral("RzBitBtn8"))->click();
        look(m_main.get(), QStringLiteral("main-maximised-analysis"));
        m_main->showNormal();
        QTRY_VERIFY(!m_main->isMaximized());
        analysis->hide();
        QVERIFY2(reported(), "some windows do not fit (listed above)");
    }

    // The dialogs of the main window, each as it opens over it.
    void dialogs()
    {
        {
            PortSettingsDialog w(m_parts->settings, m_main.get(), [] {
                return QList<PortEntry>{{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB-Serial Controller D"),
                                         QStringLiteral("Prolific Technology Inc."), QStringLiteral("A9K3X2"),
                                         QStringLiteral("/dev/serial/by-id/usb-Prolific_Technology_Inc._"
                                                        "USB-Serial_Controller_D_A9K3X2-if00-port0"),
                                         true, false}};
            });
            w.show();
            look(&w, QStringLiteral("port-settings"));
        }
        {
            PressureConverter w(m_main.get());
            w.show();
            look(&w, QStringLiteral("converter"));
        }
        {
            DownloadInfoDialog w(m_parts->archive.archive(), m_main->downloadList()->rows().last().id, m_main.get());
            w.show();
            look(&w, QStringLiteral("download-info"));
        }
        {
            AboutBox w(*m_icons, m_main.get());
            w.show();
            look(&w, QStringLiteral("about"));
        }
        {
            SplashScreen w(m_main.get());
            w.show();
            look(&w, QStringLiteral("splash"));
        }
        {
            // 数据库设定 telling why a server cannot be used.
            ArchiveSettings w(m_parts->settings.database(), m_parts->settings.fileName(), m_main.get());
            w.show();
            w.serverChoice()->setChecked(true);
            w.serverEdit()->setText(QStringLiteral("postgresql://yltx@127.0.0.1:1/archive"));
            QVERIFY(!w.testConnection());
            QVERIFY(!w.resultLabel()->text().isEmpty());
            settle();
            look(&w, QStringLiteral("archive-settings-error"));
        }
        {
            LoopbackPorts ports;
            ports.plug(kPort, [](LoopbackTransport &line) -> QObject * {
                sim::SimOptions o;
                o.quietLog = true;
                auto *g = new sim::GaugeSim(o);
                g->start(line, nullptr);
                return g;
            });
            DeviceLink link(nullptr, ports.create());
            QVERIFY(link.openPort(kPort));
            BlockDownload download(link, m_parts->archive.archive());
            DownloadDialog w(download, link, m_parts->dialogs, *m_icons, m_main.get());
            w.show();
            look(&w, QStringLiteral("download"));
        }
        QVERIFY2(reported(), "some windows do not fit (listed above)");
    }

    // The real-time window on a simulated signal-capable gauge: each page,
    // the trend before any reading, a single read, a recording and a hold
    // test running and ended. Neither the recording nor the hold test moves
    // the layout.
    void liveWindow()
    {
        LoopbackPorts ports;
        ports.plug(kPort, [](LoopbackTransport &line) -> QObject * {
            sim::SimOptions o;
            o.model = QStringLiteral("KV5100");
            o.signalGauge = true;
            o.quietLog = true;
            auto *g = new sim::GaugeSim(o);
            g->start(line, nullptr);
            return g;
        });
        DeviceLink link(nullptr, ports.create());
        Connection connection(link);
        QCOMPARE(connection.identify(kPort), Connection::Result::Connected);
        connection.decideKind();
        QCOMPARE(link.ask(protocol::kReadRange, QStringLiteral("ORAN")), DeviceLink::Answer::Replied);

        LiveWindow w(m_parts->settings, m_parts->archive, m_parts->dialogs, link, *m_icons, m_main.get());
        w.setLoggerSetup([](live::LiveLogger &l) { l.setReplyWaitMs(300); });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *pages = child<QTabWidget>(&w, QString::fromLatin1(Names::kPages));
        pages->setCurrentIndex(2);
        look(&w, QStringLiteral("live-trend-empty"));
        pages->setCurrentIndex(0);
        look(&w, QStringLiteral("live-settings"));

        child<QPushButton>(&w, QString::fromLatin1(Names::kReadOnce))->click();
        QTRY_COMPARE_WITH_TIMEOUT(w.trend().count(), qint64(1), 10000);
        pages->setCurrentIndex(1);
        look(&w, QStringLiteral("live-records"));

        // Continuous reading starts and stops: its button's new text moves nothing.
        QMap<QString, QRect> before = layoutSnapshot(&w);
        auto *continuous = child<QPushButton>(&w, QString::fromLatin1(Names::kContinuous));
        continuous->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.trend().count() >= 2, 10000);
        noteMoves(QStringLiteral("live, reading continuously:"), before, &w);
        continuous->click();
        QVERIFY(!w.logger());

        // Recording starts: the reading area keeps its shape.
        pages->setCurrentIndex(2);
        settle();
        before = layoutSnapshot(&w);
        {
            ModalDriver driver([](QWidget *d) { qobject_cast<QDialog *>(d)->accept(); });
            child<QCheckBox>(&w, QString::fromLatin1(Names::kRecordToArchive))->setChecked(true);
            QTRY_VERIFY_WITH_TIMEOUT(w.logger() && w.logger()->stored() >= 2, 20000);
        }
        QTRY_VERIFY(!child<QLabel>(&w, QString::fromLatin1(Names::kRecordStatus))->text().isEmpty());
        noteMoves(QStringLiteral("live, recording started:"), before, &w);
        look(&w, QStringLiteral("live-recording"));

        // A hold test starts, and ends with its verdict.
        before = layoutSnapshot(&w);
        child<QDoubleSpinBox>(&w, QString::fromLatin1(Names::kHoldMinutes))->setValue(0.05);
        child<QPushButton>(&w, QString::fromLatin1(Names::kHoldStart))->click();
        QVERIFY(w.holdTest().isRunning());
        auto *progress = child<QLabel>(&w, QString::fromLatin1(Names::kHoldProgress));
        QTRY_VERIFY(!progress->text().isEmpty());
        noteMoves(QStringLiteral("live, hold test started:"), before, &w);
        look(&w, QStringLiteral("live-hold-running"));
        before = layoutSnapshot(&w);
        QTRY_VERIFY_WITH_TIMEOUT(w.holdTest().state() == live::LiveHoldTest::State::Finished, 30000);
        noteMoves(QStringLiteral("live, hold test's verdict:"), before, &w);
        look(&w, QStringLiteral("live-hold-verdict"));
        // A figure and its unit stay on one line.
        const QString unit = w.holdTest().result().unit;
        const QStringList verdict = shownLines(child<QLabel>(&w, QString::fromLatin1(Names::kHoldOutcome)));
        QVERIFY(verdict.size() >= 3);
        for (const QString &line : verdict) {
            if (line == unit || line.startsWith(unit + u' ') || line.startsWith(unit + u','))
                m_found << QStringLiteral("live-hold-verdict: a line begins with the unit alone: \"%1\"").arg(line);
        }
        child<QCheckBox>(&w, QString::fromLatin1(Names::kRecordToArchive))->setChecked(false);
        QVERIFY(!w.logger());
        QVERIFY2(reported(), "some windows do not fit (listed above)");
    }

    // The several-gauges window on three simulated gauges: the tiles and
    // the combined trend with the difference line while watching, a group
    // recording, and a hold test across the gauges ended with its verdicts
    // (the second gauge leaks). Neither the recording nor the verdicts move
    // the layout.
    void multiLiveWindow()
    {
        QString error;
        const auto options = sim::SimGauges::parse(
            {"--gauges", "3", "--quiet", "--range", "0:100", "--gauge", "1", "--programme", "set 62.5; noise 0.05",
             "--gauge", "2", "--programme", "set 60; drift -30", "--gauge", "3", "--programme", "set 48.75"},
            &error);
        QVERIFY2(options, qPrintable(error));
        sim::SimGauges sims(*options);
        LoopbackPorts ports;
        QVERIFY(sims.plugInto(ports, {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyACM0"}, &error));
        GaugeBench bench;
        bench.setTransportFactory([&ports](QObject *p) { return ports.create(p); });
        bench.setPortLister([] { return QList<PortEntry>{}; });
        bench.setGauges({{"/dev/ttyUSB0", {}}, {"/dev/ttyUSB1", {}}, {"/dev/ttyACM0", {}}});
        QSignalSpy settled(&bench, &GaugeBench::settled);
        bench.connectAll();
        QVERIFY(settled.wait(20000) || !settled.isEmpty());
        QCOMPARE(bench.connected().size(), 3);

        MultiLiveWindow w(m_parts->settings, m_parts->archive, m_parts->dialogs, bench, *m_icons, m_main.get());
        w.setLoggerSetup([](live::LiveLogger &l) { l.setReplyWaitMs(300); });
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const auto named = [](const char *name) { return QString::fromLatin1(name); };
        child<QCheckBox>(&w, named(MultiLiveNames::kDifference))->setChecked(true);
        child<QComboBox>(&w, named(MultiLiveNames::kDifferenceB))->setCurrentIndex(2);
        QTRY_VERIFY_WITH_TIMEOUT(w.tile(0)->trend().count() >= 4 && w.tile(1)->trend().count() >= 4 &&
                                     w.tile(2)->trend().count() >= 4 && w.difference().count() >= 4,
                                 30000);
        look(&w, QStringLiteral("multi-live"));

        QMap<QString, QRect> before = layoutSnapshot(&w);
        {
            ModalDriver driver([](QWidget *d) { qobject_cast<QDialog *>(d)->accept(); });
            child<QPushButton>(&w, named(MultiLiveNames::kRecord))->click();
        }
        QVERIFY(w.recording() && w.recording()->isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(w.recording()->logger(0).stored() >= 2 && w.recording()->logger(1).stored() >= 2 &&
                                     w.recording()->logger(2).stored() >= 2,
                                 20000);
        noteMoves(QStringLiteral("multi-live, recording started:"), before, &w);
        look(&w, QStringLiteral("multi-live-recording"));

        child<QDoubleSpinBox>(&w, named(MultiLiveNames::kHoldMinutes))->setValue(0.05);
        child<QPushButton>(&w, named(MultiLiveNames::kHoldStart))->click();
        QVERIFY(w.holdTest() && w.holdTest()->isRunning());
        before = layoutSnapshot(&w);
        QTRY_VERIFY_WITH_TIMEOUT(!w.holdTest()->isRunning(), 30000);
        noteMoves(QStringLiteral("multi-live, hold test's verdicts:"), before, &w);
        look(&w, QStringLiteral("multi-live-hold-verdict"));
        QSignalSpy ended(w.recording(), &live::GroupRecording::ended);
        child<QPushButton>(&w, named(MultiLiveNames::kRecord))->click();
        QVERIFY(ended.size() == 1 || ended.wait(15000));
        w.close();
        QVERIFY2(reported(), "some windows do not fit (listed above)");
    }

    // The 仪表 panel with three gauges after 联机 (two answering, one
    // silent), with the analysis open beside it; 添加仪表 telling why a
    // port cannot be added; 下载数据 of the gauges connected, ended.
    void gaugePanel()
    {
        LoopbackPorts ports;
        QList<sim::SimOptions> options(3);
        for (sim::SimOptions &o : options)
            o.quietLog = true;
        options[0].model = QStringLiteral("KV3640");
        options[1].silent = true;
        options[2].model = QStringLiteral("KV5100");
        options[2].signalGauge = true;
        options[2].battery = QStringLiteral("3.1V");
        sim::SimGauges gauges(options);
        const QStringList names{kPort, QStringLiteral("/dev/ttyUSB1"), QStringLiteral("/dev/rfcomm0")};
        QString error;
        QVERIFY2(gauges.plugInto(ports, names, &error), qPrintable(error));
        GaugeBench &bench = m_main->gaugeBench();
        bench.setTransportFactory([&ports](QObject *parent) { return ports.create(parent); });
        const QList<GaugeEntry> listed = m_parts->settings.gauges();
        QVERIFY(m_parts->settings.writeGauges({{PortSetting::ofDevice(names[0]), QStringLiteral("A9K3X2")},
                                               {PortSetting::ofDevice(names[1]), {}},
                                               {PortSetting::ofDevice(names[2]), {}}}));
        QCOMPARE(bench.count(), 3);
        {
            ModalDriver driver([](QWidget *d) {
                if (auto *box = qobject_cast<QMessageBox *>(d))
                    box->accept();
            });
            child<QPushButton>(m_main.get(), QStringLiteral("RzBitBtn1"))->click();
        }
        QCOMPARE(bench.connected(), (QList<qsizetype>{0, 2}));
        look(m_main.get(), QStringLiteral("main-gauges"));
        child<QPushButton>(m_main.get(), QStringLiteral("RzBitBtn8"))->click();
        look(m_main.get(), QStringLiteral("main-gauges-analysis"));
        child<QPushButton>(m_main.get(), QStringLiteral("Button1"))->click();
        {
            GaugeAddDialog w(
                m_parts->settings.gauges(),
                {{QStringLiteral("/dev/ttyUSB3"), QStringLiteral("USB-Serial Controller D"), {}, {}, {}, true, false}},
                m_main.get());
            w.show();
            look(&w, QStringLiteral("gauge-add"));
            w.portBox()->setEditText(QStringLiteral("/dev/ttyUSB1"));
            w.okButton()->click();
            QVERIFY(w.problemLabel()->isVisible());
            look(&w, QStringLiteral("gauge-add-refused"));
        }
        {
            GaugeDownloads downloads(bench, m_parts->archive.archive());
            GaugeDownloadsDialog w(downloads, bench, m_main.get());
            w.show();
            look(&w, QStringLiteral("gauge-downloads-waiting"));
            QVERIFY(downloads.start());
            QTRY_VERIFY_WITH_TIMEOUT(w.finished(), 30000);
            look(&w, QStringLiteral("gauge-downloads"));
        }
        bench.disconnectAll();
        QVERIFY(m_parts->settings.writeGauges(listed));
        QVERIFY2(reported(), "some windows do not fit (listed above)");
    }

    void cleanupTestCase()
    {
        if (m_main)
            m_main->close();
        m_main.reset();
    }
};

// The walks, each in a process of its own on its screen and scale.
class TstWindowWalk : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void walk_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<QString>("language");
        for (const char *language : {"zh", "en"}) {
            const QString l = QLatin1String(language);
            QTest::addRow("1366x768 at 100%%, %s", language) << 1366 << 768 << QStringLiteral("1") << l;
            QTest::addRow("1920x1080 at 125%%, %s", language) << 1920 << 1080 << QStringLiteral("1.25") << l;
            QTest::addRow("1920x1080 at 150%%, %s", language) << 1920 << 1080 << QStringLiteral("1.5") << l;
        }
    }
    void walk()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, scale);
        QFETCH(QString, language);
        const QString tag = QStringLiteral("%1x%2-%3-%4")
                                .arg(width)
                                .arg(height)
                                .arg(int(std::lround(scale.toDouble() * 100)))
                                .arg(language);
        // The offscreen platform's screen, as a file it reads at start.
        const QJsonObject screen{{QStringLiteral("name"), QStringLiteral("walk")},
                                 {QStringLiteral("x"), 0},
                                 {QStringLiteral("y"), 0},
                                 {QStringLiteral("width"), width},
                                 {QStringLiteral("height"), height},
                                 {QStringLiteral("logicalDpi"), 96},
                                 {QStringLiteral("logicalBaseDpi"), 96},
                                 {QStringLiteral("dpr"), 1}};
        const QString config = m_dir.filePath(tag + QStringLiteral(".json"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("screens"), QJsonArray{screen}}}).toJson());
        file.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        env.insert(QString::fromLatin1(kWalkLanguage), language);
        env.insert(QString::fromLatin1(kWalkShots), QStringLiteral(YLTX_BINARY_DIR "/window-walk/") + tag);
        QProcess walk;
        walk.setProcessEnvironment(env);
        walk.setProcessChannelMode(QProcess::MergedChannels);
        walk.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(walk.waitForStarted());
        QVERIFY2(walk.waitForFinished(300000), "the walk did not end within five minutes");
        const QString output = QString::fromUtf8(walk.readAll());
        const bool passed = walk.exitStatus() == QProcess::NormalExit && walk.exitCode() == 0;
        // The walk's own report, whole, when it found something.
        if (!passed)
            std::fputs(qPrintable(output), stdout);
        QVERIFY2(passed, qPrintable(QStringLiteral("the walk on %1 found windows that do not fit (above)").arg(tag)));
    }
};

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(kWalkLanguage)) {
        QApplication app(argc, argv);
        WindowWalk walk;
        return QTest::qExec(&walk, argc, argv);
    }
    QCoreApplication app(argc, argv);
    TstWindowWalk walks;
    return QTest::qExec(&walks, argc, argv);
}

#include "tst_windowwalk.moc"
