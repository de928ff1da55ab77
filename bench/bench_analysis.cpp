// Analysis speed: the chart first shown (readings handed over, laid out and
// painted once) for 21,428 and for 1,000,000 readings, one zoom step on a
// million readings, the statistics of a million readings, and the test
// report of 21,428 readings with its readings table. Prints the median of
// several runs of each, wall-clock time and, beside it, the CPU time of this
// thread (on a busy machine the wall time also counts waiting for a core).
// Targets: 150 ms, 300 ms, 30 ms, 50 ms and 2 s.
// bench_analysis [chart] [zoom] [stats] [report] times only the parts named.
#include "analysis/Statistics.h"
#include "archive/ReadingSeries.h"
#include "base/LocalZone.h"
#include "report/TestReport.h"
#include "ui/AnalysisChartView.h"
#include "ui/ChartPanel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using namespace yltx;

namespace {

// CPU time of this thread in ms.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Medians of wall-clock and CPU time.
struct Timing
{
    double wall = 0;
    double cpu = 0;
};

class Samples
{
public:
    void add(double wall, double cpu)
    {
        m_wall.push_back(wall);
        m_cpu.push_back(cpu);
    }
    Timing median()
    {
        std::sort(m_wall.begin(), m_wall.end());
        std::sort(m_cpu.begin(), m_cpu.end());
        return {m_wall[m_wall.size() / 2], m_cpu[m_cpu.size() / 2]};
    }

private:
    std::vector<double> m_wall;
    std::vector<double> m_cpu;
};

Timing medianMs(int runs, const std::function<void()> &run)
{
    Samples samples;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        t.start();
        run();
        samples.add(double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0);
    }
    return samples.median();
}

// Readings a second apart, a pressure with noise and a few spikes, a temperature.
QList<Reading> readings(int n)
{
    QList<Reading> rows;
    rows.reserve(n);
    const QDateTime start(QDate(2024, 5, 1), QTime(8, 0));
    for (int i = 0; i < n; ++i) {
        Reading r;
        r.time = start.addSecs(i);
        r.pressure = 1000 + 50 * std::sin(i / 20000.0) + (i % 7919 == 0 ? 300 : 0) + (i % 13) * 0.01;
        r.unit = QStringLiteral("kPa");
        r.temperature = QString::number(20 + (i % 100) / 100.0, 'f', 2);
        rows << r;
    }
    return rows;
}

void report(const char *what, Timing ms, double target)
{
    std::printf("%-52s median %9.1f ms  cpu %9.1f ms  (target %6.0f ms)%s\n", what, ms.wall, ms.cpu, target,
                ms.wall <= target ? "" : "  OVER");
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts.
    yltx::keepLocalZoneLoaded();
    QApplication app(argc, argv);
    // Parts to time (chart, zoom, stats, report); all when none is named.
    const QStringList only = QApplication::arguments().mid(1);
    const auto wanted = [&only](const char *part) { return only.isEmpty() || only.contains(QLatin1String(part)); };

    const QList<Reading> small = readings(21'428);
    const QList<Reading> large = readings(1'000'000);

    const auto firstShown = [](const QList<Reading> &rows, Samples &samples) {
        ChartPanel panel;
        panel.resize(1400, 800);
        panel.show();
        QApplication::processEvents();
        QElapsedTimer t;
        const double cpu0 = cpuMs();
        t.start();
        panel.setReadings(rows);
        panel.chartView()->viewport()->grab(); // painted once
        samples.add(double(t.nsecsElapsed()) / 1e6, cpuMs() - cpu0);
    };
    Samples smallMs, largeMs;
    for (int i = 0; wanted("chart") && i < 5; ++i) {
        firstShown(small, smallMs);
        firstShown(large, largeMs);
    }
    if (wanted("chart")) {
        report("chart first shown, 21,428 readings", smallMs.median(), 150);
        report("chart first shown, 1,000,000 readings", largeMs.median(), 300);
    }

    if (wanted("zoom")) {
        ChartPanel panel;
        panel.resize(1400, 800);
        panel.show();
        panel.setReadings(large);
        QApplication::processEvents();
        AnalysisChartView *view = panel.chartView();
        int step = 0;
        const Timing ms = medianMs(15, [&] {
            // In and out in turn, around different places.
            const double at = view->series().firstTime() +
                              (view->series().lastTime() - view->series().firstTime()) * (0.2 + 0.04 * (step % 10));
            view->zoomBy(step++ % 2 ? 1.25 : 0.8, at);
            view->viewport()->grab();
        });
        report("zoom step, 1,000,000 readings (with repaint)", ms, 30);
    }

    if (wanted("stats")) {
        const SeriesSet series = seriesFromReadings(large);
        volatile double sink = 0;
        const Timing ms = medianMs(9, [&] { sink = sink + wholeStats(series).channels[0].mean; });
        report("statistics, 1,000,000 readings", ms, 50);
    }

    if (wanted("report")) {
        QTemporaryDir dir;
        const SeriesSet series = seriesFromReadings(small);
        ReportInput in;
        in.downloadId = 1;
        in.downloadTime = small.last().time;
        in.series = &series;
        in.from = series.firstTime();
        in.to = series.lastTime();
        in.includeReadings = true;
        in.readings = &small;
        const Timing ms = medianMs(3, [&] { TestReport(in).writePdf(dir.filePath(QStringLiteral("r.pdf"))); });
        report("report with readings table, 21,428 readings", ms, 2000);
    }
    return 0;
}
