// The several-gauges window on the offscreen platform with three simulated
// gauges on in-process ports and a real archive file: a tile per gauge with
// its reading in its unit and in the common one, the combined trend's lines
// and the difference A − B; a group recorded through the window; one
// gauge's cable pulled while the others go on; a hold test where one gauge
// leaks, its verdict on the tiles and in the group's report read back.
#include "windows/MultiLiveNames.h"
#include "windows/MultiLiveTile.h"
#include "windows/MultiLiveWindow.h"

#include "archive/Archive.h"
#include "convert/PressureFactors.h"
#include "device/GaugeBench.h"
#include "device/LoopbackPorts.h"
#include "device/Reconnector.h"
#include "sim/SimGauges.h"
#include "ui/AppIcons.h"

#include "../testseed.h"
#include "../ui/appparts.h"
#include "../windowtest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

using namespace yltx;
using namespace yltx::test;
using Names = yltx::MultiLiveNames;

namespace {

// Three (or n) simulated gauges on ports g1.., connected by a bench, an
// archive file and the window on them.
struct Rig
{
    QTemporaryDir dir;
    LoopbackPorts ports;
    std::unique_ptr<sim::SimGauges> sims;
    GaugeBench bench;
    AppIcons icons;
    AppParts parts;
    std::unique_ptr<MultiLiveWindow> w;

    // before: what happens to the gauges before the bench connects them.
    bool start(const QStringList &simArgs, int n = 3, const std::function<void(sim::SimGauges &)> &before = {})
    {
        QString error;
        const auto options = sim::SimGauges::parse(
            QStringList{"--gauges", QString::number(n), "--quiet", "--seed", QString::number(testSeed())} + simArgs,
            &error);
        if (!options) {
            qWarning().noquote() << error;
            return false;
        }
        sims = std::make_unique<sim::SimGauges>(*options);
        QStringList names;
        QList<GaugeBench::Gauge> gauges;
        for (int i = 1; i <= n; ++i) {
            names << QStringLiteral("g%1").arg(i);
            gauges.append({names.last(), {}});
        }
        const QString db = dir.filePath(QStringLiteral("bb.db"));
        if (!sims->plugInto(ports, names, &error) || !Archive::createEmpty(db) ||
            !parts.archive.archive().open(db, &error)) {
            qWarning().noquote() << error;
            return false;
        }
        if (before)
            before(*sims);
        bench.setTransportFactory([this](QObject *p) { return ports.create(p); });
        bench.setPortLister([] { return QList<PortEntry>{}; });
        bench.setDeadlineMs(1000);
        bench.setGauges(gauges);
        QSignalSpy settled(&bench, &GaugeBench::settled);
        bench.connectAll();
        if (!settled.wait(20000) && settled.isEmpty())
            return false;
        w = std::make_unique<MultiLiveWindow>(parts.settings, parts.archive, parts.dialogs, bench, icons);
        w->setLoggerSetup([](live::LiveLogger &l) {
            l.setReplyWaitMs(300);
            l.reconnector().setRetryMs(100);
        });
        w->setRecordingSetup([](live::GroupRecording &r) {
            r.setRetryMs(100);
            r.setReplyWaitMs(300);
        });
        w->show();
        return true;
    }

    template <typename T> T *find(const char *name) const { return w->findChild<T *>(QString::fromLatin1(name)); }
    Archive &archive() { return parts.archive.archive(); }

    // Starts a group recording through the window: the interval, then the
    // details asked for.
    void record(int intervalMs)
    {
        auto *interval = find<QComboBox>(Names::kInterval);
        interval->setCurrentIndex(interval->findData(intervalMs));
        QStringList asked;
        ModalDriver driver([&asked](QWidget *d) {
            asked << d->objectName();
            d->findChild<QLineEdit *>(Names::kGroupName)->setText(QStringLiteral("管线试压 K12–K14"));
            d->findChild<QLineEdit *>(Names::kSite)->setText(QStringLiteral("K12"));
            d->findChild<QLineEdit *>(Names::kOperator)->setText(QStringLiteral("张工"));
            d->findChild<QLineEdit *>(Names::kNote)->setText(QStringLiteral("三表"));
            qobject_cast<QDialog *>(d)->accept();
        });
        find<QPushButton>(Names::kRecord)->click();
        QCOMPARE(asked, QStringList{Names::kRecordDetails});
    }

    // Stops the running group recording with the window's button.
    bool stopRecording()
    {
        QSignalSpy ended(w->recording(), &live::GroupRecording::ended);
        find<QPushButton>(Names::kRecord)->click();
        return ended.size() == 1 || ended.wait(15000);
    }

    // The count a tile shows ("已存 12 条"); -1 when it shows none.
    static qint64 shownCount(const MultiLiveTile *tile)
    {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\d+)")).match(tile->storedText());
        return m.hasMatch() ? m.captured(1).toLongLong() : -1;
    }
};

// The first number in a text ("= 0.11100 MPa").
double numberIn(const QString &text)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("-?\\d+(\\.\\d+)?")).match(text);
    return m.hasMatch() ? m.captured(0).toDouble() : std::nan("");
}

// What a line's points are worth, each point's low and high alike.
bool allPointsAre(const QList<live::TrendPoint> &points, double expected, QString *what)
{
    for (const live::TrendPoint &p : points) {
        if (std::abs(p.lo - expected) > 1e-9 * std::abs(expected) + 1e-12 ||
            std::abs(p.hi - expected) > 1e-9 * std::abs(expected) + 1e-12) {
            *what = QStringLiteral("%1..%2, expected %3").arg(p.lo, 0, 'g', 12).arg(p.hi, 0, 'g', 12).arg(expected);
            return false;
        }
    }
    *what = QStringLiteral("%1 points").arg(points.size());
    return !points.isEmpty();
}

// The value a drawn point's height stands for on the given axis.
double valueAtY(const TrendChart &chart, const ValueAxisTicks &axis, double y)
{
    const QRectF plot = chart.plotArea();
    return axis.min + (plot.bottom() - y) / plot.height() * (axis.max - axis.min);
}

QString pdfText(const QString &pdf)
{
    const CliRun r = runProgram(QStringLiteral("/usr/bin/pdftotext"), {pdf, QStringLiteral("-")}, 120000);
    return r.code == 0 ? QString(r.out).remove(QRegularExpression(QStringLiteral("\\s+"))) : QString();
}

HoldCriterion kpa(double value)
{
    HoldCriterion c;
    c.value = value;
    c.unit = pressureUnitBySymbol(QStringLiteral("kPa"));
    return c;
}

} // namespace

Q_DECLARE_METATYPE(QList<qsizetype>)

class TstMultiLiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A tile per gauge with its own reading, shown in the common unit as
    // chosen; the combined trend holds a line per gauge at its value in the
    // common unit, drawn at that height; the difference A − B is the two
    // gauges' readings subtracted, in its own unit, on the right axis.
    void tilesCombinedTrendAndDifference_data()
    {
        QTest::addColumn<QString>("common");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QString>("differenceUnit");
        QTest::newRow("MPa, 3 - 1 in bar") << "MPa" << 2 << 0 << "bar";
        QTest::newRow("psi, 1 - 2 in kPa") << "psi" << 0 << 1 << "kPa";
        QTest::newRow("mmHg, 2 - 3 in inH2O") << "mmHg" << 1 << 2 << "inH2O";
    }
    void tilesCombinedTrendAndDifference()
    {
        QFETCH(QString, common);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QString, differenceUnit);
        const double kpaOf[] = {11.1, 22.2, 33.3};
        Rig rig;
        QVERIFY(rig.start({"--range", "0:100", "--gauge", "1", "--programme", "set 11.1", "--gauge", "2", "--programme",
                           "set 22.2", "--gauge", "3", "--programme", "set 33.3"}));
        QCOMPARE(rig.w->tileCount(), 3);
        const int commonUnit = pressureUnitBySymbol(common);
        const int diffUnit = pressureUnitBySymbol(differenceUnit);
        auto *commonBox = rig.find<QComboBox>(Names::kCommonUnit);
        commonBox->setCurrentIndex(commonBox->findData(commonUnit));
        auto *diffBox = rig.find<QComboBox>(Names::kDifferenceUnit);
        diffBox->setCurrentIndex(diffBox->findData(diffUnit));
        rig.find<QComboBox>(Names::kDifferenceA)->setCurrentIndex(a);
        rig.find<QComboBox>(Names::kDifferenceB)->setCurrentIndex(b);
        rig.find<QCheckBox>(Names::kDifference)->setChecked(true);
        // Every gauge read on its own schedule, the difference from the two.
        QTRY_VERIFY_WITH_TIMEOUT(rig.w->tile(0)->trend().count() >= 3 && rig.w->tile(1)->trend().count() >= 3 &&
                                     rig.w->tile(2)->trend().count() >= 3 && rig.w->difference().count() >= 3,
                                 30000);
        for (qsizetype g = 0; g < 3; ++g) {
            const MultiLiveTile *tile = rig.w->tile(g);
            QVERIFY(rig.w->watcher(g));
            QCOMPARE(tile->stateText(), GaugeBench::stateText(GaugeBench::State::Connected));
            QVERIFY2(tile->readingText().endsWith(QStringLiteral(" kPa")), qPrintable(tile->readingText()));
            QCOMPARE(numberIn(tile->readingText()), kpaOf[g]);
            // In the common unit, to the digits the reading's own justify.
            const double inCommon = kpaOf[g] * pascalsPerUnit(kUnitKpa) / pascalsPerUnit(commonUnit);
            QVERIFY2(tile->commonText().endsWith(u' ' + common), qPrintable(tile->commonText()));
            QVERIFY2(std::abs(numberIn(tile->commonText()) - inCommon) <= 0.001 * inCommon,
                     qPrintable(tile->commonText()));
            QVERIFY(!tile->trendChart()->pressurePieces().isEmpty());
        }
        // Give the chart a size of its own, and draw what the window holds now.
        rig.w->resize(1300, 740);
        QTRY_VERIFY(rig.w->combinedChart()->width() > 300);
        const qint64 before = rig.w->difference().count();
        QTRY_VERIFY_WITH_TIMEOUT(rig.w->difference().count() > before, 10000);
        const QList<TrendChart::Line> lines = rig.w->combinedLines();
        QCOMPARE(lines.size(), 4);
        QCOMPARE(rig.w->lineGauges(), (QList<qsizetype>{0, 1, 2}));
        const TrendChart &chart = *rig.w->combinedChart();
        QCOMPARE(chart.lineCount(), 4);
        QString what;
        for (qsizetype g = 0; g < 3; ++g) {
            const double inCommon = kpaOf[g] * pascalsPerUnit(kUnitKpa) / pascalsPerUnit(commonUnit);
            QVERIFY2(!lines[g].rightAxis && allPointsAre(lines[g].points, inCommon, &what), qPrintable(what));
            // Drawn at the height of its value on the pressure axis.
            const QList<QPolygonF> pieces = chart.linePieces(g);
            QVERIFY(!pieces.isEmpty());
            const double drawn = valueAtY(chart, chart.pressureAxis(), pieces.first().first().y());
            QVERIFY2(std::abs(drawn - inCommon) <= 0.01 * (chart.pressureAxis().max - chart.pressureAxis().min),
                     qPrintable(QString::number(drawn)));
        }
        const double difference = (kpaOf[a] - kpaOf[b]) * pascalsPerUnit(kUnitKpa) / pascalsPerUnit(diffUnit);
        QVERIFY2(lines[3].rightAxis && allPointsAre(lines[3].points, difference, &what), qPrintable(what));
        QVERIFY(chart.showsSignal());
        const double drawnDifference = valueAtY(chart, chart.signalAxis(), chart.linePieces(3).first().first().y());
        QVERIFY2(std::abs(drawnDifference - difference) <= 0.01 * (chart.signalAxis().max - chart.signalAxis().min),
                 qPrintable(QString::number(drawnDifference)));
        bool titled = false;
        for (const TrendChart::Label &l : chart.labels())
            titled = titled || (l.kind == TrendChart::Label::Kind::SignalTitle && l.text.contains(differenceUnit));
        QVERIFY(titled);

        // Without the difference, only the gauges' lines.
        rig.find<QCheckBox>(Names::kDifference)->setChecked(false);
        QCOMPARE(rig.w->combinedLines().size(), 3);
        QVERIFY(!rig.w->combinedChart()->showsSignal());
    }

    // A gauge whose cable is out when the bench connects: its tile says so
    // and nothing waits for it, the others are read; plugged in and
    // connected while the window is open, it is read too.
    void gaugeMissingAtTheStart()
    {
        Rig rig;
        QVERIFY(
            rig.start({"--range", "0:100", "--programme", "set 50"}, 3, [](sim::SimGauges &sims) { sims.pull(2); }));
        QCOMPARE(rig.bench.connected(), (QList<qsizetype>{0, 1}));
        QCOMPARE(rig.w->tile(2)->stateText(), GaugeBench::stateText(rig.bench.state(2)));
        QVERIFY(rig.bench.state(2) != GaugeBench::State::Connected);
        QVERIFY(!rig.w->watcher(2));
        QTRY_VERIFY_WITH_TIMEOUT(rig.w->tile(0)->trend().count() >= 2 && rig.w->tile(1)->trend().count() >= 2, 30000);
        QVERIFY(rig.w->tile(2)->trend().isEmpty());

        rig.sims->plugBack(2);
        rig.bench.connectGauge(2);
        QTRY_COMPARE_WITH_TIMEOUT(rig.w->tile(2)->stateText(), GaugeBench::stateText(GaugeBench::State::Connected),
                                  20000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.w->tile(2)->trend().count() >= 2, 30000);
        QCOMPARE(numberIn(rig.w->tile(2)->readingText()), 50.0);
        QCOMPARE(rig.w->lineGauges(), (QList<qsizetype>{0, 1, 2}));
    }

    // A group recorded through the window: each tile counts what its
    // gauge's schedule stored; stopped, the archive holds one download per
    // gauge under the group with the details asked for, exactly the counts
    // shown, each its own gauge's value, inside the group's span; then each
    // gauge is watched again.
    void groupRecordedThroughTheWindow()
    {
        const double kpaOf[] = {11.1, 22.2, 33.3};
        Rig rig;
        QVERIFY(rig.start({"--range", "0:100", "--gauge", "1", "--programme", "set 11.1", "--gauge", "2", "--programme",
                           "set 22.2", "--gauge", "3", "--programme", "set 33.3"}));
        rig.record(600);
        live::GroupRecording *rec = rig.w->recording();
        QVERIFY(rec && rec->isRunning());
        QCOMPARE(rec->memberCount(), 3);
        // The group's schedules read the gauges now, not the window's.
        for (qsizetype g = 0; g < 3; ++g)
            QVERIFY(!rig.w->watcher(g));
        QTRY_VERIFY_WITH_TIMEOUT(
            rec->logger(0).stored() >= 4 && rec->logger(1).stored() >= 4 && rec->logger(2).stored() >= 4, 30000);
        QVERIFY(rig.stopRecording());
        QList<qint64> shown;
        for (qsizetype g = 0; g < 3; ++g)
            shown << Rig::shownCount(rig.w->tile(g));

        DownloadGroup group;
        QVERIFY(rig.archive().group(rec->groupId(), &group));
        QCOMPARE(group.name, QStringLiteral("管线试压 K12–K14"));
        QCOMPARE(group.notes.site, QStringLiteral("K12"));
        QCOMPARE(group.notes.operatorName, QStringLiteral("张工"));
        QCOMPARE(group.notes.note, QStringLiteral("三表"));
        QVERIFY(group.ended.isValid() && group.started <= group.ended);
        QCOMPARE(group.members.size(), 3);
        const QString status = rig.find<QLabel>(Names::kRecordStatus)->text();
        for (qsizetype m = 0; m < 3; ++m) {
            QCOMPARE(group.members[m].seq, int(m));
            const qint64 id = group.members[m].downloadId;
            const QList<Reading> rows = rig.archive().readings(id);
            QVERIFY(rows.size() >= 4);
            QCOMPARE(qint64(rows.size()), shown[m]);
            QCOMPARE(qint64(rows.size()), rec->outcomes()[m].stored);
            QVERIFY2(status.contains(QStringLiteral("仪表 %1：%2 条读数").arg(m + 1).arg(rows.size())),
                     qPrintable(status));
            DownloadDetails d;
            QVERIFY(rig.archive().details(id, &d));
            QCOMPARE(d.source.kind, DownloadKind::Live);
            QCOMPARE(d.source.port, QStringLiteral("g%1").arg(m + 1));
            QCOMPARE(d.notes.site, QStringLiteral("K12"));
            QCOMPARE(d.readings, qint64(rows.size()));
            for (const Reading &r : rows)
                QCOMPARE(r.pressure, kpaOf[m]);
            QCOMPARE(d.firstReading, rows.first().time);
            QCOMPARE(d.lastReading, rows.last().time);
            QVERIFY(d.firstReading >= group.started.addSecs(-1) && d.lastReading <= group.ended.addSecs(1));
            // At the interval asked for: no more readings than its time holds ticks.
            QVERIFY(rows.first().time.msecsTo(rows.last().time) >= (rows.size() - 1) * 600 - 300);
        }
        QCOMPARE(rig.find<QPushButton>(Names::kRecord)->text(), QStringLiteral("开始记录"));
        for (qsizetype g = 0; g < 3; ++g)
            QVERIFY(rig.w->watcher(g));
    }

    // The window closed, or dropped, while its group records: the
    // recording ends with it, every member's end and the group's stored.
    void closedWhileRecording_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("closed") << true;
        QTest::newRow("dropped") << false;
    }
    void closedWhileRecording()
    {
        QFETCH(bool, closed);
        Rig rig;
        QVERIFY(rig.start({"--range", "0:100", "--programme", "set 50"}, 2));
        rig.record(600);
        live::GroupRecording *rec = rig.w->recording();
        QTRY_VERIFY_WITH_TIMEOUT(rec->logger(0).stored() >= 2 && rec->logger(1).stored() >= 2, 30000);
        const qint64 group = rec->groupId();
        if (closed) {
            rig.w->close();
            QVERIFY(!rec->isRunning());
        }
        rig.w.reset();
        DownloadGroup g;
        QVERIFY(rig.archive().group(group, &g));
        QVERIFY(g.ended.isValid());
        QCOMPARE(g.members.size(), 2);
        for (const GroupMember &m : g.members) {
            DownloadDetails d;
            QVERIFY(rig.archive().details(m.downloadId, &d));
            QVERIFY(d.source.ended.isValid());
            QCOMPARE(d.readings, qint64(rig.archive().readings(m.downloadId).size()));
            QVERIFY(d.readings >= 2);
        }
    }

    // One gauge's cable pulled mid-recording: its tile says it is being
    // got back while the other tiles' counts go on; plugged back, it is
    // connected again and counts again.
    void pulledGaugeReconnects()
    {
        Rig rig;
        QVERIFY(rig.start({"--range", "0:100", "--programme", "set 50"}));
        rig.record(600);
        live::GroupRecording *rec = rig.w->recording();
        QVERIFY(rec);
        QTRY_VERIFY_WITH_TIMEOUT(Rig::shownCount(rig.w->tile(1)) >= 3, 30000);
        rig.sims->pull(1);
        const QString reconnecting = GaugeBench::stateText(GaugeBench::State::Reconnecting);
        QTRY_COMPARE_WITH_TIMEOUT(rig.w->tile(1)->stateText(), reconnecting, 15000);
        const qint64 pulledAt = Rig::shownCount(rig.w->tile(1));
        const qint64 first = Rig::shownCount(rig.w->tile(0));
        const qint64 third = Rig::shownCount(rig.w->tile(2));
        QTRY_VERIFY_WITH_TIMEOUT(
            Rig::shownCount(rig.w->tile(0)) >= first + 5 && Rig::shownCount(rig.w->tile(2)) >= third + 5, 30000);
        QCOMPARE(rig.w->tile(1)->stateText(), reconnecting);
        QCOMPARE(Rig::shownCount(rig.w->tile(1)), pulledAt);
        for (const qsizetype g : {0, 2})
            QCOMPARE(rig.w->tile(g)->stateText(), GaugeBench::stateText(GaugeBench::State::Connected));

        rig.sims->plugBack(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.w->tile(1)->stateText(), GaugeBench::stateText(GaugeBench::State::Connected),
                                  30000);
        QTRY_VERIFY_WITH_TIMEOUT(Rig::shownCount(rig.w->tile(1)) >= pulledAt + 3, 30000);
        QVERIFY(rig.stopRecording());
        QCOMPARE(qint64(rig.archive().readings(rec->recording(1).downloadId()).size()),
                 Rig::shownCount(rig.w->tile(1)));
    }

    // A hold test across the group where the second gauge leaks: with one
    // criterion for all the group fails naming it, its tile says 不合格 and
    // the others' 合格; with its own looser criterion the group passes. The
    // group's report says the same, read back from the PDF.
    void holdTestWhereOneGaugeLeaks_data()
    {
        QTest::addColumn<bool>("eachOwn");
        QTest::addColumn<QList<qsizetype>>("failing");
        QTest::newRow("one criterion for all") << false << QList<qsizetype>{1};
        QTest::newRow("each its own") << true << QList<qsizetype>{};
    }
    void holdTestWhereOneGaugeLeaks()
    {
        QFETCH(bool, eachOwn);
        QFETCH(QList<qsizetype>, failing);
        Rig rig;
        // 60 kPa a minute: about 6 kPa over the test's 6 seconds.
        QVERIFY(rig.start(
            {"--range", "0:100", "--programme", "set 50", "--gauge", "2", "--programme", "set 50; drift -60"}));
        rig.record(600);
        live::GroupRecording *rec = rig.w->recording();
        QTRY_VERIFY_WITH_TIMEOUT(
            rec->logger(0).stored() >= 2 && rec->logger(1).stored() >= 2 && rec->logger(2).stored() >= 2, 30000);
        auto *tabs = rig.find<QTabWidget>(Names::kCriteria);
        rig.find<QCheckBox>(Names::kEachOwn)->setChecked(eachOwn);
        const auto setCriterion = [&](int tab, const HoldCriterion &c) {
            QWidget *page = tabs->widget(tab);
            QVERIFY(tabs->isTabEnabled(tab));
            page->findChild<QComboBox *>(QStringLiteral("holdKind"))->setCurrentIndex(0);
            page->findChild<QComboBox *>(QStringLiteral("holdUnit"))->setCurrentText(pressureSymbol(c.unit));
            page->findChild<QDoubleSpinBox *>(QStringLiteral("holdValue"))->setValue(c.value);
        };
        if (eachOwn) {
            QVERIFY(!tabs->isTabEnabled(0));
            setCriterion(1, kpa(0.5));
            setCriterion(2, kpa(50));
            setCriterion(3, kpa(0.5));
        } else {
            setCriterion(0, kpa(0.5));
        }
        rig.find<QDoubleSpinBox>(Names::kHoldMinutes)->setValue(0.1);
        QPushButton *start = rig.find<QPushButton>(Names::kHoldStart);
        QVERIFY(start->isEnabled());
        QVERIFY(!rig.find<QPushButton>(Names::kReportPdf)->isEnabled());
        start->click();
        live::GroupHoldTest *test = rig.w->holdTest();
        QVERIFY(test && test->isRunning());
        QSignalSpy finished(test, &live::GroupHoldTest::finished);
        QVERIFY(finished.wait(60000) || finished.size() == 1);
        QCOMPARE(test->failing(), failing);

        for (qsizetype g = 0; g < 3; ++g) {
            const QString verdict = rig.w->tile(g)->verdictText();
            const bool fails = failing.contains(g);
            QVERIFY2(verdict.contains(fails ? QStringLiteral("不合格") : QStringLiteral("合格")), qPrintable(verdict));
            QVERIFY2(fails || !verdict.contains(QStringLiteral("不合格")), qPrintable(verdict));
        }
        const QString groupVerdict = rig.find<QLabel>(Names::kGroupVerdict)->text();
        QVERIFY2(groupVerdict.contains(test->summary().toHtmlEscaped()), qPrintable(groupVerdict));
        QCOMPARE(groupVerdict.contains(QStringLiteral("仪表 2（g2）")), !failing.isEmpty());
        QVERIFY(rig.find<QPushButton>(Names::kReportPdf)->isEnabled());
        QVERIFY(rig.find<QPushButton>(Names::kReportPrint)->isEnabled());
        QVERIFY(rig.stopRecording());

        const QString pdf = rig.dir.filePath(QStringLiteral("group.pdf"));
        QString error;
        QVERIFY2(rig.w->writeReport(pdf, &error), qPrintable(error));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("多表测试报告")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("管线试压K12–K14")));
        for (qsizetype g = 0; g < 3; ++g)
            QVERIFY2(text.contains(QStringLiteral("仪表%1（g%1）").arg(g + 1)), qPrintable(text.left(2000)));
        // The overall verdict at the end, after every gauge's section.
        const qsizetype overall = text.lastIndexOf(QStringLiteral("总结论"));
        QVERIFY(overall > text.lastIndexOf(QStringLiteral("仪表3（g3）")));
        const QString tail = text.mid(overall);
        if (failing.isEmpty()) {
            QVERIFY2(tail.contains(QStringLiteral("全部合格")) && !tail.contains(QStringLiteral("不合格")),
                     qPrintable(tail));
        } else {
            QVERIFY2(tail.contains(QStringLiteral("不合格")) && tail.contains(QStringLiteral("仪表2（g2）")) &&
                         !tail.contains(QStringLiteral("仪表1（g1）")) && !tail.contains(QStringLiteral("仪表3（g3）")),
                     qPrintable(tail));
        }
        // Each gauge's section (its details, figures, hold test and chart)
        // holds its own verdict: 不合格 only in a failing gauge's.
        QList<qsizetype> sections;
        for (qsizetype at = text.indexOf(QStringLiteral("仪表型号")); at >= 0;
             at = text.indexOf(QStringLiteral("仪表型号"), at + 1))
            sections << at;
        QCOMPARE(sections.size(), 3);
        sections << overall;
        for (qsizetype g = 0; g < 3; ++g) {
            const QString section = text.mid(sections[g], sections[g + 1] - sections[g]);
            QCOMPARE(section.contains(QStringLiteral("不合格")), failing.contains(g));
            // Its hold test's table: its verdict and its own drop.
            const HoldResult &r = test->member(g).result();
            const QString verdictRow = QStringLiteral("结论%1判据").arg(r.verdictText());
            const QString dropRow = QStringLiteral("压降%1kPa").arg(holdFigureTexts(r).drop);
            QVERIFY2(section.contains(verdictRow) && section.contains(dropRow),
                     qPrintable(verdictRow + u' ' + dropRow + u'\n' + section));
        }
    }
};

QTEST_MAIN(TstMultiLiveWindow)
#include "tst_multilivewindow.moc"
