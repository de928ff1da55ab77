#pragma once
// The analysis panel beside the record grid.

#include "analysis/HoldTest.h"
#include "analysis/Statistics.h"
#include "archive/Archive.h"
#include "report/TestReport.h"
#include "ui/FileChooser.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace yltx {

class AnalysisChartView;
class HoldCriterionInputs;
class IniFile;

// The analysis of the selected download (数据分析): the chart, the statistics
// of the whole download, of the span shown or of a selected span, the
// pressure-hold test with its saved criteria, and the test report (PDF or
// printer). Every figure comes from the analysis core; the panel only shows
// it. It is docked below the record grid and follows the selected download.
class ChartPanel : public QWidget
{
    Q_OBJECT
public:
    enum class StatsScope
    {
        Whole,
        Shown,
        Selected
    };

    explicit ChartPanel(QWidget *parent = nullptr);
    ~ChartPanel() override;

    // The readings to draw (any order; a reading without a valid time is left out).
    void setReadings(const QList<Reading> &readings);
    // The download the readings belong to, for the report.
    void setDownload(qint64 id, const QDateTime &time, const ReportDetails &details = {});
    // The INI file the hold-test presets are kept in (none: no presets).
    void setPresetFile(IniFile *ini);

    AnalysisChartView *chartView() const { return m_chart; }

    void setStatsScope(StatsScope scope);
    // The span the statistics are taken over now, and their figures.
    std::pair<double, double> statsSpan() const;
    const SpanStats &currentStats() const { return m_stats; }
    // The statistics as text, as the copy button puts them on the clipboard.
    QString statsText() const;

    // Runs the hold test with the inputs of the panel; the result stays for the report.
    void runHoldTest();
    const std::optional<ReportHold> &lastHold() const { return m_hold; }
    // Saves the criterion of the panel as a preset under name.
    bool saveHoldPreset(const QString &name);

    // The width at which the chart has its room beside the statistics: as
    // wide as they are, and wide enough for its axes.
    int roomyWidth() const;
    // What the readout says while nothing is read: how to zoom, pan, select
    // and measure (also the readout's tooltip).
    static QString hintText();

    // The report as the panel would print it now.
    ReportInput reportInput() const;
    bool writeReport(const QString &path, QString *error = nullptr) const;
    // The save dialog of the report: its start folder, the name it suggests
    // (the gauge model and the download time).
    FileChoice reportFileChoice() const;

Q_SIGNALS:
    // The panel's 关闭 was pressed.
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildSide();
    void showReadout(const QString &crosshair, const QString &delta);
    void keepReadoutRoom();
    void updateStats();
    void onSelection(double from, double to);
    void showHoldResult();
    void saveReportDialog();
    void printReport();

    AnalysisChartView *m_chart = nullptr;
    QPushButton *m_closeButton = nullptr;
    QCheckBox *m_showBox[SeriesSet::ChannelCount] = {};
    QLabel *m_readout = nullptr;
    QWidget *m_side = nullptr;
    QComboBox *m_scope = nullptr;
    QTableWidget *m_statsTable = nullptr;
    QDateTimeEdit *m_holdStart = nullptr;
    QDoubleSpinBox *m_holdDuration = nullptr;
    QDoubleSpinBox *m_holdStabilise = nullptr;
    HoldCriterionInputs *m_criterion = nullptr;
    QLabel *m_holdResult = nullptr;
    QCheckBox *m_reportReadings = nullptr;

    QList<Reading> m_readings;
    qint64 m_downloadId = 0;
    QDateTime m_downloadTime;
    ReportDetails m_details;
    SpanStats m_stats;
    // The series' sums by blocks: the figures of the span shown follow every
    // zoom step without reading all of a large download again.
    StatsIndex m_statsIndex;
    std::optional<ReportHold> m_hold;
};

} // namespace yltx
