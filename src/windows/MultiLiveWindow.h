#pragma once
// The several-gauges window (多表监测): a tile per gauge of the bench, the
// combined trend with a difference line, the group recording and the hold
// test across the gauges, and the group's report.

#include "live/GroupHoldTest.h"
#include "live/GroupRecording.h"
#include "live/LiveLogger.h"
#include "live/TrendBuffer.h"
#include "ui/TrendChart.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace yltx {

class AppDialogs;
class AppIcons;
class AppSettings;
class CurrentArchive;
class GaugeBench;
class HoldCriterionInputs;
class MultiLiveTile;

// Watches every gauge of the bench at once. Each connected gauge is read on
// its own schedule (a LiveLogger on its own link, followed by the bench for
// its state), and while a group recording runs its members' schedules are
// the ones that feed the tiles; the window has no timer of its own. A tile
// shows its gauge's reading in its unit and in the common unit, its trend
// and its state; the combined trend draws every gauge in the common unit,
// and optionally the difference A − B of two chosen gauges in a unit of its
// own. A hold test runs across the running group recording; once it is
// over, the group's report is offered as a PDF or printed. Every rule is the
// core's (GroupRecording, GroupHoldTest, GaugeBench); the window shows what
// they tell.
class MultiLiveWindow : public QDialog
{
    Q_OBJECT
public:
    MultiLiveWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, GaugeBench &bench,
                    AppIcons &icons, QWidget *parent = nullptr);
    ~MultiLiveWindow() override;

    qsizetype tileCount() const { return m_tiles.size(); }
    MultiLiveTile *tile(qsizetype gauge) const { return m_tiles.value(gauge); }
    TrendChart *combinedChart() const { return m_combined; }
    // The lines given to the combined trend last: one per gauge with a
    // reading (in the gauges' order), then the difference when it is shown,
    // all in the units chosen (differenceUnit() for the difference).
    const QList<TrendChart::Line> &combinedLines() const { return m_lines; }
    // The gauge each of the first lines is (the difference follows them).
    const QList<qsizetype> &lineGauges() const { return m_lineGauges; }
    bool showsDifference() const;
    // The unit (1..14) of the common readings and of the difference.
    int commonUnit() const;
    int differenceUnit() const;
    // The difference A − B so far, in pascals (the trend's points).
    const live::TrendBuffer &difference() const { return m_difference; }

    // The group recording of this opening (the running one, or the last).
    live::GroupRecording *recording() const { return m_recording.get(); }
    live::GroupHoldTest *holdTest() const { return m_hold.get(); }
    // Gauge i's schedule while no recording runs (null when it is not read).
    live::LiveLogger *watcher(qsizetype gauge) const;
    // How each schedule is set up when it starts (tests shorten its waits).
    void setLoggerSetup(std::function<void(live::LiveLogger &)> setup) { m_loggerSetup = std::move(setup); }
    // How the group recording is set up before it starts (tests shorten its retries).
    void setRecordingSetup(std::function<void(live::GroupRecording &)> setup) { m_recordingSetup = std::move(setup); }
    // Writes the group's report to path (what 生成报告 does once a file is chosen).
    bool writeReport(const QString &path, QString *error = nullptr) const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildControls();
    QGroupBox *buildRecordBox();
    QGroupBox *buildHoldBox();
    void fillGaugeChoices();
    void wireBench();
    void showState(qsizetype gauge);
    // The schedules of watching: one per connected gauge, none while a recording runs.
    void startWatching();
    void startWatcher(qsizetype gauge);
    void stopWatching();
    void takeReading(qsizetype gauge, const live::StampedReading &reading);
    void redrawCombined();
    void restartDifference();
    void recordClicked();
    bool askRecordingDetails(live::GroupRecordingRequest &request);
    void startRecording(const live::GroupRecordingRequest &request);
    void recordingEnded();
    void holdClicked();
    void holdMemberFinished(qsizetype member);
    void holdFinished();
    void saveReportClicked();
    void printReportClicked();
    void setReportEnabled(bool on);

    AppSettings &m_settings;
    CurrentArchive &m_archive;
    AppDialogs &m_dialogs;
    GaugeBench &m_bench;
    AppIcons &m_icons;

    QList<MultiLiveTile *> m_tiles;
    TrendChart *m_combined = nullptr;
    QLabel *m_legend = nullptr;
    QComboBox *m_commonUnit = nullptr;
    QCheckBox *m_differenceOn = nullptr;
    QComboBox *m_differenceA = nullptr;
    QComboBox *m_differenceB = nullptr;
    QComboBox *m_differenceUnit = nullptr;
    QPushButton *m_record = nullptr;
    QComboBox *m_interval = nullptr;
    QLabel *m_recordStatus = nullptr;
    QCheckBox *m_eachOwn = nullptr;
    QTabWidget *m_criteriaTabs = nullptr;
    QList<HoldCriterionInputs *> m_criteria; // [0]: every gauge's; [1 + i]: gauge i's
    QDoubleSpinBox *m_holdMinutes = nullptr;
    QDoubleSpinBox *m_holdStabilise = nullptr;
    QPushButton *m_holdStart = nullptr;
    QLabel *m_groupVerdict = nullptr;
    QPushButton *m_reportPdf = nullptr;
    QPushButton *m_reportPrint = nullptr;

    std::vector<std::unique_ptr<live::LiveLogger>> m_watchers; // by gauge
    std::unique_ptr<live::GroupRecording> m_recording;
    std::unique_ptr<live::GroupHoldTest> m_hold;
    std::function<void(live::LiveLogger &)> m_loggerSetup;
    std::function<void(live::GroupRecording &)> m_recordingSetup;
    QList<TrendChart::Line> m_lines;
    QList<qsizetype> m_lineGauges;
    live::TrendBuffer m_difference; // A − B in pascals
    QList<double> m_lastPa;         // each gauge's last reading in pascals (NaN: none yet)
    bool m_closing = false;
    bool m_sized = false; // given its size at its first showing
};

} // namespace yltx
