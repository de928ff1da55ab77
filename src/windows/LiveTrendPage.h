#pragma once
// The real-time window's trend (实时曲线), recording into the archive
// (记录到数据库) and the hold test on a running recording (保压测试).

#include "archive/LiveRecording.h"
#include "live/LiveHoldTest.h"
#include "live/LiveRules.h"
#include "live/TrendBuffer.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace yltx {

class DeviceLink;
class HoldCriterionInputs;
class AppDialogs;
class AppSettings;
class CurrentArchive;
class TrendChart;

namespace live {
class LiveLogger;
} // namespace live

// The tab with the trend of this opening's readings and the hold test, and
// the recording's switch, interval and progress, which the window places in
// its reading area.
//
// Switched on, the recording asks for its details, begins a download of kind
// Live (LiveRecording) and tells recordingBegun; the window then reads on its
// schedule into it, hands each reading to add() and the schedule to
// recordingRuns(). Switched off (or ended by the window), endRecording()
// stores its end and says what became of it. A hold test judges what the
// recording stores, and its outcome goes into the recording's note.
class LiveTrendPage : public QWidget
{
    Q_OBJECT
public:
    LiveTrendPage(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, DeviceLink &link,
                  QWidget *parent);
    ~LiveTrendPage() override;

    // The recording intervals offered, in milliseconds.
    static const QList<int> &recordIntervalsMs();

    QCheckBox *recordSwitch() const { return m_recordToArchive; }
    QComboBox *intervalBox() const { return m_recordInterval; }
    QLabel *recordStatus() const { return m_recordStatus; }

    const live::TrendBuffer &trend() const { return m_trend; }
    TrendChart *trendChart() const { return m_trendChart; }
    const live::LiveHoldTest &holdTest() const { return m_holdTest; }
    // The running recording (nullptr: none), and the download of the last
    // one of this opening (0: none).
    LiveRecording *recording() const { return m_recording.get(); }
    qint64 recordingId() const { return m_recordingId; }

    // A reading shown, with the pattern it is shown with: into the trend,
    // and, while a recording runs, into its progress and its hold test.
    void add(const live::StampedReading &reading, const QString &format);
    // The next reading comes after a gap in the connection.
    void markGap() { m_trend.markGap(); }
    // The readings from now on come every intervalMs (0: single reads); the
    // first of them breaks the trend's line when it comes later than that.
    void newRun(int intervalMs);

    // The recording reads on this schedule from now on.
    void recordingRuns(const live::LiveLogger *schedule);
    // Ends the running recording (its schedule stopped by the window): a hold
    // test due by now gets its verdict, one still running ends; the end time
    // is stored. What the window's status line says of it, and whether as an
    // alarm.
    struct Ending
    {
        QString summary;
        bool alarm = false;
    };
    Ending endRecording(const QString &status);

protected:
    void changeEvent(QEvent *event) override;

Q_SIGNALS:
    // A recording began: the window reads into it every intervalMs.
    void recordingBegun(int intervalMs);
    // The user switched the recording off.
    void recordingStopRequested();

private:
    void buildRecordingControls(QWidget *parent);
    QGroupBox *buildHoldBox();
    void refreshTrend();
    void recordToggled(bool on);
    bool askRecordingDetails(RecordingDetails &details);
    void updateRecordStatus();
    static QString recordStatusText(qint64 seconds, qint64 stored);
    void keepOutcomeRoom();
    void holdStartClicked();
    void updateHold();
    void endHold(const QString &abortReason);

    AppSettings &m_settings;
    CurrentArchive &m_archive;
    AppDialogs &m_dialogs;
    DeviceLink &m_link;

    live::TrendBuffer m_trend;
    TrendChart *m_trendChart = nullptr;
    QComboBox *m_trendSpan = nullptr;
    QPushButton *m_trendPause = nullptr;
    QLabel *m_trendValues = nullptr;
    bool m_trendPaused = false;
    qint64 m_lastReadingMs = 0;
    int m_runIntervalMs = 0;
    bool m_runStarts = false;

    QCheckBox *m_recordToArchive = nullptr;
    QComboBox *m_recordInterval = nullptr;
    QLabel *m_recordStatus = nullptr;
    QTimer *m_statusTimer = nullptr;
    std::unique_ptr<LiveRecording> m_recording;
    const live::LiveLogger *m_schedule = nullptr;
    qint64 m_recordingId = 0;

    live::LiveHoldTest m_holdTest;
    HoldCriterionInputs *m_holdCriterion = nullptr;
    QDoubleSpinBox *m_holdMinutes = nullptr;
    QDoubleSpinBox *m_holdStabilise = nullptr;
    QPushButton *m_holdStart = nullptr;
    QLabel *m_holdProgress = nullptr;
    QLabel *m_holdOutcome = nullptr;
};

} // namespace yltx
