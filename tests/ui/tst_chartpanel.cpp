// The analysis panel on the offscreen platform: zooming, the crosshair
// readout, the difference between two points, a selected span with its
// statistics and hold test, the presets in the INI file, a large download
// drawn through decimation, and wall-clock times across daylight saving.
#include "../testutil.h"
#include "../windowfit.h"

#include "analysis/Decimate.h"
#include "analysis/Statistics.h"
#include "archive/WallClock.h"
#include "base/Language.h"
#include "config/IniFile.h"
#include "ui/AnalysisChartView.h"
#include "ui/ChartPanel.h"
#include "ui/HoldCriterionInputs.h"

#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <cmath>

using namespace yltx;

namespace {

const QDateTime kStart(QDate(2024, 5, 1), QTime(8, 0));

double ms(int minute, int second = 0)
{
    return double(QDateTime(kStart.date(), kStart.time(), Qt::UTC).toMSecsSinceEpoch()) + minute * 60000.0 +
           second * 1000.0;
}

// One reading a minute for an hour: pressure 100 + 0.5 per minute with a
// spike to 150 at minute 30, temperature 20 + 0.1 per minute.
QList<Reading> hourOfReadings()
{
    QList<Reading> rows;
    for (int i = 0; i < 60; ++i) {
        Reading r;
        r.time = kStart.addSecs(60 * i);
        r.pressure = i == 30 ? 150 : 100 + 0.5 * i;
        r.unit = QStringLiteral("kPa");
        r.temperature = QString::number(20 + 0.1 * i, 'f', 1);
        rows << r;
    }
    return rows;
}

// A shown panel with the readings.
struct Shown
{
    ChartPanel panel;
    AnalysisChartView *view = nullptr;
    explicit Shown(const QList<Reading> &rows)
    {
        panel.resize(1300, 700);
        panel.show();
        view = panel.chartView();
        panel.setReadings(rows);
        QApplication::processEvents();
        panel.setReadings(rows); // once laid out at its size
    }
    QPoint at(double t) const
    {
        const QPointF p = view->viewPosOf(t);
        return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
    }
    void drag(Qt::MouseButton button, double t0, double t1, Qt::KeyboardModifiers mods = {})
    {
        QWidget *vp = view->viewport();
        QTest::mousePress(vp, button, mods, at(t0));
        QMouseEvent move(QEvent::MouseMove, at(t1), vp->mapToGlobal(at(t1)), Qt::NoButton, button, mods);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, button, mods, at(t1));
    }
};

} // namespace

class TstChartPanel : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Drag a rectangle to zoom; the statistics of the span shown follow it;
    // the crosshair reads the reading under the mouse; two clicks give the
    // difference; Shift + drag selects the hold span.
    // Zoomed in between two readings (105 kPa at 08:10, 105.5 kPa at 08:11),
    // the left axis takes the two neighbours the line runs through, as the
    // report's chart does, instead of a default range.
    void axisBetweenTwoReadings()
    {
        Shown s(hourOfReadings());
        s.view->setVisibleRange(ms(10, 20), ms(10, 40));
        const QValueAxis *axis = s.view->valueAxis(SeriesSet::Pressure);
        QVERIFY2(axis->min() <= 105 && axis->max() >= 105.5 && axis->max() - axis->min() < 2,
                 qPrintable(QStringLiteral("%1 .. %2").arg(axis->min()).arg(axis->max())));
    }

    void zoomReadoutAndStatistics()
    {
        Shown s(hourOfReadings());
        QCOMPARE(s.view->visibleFrom(), ms(0));
        QCOMPARE(s.view->visibleTo(), ms(59));
        QCOMPARE(s.panel.currentStats().channels[SeriesSet::Pressure].count, qint64(60));

        s.drag(Qt::LeftButton, ms(9, 30), ms(20, 30));
        QVERIFY(std::fabs(s.view->visibleFrom() - ms(9, 30)) < 15000);
        QVERIFY(std::fabs(s.view->visibleTo() - ms(20, 30)) < 15000);
        const ChannelStats &p = s.panel.currentStats().channels[SeriesSet::Pressure];
        QCOMPARE(p.count, qint64(11));
        QCOMPARE(p.first, 105.0);
        QCOMPARE(p.max, 110.0);
        QCOMPARE(p.maxTime, ms(20));
        QCOMPARE(p.ratePerMinute, 0.5);
        QVERIFY(s.panel.statsText().contains(QStringLiteral("压力\t最小值\t105.0 kPa\t2024-05-01 08:10:00")));
        // The panel's column: the readings' one decimal on every pressure
        // figure in kPa, the same down the column.
        const auto *table = s.panel.findChild<QTableWidget *>(QStringLiteral("statsTable"));
        QVERIFY(table);
        QStringList pressureFigures;
        for (int row = 0; row < table->rowCount(); ++row) {
            if (table->item(row, 0)->text() == QStringLiteral("压力") &&
                table->item(row, 2)->text().endsWith(QStringLiteral(" kPa")))
                pressureFigures << table->item(row, 1)->text() + u'=' + table->item(row, 2)->text();
        }
        QCOMPARE(pressureFigures,
                 (QStringList{"起始值=105.0 kPa", "结束值=110.0 kPa", "最小值=105.0 kPa", "最大值=110.0 kPa",
                              "平均值=107.5 kPa", "标准差=1.7 kPa", "总变化=5.0 kPa"}));
        // The left axis is the pressure's, with its unit, fitted to the span shown.
        QCOMPARE(s.view->valueAxis(SeriesSet::Pressure)->titleText(), QStringLiteral("压力 (kPa)"));
        QVERIFY(s.view->valueAxis(SeriesSet::Pressure)->max() < 150);
        QVERIFY(s.view->valueAxis(SeriesSet::Temperature)->isVisible());
        QVERIFY(!s.view->valueAxis(SeriesSet::Signal)->isVisible()); // no signal in this download

        QWidget *vp = s.view->viewport();
        QTest::mouseMove(vp, s.at(ms(15)));
        QCOMPARE(s.view->crosshairText(), QStringLiteral("2024-05-01 08:15:00  压力 107.5 kPa  温度 21.5 °C"));
        QVERIFY(s.panel.findChild<QLabel *>(QStringLiteral("readout"))->text().contains(s.view->crosshairText()));

        QTest::mouseClick(vp, Qt::LeftButton, {}, s.at(ms(12)));
        QTest::mouseClick(vp, Qt::LeftButton, {}, s.at(ms(18)));
        QCOMPARE(s.view->deltaText(), QStringLiteral("Δt 6 分 0 秒  Δp 3 kPa  Δp/Δt 0.5 kPa/min"));
        // A half kPa in one of the two: the difference to the half, the rate
        // over five minutes to the hundredth.
        QTest::mouseClick(vp, Qt::LeftButton, {}, s.at(ms(12)));
        QTest::mouseClick(vp, Qt::LeftButton, {}, s.at(ms(17)));
        QCOMPARE(s.view->deltaText(), QStringLiteral("Δt 5 分 0 秒  Δp 2.5 kPa  Δp/Δt 0.50 kPa/min"));

        s.drag(Qt::LeftButton, ms(11, 30), ms(14, 30), Qt::ShiftModifier);
        QCOMPARE(s.panel.findChild<QComboBox *>(QStringLiteral("statsScope"))->currentIndex(),
                 int(ChartPanel::StatsScope::Selected));
        QCOMPARE(s.panel.currentStats().channels[SeriesSet::Pressure].count, qint64(3));
        const QDateTime holdStart = s.panel.findChild<QDateTimeEdit *>(QStringLiteral("holdStart"))->dateTime();
        QVERIFY(std::fabs(double(holdStart.toMSecsSinceEpoch()) - ms(11, 30)) < 15000);
        QVERIFY(std::fabs(s.panel.findChild<QDoubleSpinBox *>(QStringLiteral("holdDuration"))->value() - 3) < 0.5);
        // The pressure rose over the span: a zero allowed drop passes.
        s.panel.runHoldTest();
        QVERIFY(s.panel.lastHold() && s.panel.lastHold()->result.passed);
        QVERIFY(s.panel.findChild<QLabel *>(QStringLiteral("holdResult"))->text().contains(QStringLiteral("合格")));
    }

    // The wheel zooms around the mouse, the right button and the arrow keys
    // pan, Home and a double-click show everything again.
    void wheelPanAndShowAll()
    {
        Shown s(hourOfReadings());
        QWidget *vp = s.view->viewport();
        const QPoint mid = s.at(ms(30));
        QWheelEvent wheel(mid, vp->mapToGlobal(mid), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &wheel);
        const double span = s.view->visibleTo() - s.view->visibleFrom();
        QVERIFY(std::fabs(span - 0.8 * (ms(59) - ms(0))) < 1);
        QVERIFY(std::fabs(s.view->visibleFrom() - (ms(30) - 0.8 * (ms(30) - ms(0)))) < 6000);

        const double before = s.view->visibleFrom();
        s.view->setFocus();
        QTest::keyClick(s.view, Qt::Key_Right);
        QCOMPARE(s.view->visibleFrom(), before + 0.1 * span);
        s.drag(Qt::RightButton, ms(30), ms(20)); // drag the picture left: later times come in
        QVERIFY(std::fabs(s.view->visibleFrom() - (before + 0.1 * span + 10 * 60000.0)) < 10000);
        QCOMPARE(s.view->visibleTo() - s.view->visibleFrom(), span);

        QTest::keyClick(s.view, Qt::Key_Home);
        QCOMPARE(s.view->visibleFrom(), ms(0));
        QCOMPARE(s.view->visibleTo(), ms(59));
        s.view->zoomBy(0.5, ms(10));
        QTest::mouseDClick(vp, Qt::LeftButton, {}, s.at(ms(10)));
        QCOMPARE(s.view->visibleFrom(), ms(0));
        QCOMPARE(s.view->visibleTo(), ms(59));

        // A quantity switched off leaves the chart and the readout.
        s.panel.findChild<QCheckBox *>(QStringLiteral("showTemperature"))->setChecked(false);
        QVERIFY(s.view->drawnPoints(SeriesSet::Temperature).isEmpty());
        QCOMPARE(s.view->readoutAt(ms(1)), QStringLiteral("2024-05-01 08:01:00  压力 100.5 kPa"));
    }

    // Three hundred thousand readings are drawn as a few points per pixel
    // column, and the one spike among them is one of them.
    void largeDownloadKeepsItsSpike()
    {
        QList<Reading> rows;
        const int n = 300'000;
        rows.reserve(n);
        for (int i = 0; i < n; ++i) {
            Reading r;
            r.time = kStart.addSecs(i);
            r.pressure = 200 + std::sin(i / 3000.0);
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        rows[123'457].pressure = 999;
        Shown s(rows);
        const QList<QPointF> points = s.view->drawnPoints(SeriesSet::Pressure);
        QVERIFY2(points.size() < 6000, qPrintable(QString::number(points.size())));
        QVERIFY(points.contains(QPointF(ms(0, 123'457), 999)));
        QCOMPARE(s.view->valueAxis(SeriesSet::Pressure)->max(), 1000.0);
    }

    // Zoom steps in and out on a large download (wheel, keys, a dragged
    // rectangle, Home) draw at each step exactly what decimating the readings
    // of the span shown gives — the spike and the dip among them whenever
    // they are in the span, nothing left from a step before — and the
    // statistics of the span shown are those of its readings; another
    // download of as many readings shows its own figures, not kept ones.
    void zoomStepsDrawAndCountTheReadingsShown()
    {
        const int n = 200'000;
        int spikeAt = 123'457;
        const auto download = [n](double offset, int spike) {
            QList<Reading> rows;
            rows.reserve(n);
            for (int i = 0; i < n; ++i) {
                Reading r;
                r.time = kStart.addSecs(i);
                r.pressure = offset + 200 + std::sin(i / 3000.0) + (i % 7) * 0.01;
                r.unit = QStringLiteral("kPa");
                r.temperature = QString::number(20 + (i % 50) / 10.0, 'f', 1);
                rows << r;
            }
            rows[spike].pressure = offset + 999;
            rows[150'001].pressure = offset - 5;
            return rows;
        };
        Shown s(download(0, spikeAt));
        QWidget *vp = s.view->viewport();
        const SeriesSet &series = s.view->series();
        const auto check = [&](const char *step) {
            QApplication::processEvents(); // the axes laid out for the step
            const double from = s.view->visibleFrom(), to = s.view->visibleTo();
            const int columns = std::max(50, int(s.view->chart()->plotArea().width()));
            for (int ch : {int(SeriesSet::Pressure), int(SeriesSet::Temperature)}) {
                const QList<QPointF> expected =
                    decimateMinMax(series.t.data(), series.channels[ch].v.data(), series.size(), from, to, columns);
                QVERIFY2(s.view->drawnPoints(ch) == expected,
                         qPrintable(QStringLiteral("%1: channel %2 draws %3 points, not the %4 of its readings")
                                        .arg(QLatin1String(step))
                                        .arg(ch)
                                        .arg(s.view->drawnPoints(ch).size())
                                        .arg(expected.size())));
            }
            const QList<QPointF> pressure = s.view->drawnPoints(SeriesSet::Pressure);
            for (const int i : {spikeAt, 150'001}) { // the spike and the dip
                const QPointF reading(series.t[size_t(i)], series.pressure().v[size_t(i)]);
                if (from <= reading.x() && reading.x() <= to)
                    QVERIFY2(pressure.contains(reading), qPrintable(QStringLiteral("%1: reading %2 (%3 kPa) lost")
                                                                        .arg(QLatin1String(step))
                                                                        .arg(i)
                                                                        .arg(reading.y())));
            }
            const ChannelStats shown = s.panel.currentStats().channels[SeriesSet::Pressure];
            const ChannelStats read = spanStats(series, from, to).channels[SeriesSet::Pressure];
            QVERIFY2(shown.count == read.count && shown.min == read.min && shown.max == read.max &&
                         shown.mean == read.mean && shown.stddev == read.stddev &&
                         shown.ratePerMinute == read.ratePerMinute,
                     qPrintable(QStringLiteral("%1: statistics of the span shown").arg(QLatin1String(step))));
        };
        check("first shown");
        const QList<QPointF> wholePressure = s.view->drawnPoints(SeriesSet::Pressure);
        const QList<QPointF> wholeTemperature = s.view->drawnPoints(SeriesSet::Temperature);
        const QPoint spike = s.at(series.t[size_t(spikeAt)]);
        for (int k = 0; k < 8; ++k) {
            QWheelEvent in(spike, vp->mapToGlobal(spike), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
            QApplication::sendEvent(vp, &in);
            check("wheel in");
        }
        s.view->setFocus();
        for (int k = 0; k < 6; ++k) {
            QTest::keyClick(s.view, Qt::Key_Right);
            check("arrow right");
        }
        s.drag(Qt::LeftButton, s.view->visibleFrom() + (s.view->visibleTo() - s.view->visibleFrom()) * 0.3,
               s.view->visibleFrom() + (s.view->visibleTo() - s.view->visibleFrom()) * 0.35);
        check("rectangle");
        for (int k = 0; k < 12; ++k) {
            QTest::keyClick(s.view, Qt::Key_Minus);
            check("out");
        }
        QTest::keyClick(s.view, Qt::Key_Home);
        check("Home");
        QCOMPARE(s.view->drawnPoints(SeriesSet::Pressure), wholePressure);
        QCOMPARE(s.view->drawnPoints(SeriesSet::Temperature), wholeTemperature);

        s.view->zoomBy(0.3, series.t[150'001]);
        spikeAt = 61'000;
        s.panel.setReadings(download(50, spikeAt));
        check("another download");
        QCOMPARE(s.panel.currentStats().channels[SeriesSet::Pressure].max, 1049.0);
    }

    // A recording whose gauge was away for a minute: the line stops at the
    // last reading before the gap and starts again after it, on screen
    // (no line pixel in the middle of the gap) and in the report's chart;
    // zoomed into one side, one unbroken line.
    void gapIsABreakNotALine()
    {
        QList<Reading> rows;
        for (int i = 0; i < 40; ++i) {
            Reading r;
            r.time = kStart.addSecs(i < 20 ? i : 60 + i); // seconds 0..19, then 80..99
            r.pressure = i < 20 ? 100 + i : 130 + i;      // 100..119, then 150..169
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        Shown s(rows);
        const QList<QList<QPointF>> runs = s.view->drawnRuns(SeriesSet::Pressure);
        QCOMPARE(runs.size(), 2);
        QCOMPARE(runs[0].last(), QPointF(ms(0, 19), 119));
        QCOMPARE(runs[1].first(), QPointF(ms(0, 80), 150));
        QCOMPARE(s.view->drawnPoints(SeriesSet::Pressure).size(), 40);

        // Nothing red on the column in the middle of the gap (a line from 119
        // to 150 kPa across it would be).
        const QImage shot = s.view->grab().toImage();
        const int x = s.at(ms(0, 50)).x();
        const auto redOn = [&](int column) {
            int red = 0;
            for (int y = 0; y < shot.height(); ++y) {
                const QColor c = shot.pixelColor(column, y);
                if (c.red() > 200 && c.green() < 90 && c.blue() < 90)
                    ++red;
            }
            return red;
        };
        QCOMPARE(redOn(x), 0);
        QVERIFY(redOn(s.at(ms(0, 10)).x()) > 0); // the line itself is there

        s.view->setVisibleRange(ms(0, 0), ms(0, 15));
        QCOMPARE(s.view->drawnRuns(SeriesSet::Pressure).size(), 1);
        s.view->showAll();
        QCOMPARE(s.view->drawnRuns(SeriesSet::Pressure).size(), 2);
    }

    // A download across the spring and autumn changes keeps the gauge's
    // wall-clock times: one step apart on the axis, read back as stored.
    void daylightSavingWallClock_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::newRow("spring forward") << QDate(2024, 3, 31);
        QTest::newRow("fall back") << QDate(2024, 10, 27);
    }
    void daylightSavingWallClock()
    {
        QFETCH(QDate, date);
        QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Berlin"));
        const QString path = m_dir.filePath(QStringLiteral("dst-%1.db").arg(date.month()));
        QVERIFY(Archive::createEmpty(path));
        Archive a(QStringLiteral("dst"));
        QVERIFY(a.open(path));
        const qint64 id = a.addDownload(wallClock(date, QTime(4, 0)));
        QList<Reading> rows;
        for (int i = 0; i < 25; ++i) { // 01:30 to 03:30, every 5 minutes
            Reading r;
            r.time = wallClock(date, QTime(1, 30).addSecs(300 * i));
            r.pressure = 100 + i;
            r.unit = QStringLiteral("kPa");
            rows << r;
        }
        QVERIFY(a.addReadings(id, rows));
        Shown s(a.readings(id));
        const QList<QPointF> points = s.view->drawnPoints(SeriesSet::Pressure);
        QCOMPARE(points.size(), 25);
        for (int i = 1; i < points.size(); ++i) {
            QCOMPARE(points[i].x() - points[i - 1].x(), 300000.0);
            QCOMPARE(points[i].y(), 100.0 + i);
        }
        const QStringList labels = s.view->timeLabels();
        QVERIFY2(labels.contains(QStringLiteral("02:00")) && labels.contains(QStringLiteral("02:30")),
                 qPrintable(labels.join(u' ')));
        const double quarterPastTwo = points[9].x();
        QCOMPARE(s.view->readoutAt(quarterPastTwo),
                 QStringLiteral("%1 02:15:00  压力 109 kPa").arg(date.toString(QStringLiteral("yyyy-MM-dd"))));
    }

    // The readout says how to use the chart until something is read, keeps
    // a reading when the mouse leaves the chart, and says its hint again for
    // another download: nothing of the last one's stays.
    // Its two lines are kept, so neither the crosshair nor the two points'
    // difference moves anything of the panel, narrow as it may be.
    void readoutKeepsItsPlace_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("width");
        QTest::newRow("Chinese") << false << 760;
        QTest::newRow("English, a hint wider than the panel") << true << 790;
    }
    void readoutKeepsItsPlace()
    {
        QFETCH(bool, english);
        QFETCH(int, width);
        if (english)
            QVERIFY(applyLanguage(UiLanguage::English, QLocale(QLocale::English, QLocale::UnitedStates)));
        const auto chinese =
            qScopeGuard([] { applyLanguage(UiLanguage::Chinese, QLocale(QLocale::Chinese, QLocale::China)); });
        QWidget window;
        window.resize(width, 520);
        auto *panel = new ChartPanel(&window);
        panel->resize(window.size());
        window.show();
        panel->setReadings(hourOfReadings());
        QApplication::processEvents();
        auto *readout = panel->findChild<QLabel *>(QStringLiteral("readout"));
        QCOMPARE(readout->text(), ChartPanel::hintText());
        QCOMPARE(readout->toolTip(), ChartPanel::hintText());
        QStringList cut = test::misfits(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        const QMap<QString, QRect> before = test::layoutSnapshot(&window);

        AnalysisChartView *view = panel->chartView();
        const auto at = [&](double t) { return view->viewPosOf(t).toPoint(); };
        QTest::mouseMove(view->viewport(), at(ms(15)));
        const QString reading = view->crosshairText();
        QVERIFY(readout->text().contains(reading));
        // The mouse leaves the chart: the reading stays, to be selected and copied.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(view, &leave);
        QVERIFY(view->crosshairText().isEmpty());
        QVERIFY(readout->text().contains(reading));
        QTest::mouseMove(view->viewport(), at(ms(15)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(ms(12)));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(ms(18)));
        QVERIFY(readout->text().contains(view->crosshairText()));
        QVERIFY(readout->text().contains(view->deltaText()));
        QApplication::processEvents();
        const QStringList moved = test::movedBetween(before, test::layoutSnapshot(&window));
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(u'\n')));
        cut = test::misfits(&window);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));

        QList<Reading> other = hourOfReadings();
        for (Reading &r : other)
            r.pressure += 1000;
        panel->setReadings(other);
        QCOMPARE(readout->text(), ChartPanel::hintText());
    }

    // A hold test's outcome wraps with each figure and its unit together, at
    // any width that holds a figure and its unit on one line.
    void holdOutcomeKeepsUnits()
    {
        HoldResult r;
        r.ok = true;
        r.passed = true;
        r.unit = QStringLiteral("MPa");
        r.startPressure = r.endPressure = 0.101325;
        r.drop = 0;
        r.allowedDrop = 0.0005;
        r.dropRatePerMinute = 0;
        r.hasTemperature = true;
        r.temperatureStart = r.temperatureEnd = 21.5;
        r.temperatureChange = 0;
        QLabel label;
        label.setWordWrap(true);
        label.setText(holdResultHtml(r));
        for (int width = 120; width <= 420; width += 4) {
            label.resize(width, 400);
            const QStringList lines = test::shownLines(&label);
            QVERIFY(lines.size() >= 4);
            for (const QString &line : lines) {
                for (const QString &unit : {QStringLiteral("MPa"), QStringLiteral("°C")})
                    QVERIFY2(!line.startsWith(unit),
                             qPrintable(QStringLiteral("%1 px: %2 [%3]").arg(width).arg(line, lines.join(u'|'))));
            }
        }
    }

    // Criteria saved as presets go to the INI file's own section and come
    // back in a new panel.
    void holdPresets()
    {
        const QString iniPath = m_dir.filePath(QStringLiteral("sysfile.ini"));
        QFile f(iniPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[系统]\n串口号=1\n数据库=bb.db\n");
        f.close();
        IniFile ini(iniPath);
        {
            Shown s(hourOfReadings());
            s.panel.setPresetFile(&ini);
            s.panel.findChild<QComboBox *>(QStringLiteral("holdKind"))->setCurrentIndex(0);
            s.panel.findChild<QComboBox *>(QStringLiteral("holdUnit"))->setCurrentText(QStringLiteral("MPa"));
            s.panel.findChild<QDoubleSpinBox *>(QStringLiteral("holdValue"))->setValue(0.25);
            QVERIFY(s.panel.saveHoldPreset(QStringLiteral("燃气, 管道")));
            s.panel.findChild<QComboBox *>(QStringLiteral("holdKind"))->setCurrentIndex(1);
            s.panel.findChild<QDoubleSpinBox *>(QStringLiteral("holdValue"))->setValue(2);
            QVERIFY(s.panel.saveHoldPreset(QStringLiteral("水压")));
        }
        QCOMPARE(ini.readString(QStringLiteral("保压测试"), QStringLiteral("预设1"), {}),
                 QStringLiteral("燃气, 管道,0.25,MPa"));
        QCOMPARE(ini.readString(QStringLiteral("保压测试"), QStringLiteral("预设2"), {}), QStringLiteral("水压,2,%"));
        QCOMPARE(ini.readString(QStringLiteral("系统"), QStringLiteral("串口号"), {}), QStringLiteral("1"));

        Shown s(hourOfReadings());
        s.panel.setPresetFile(&ini);
        auto *presets = s.panel.findChild<QComboBox *>(QStringLiteral("holdPresets"));
        QCOMPARE(presets->count(), 2);
        presets->setCurrentIndex(0);
        QMetaObject::invokeMethod(presets, "activated", Q_ARG(int, 0));
        QCOMPARE(s.panel.findChild<QComboBox *>(QStringLiteral("holdUnit"))->currentText(), QStringLiteral("MPa"));
        QCOMPARE(s.panel.findChild<QDoubleSpinBox *>(QStringLiteral("holdValue"))->value(), 0.25);
        // The spike's fall, 150 to 115.5 kPa in a minute, is within 0.25 MPa.
        s.panel.findChild<QDateTimeEdit *>(QStringLiteral("holdStart"))
            ->setDateTime(QDateTime::fromMSecsSinceEpoch(qint64(ms(30)), Qt::UTC));
        s.panel.findChild<QDoubleSpinBox *>(QStringLiteral("holdDuration"))->setValue(1);
        // Minutes in the interface's words, as the real-time window says them.
        for (const char *box : {"holdDuration", "holdStabilise"})
            QCOMPARE(s.panel.findChild<QDoubleSpinBox *>(QLatin1String(box))->suffix(), QStringLiteral(" 分钟"));
        s.panel.runHoldTest();
        QVERIFY(s.panel.lastHold()->result.passed);
        QCOMPARE(s.panel.lastHold()->result.allowedDrop, 250.0);
        presets->setCurrentIndex(1);
        QMetaObject::invokeMethod(presets, "activated", Q_ARG(int, 1));
        s.panel.runHoldTest(); // 2 % of 150 kPa is 3 kPa
        QVERIFY(!s.panel.lastHold()->result.passed);
        const QString shown = s.panel.findChild<QLabel *>(QStringLiteral("holdResult"))->text();
        QVERIFY2(shown.contains(QStringLiteral("不合格")) && shown.contains(QStringLiteral("#c01010")),
                 qPrintable(shown));
    }
};

int main(int argc, char *argv[])
{
    // Local time with daylight saving, for the wall-clock test.
    qputenv("TZ", "Europe/Berlin");
    QApplication app(argc, argv);
    TstChartPanel test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_chartpanel.moc"
