#pragma once

#include "archive/LiveRecording.h"
#include "convert/PressureFactors.h"
#include "live/LiveHoldTest.h"
#include "live/LiveLogger.h"
#include "live/LiveReader.h"
#include "live/TrendBuffer.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;

namespace yltx {

class DeviceLink;
class HoldCriterionInputs;
class Reconnector;
class NumberEdit;
class TrendChart;
class Tdm;
class AppIcons;

namespace live {
class LiveRecordModel;
class ReplyWatch;
} // namespace live

// The real-time control window: the gauge's current pressure (and signal)
// reading, its conversion into 13 other units, single and continuous reading,
// precision and zeroing; the settings page (battery, clock, power-off,
// filter, backlight, Bluetooth off) and the live record list with its export.
// It holds no device state and waits inside no click: a single read is a
// LiveReader request whose end comes as a signal; continuous reading is the
// reading schedule (LiveLogger) without a recording, which keeps its gauge
// through a cable that drops; a recording reads on the same schedule. A read
// without a reply shows "--" and says the gauge does not answer.
//
// A single read is never started while another read waits (the schedule's
// included) or a read's error box is open: the click is skipped, so requests
// never interleave on the line. While the error box of a reading that is no
// number is open, the schedule is held: one box at a time, no request.
class LiveWindow : public QDialog
{
    Q_OBJECT
public:
    LiveWindow(Tdm &dm, DeviceLink &link, AppIcons &icons, QWidget *parent = nullptr);
    ~LiveWindow() override;

    // Reads skipped because a read was still under way.
    int skippedReads() const { return m_skipped; }
    // The single read (单次读取): its end is told by readFinished.
    const live::LiveReader &reader() const { return m_reader; }
    live::LiveRecordModel &records() const { return *m_records; }
    // The conversion edit of unit n (1..14 without 7), "RzNumericEdit<n>".
    NumberEdit *conversionEdit(int n) const;
    // How often the clock boxes are set from the computer's clock while they follow it.
    static constexpr int kClockFollowMs = 200;
    // Whether the clock boxes still follow the computer's clock (no box edited).
    bool clockFollows() const { return m_clockFollows; }

    // The readings of this opening for the trend.
    const live::TrendBuffer &trend() const { return m_trend; }
    TrendChart *trendChart() const { return m_trendChart; }
    // The reading schedule (exists while continuous reading or a recording runs).
    live::LiveLogger *logger() const { return m_logger.get(); }
    // The download of the last recording of this opening (0: none).
    qint64 recordingId() const { return m_recordingId; }
    // How the schedule is set up when it starts (tests shorten its waits).
    void setLoggerSetup(std::function<void(live::LiveLogger &)> setup) { m_loggerSetup = std::move(setup); }
    // The recording intervals offered, in milliseconds.
    static const QList<int> &recordIntervalsMs();
    // The hold test on the running recording (started with 开始保压).
    const live::LiveHoldTest &holdTest() const { return m_holdTest; }
    // While continuous reading or a recording runs, the window gets a lost
    // connection back itself and says so in its status line.
    bool keepsConnection() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setUpFactors();
    void firstShow();
    void readClicked();
    void readFinished(const live::LiveReader::Read &r);
    // An error box of a read, not waited for; no read starts while it is open.
    void showReadError(const char *name, const QString &text);
    void continuousClicked();
    // The reading schedule: continuous reading, or a recording's when one is set.
    live::LiveLogger &startSchedule(int intervalMs, int storeEvery);
    void scheduleEnded(live::LiveLogger::End how, const QString &message);
    void stopSchedule();
    // A reading taken, by a single read or on the schedule: shown, listed, in the trend.
    void takeReading(const live::StampedReading &r);
    void readingChanged();
    void fillConversions(const QString &text);
    void precisionChanged();
    void setChosenFormat(const std::optional<QString> &format);
    void zeroClicked();
    void closeClicked();
    // Settings page.
    void batteryClicked();
    void batteryFinished(const live::LiveReader::Battery &battery);
    void setClockClicked();
    void setPowerOffClicked();
    void setFilterClicked();
    void setBacklightClicked();
    void bluetoothOffClicked();
    void syncClockClicked(); // 同步电脑时间
    void sendClock(const QString &value);
    void showComputerClock();
    void clockEdited();
    // Writes a settings line: the status line says it was sent, and says it
    // again with the gauge's confirmation when a reply naming command comes
    // by the reply deadline (or that it was not confirmed); a line not
    // written is an error box.
    bool sendSetting(const QString &what, const QString &command, const QByteArray &line);
    // A read without an answer: "--", and the status line says so.
    void showNoAnswer();
    // Why the session ended on another gauge: another model, or the same
    // model with another range.
    QString otherGaugeText(const QString &model, const QString &range, const QString &rangeBefore) const;
    // Record list.
    void recordSwitchClicked();
    void recordGridClicked();
    void exportRecordsClicked();

    // Live trend and recording into the archive.
    void recordToArchiveToggled(bool on);
    bool askRecordingDetails(RecordingDetails &details);
    void startRecording(const RecordingDetails &details);
    void stopRecording(const QString &status);
    void onLoggedReading(const live::StampedReading &r);
    void showReading(const live::LiveReading &r);
    void addToTrend(const live::StampedReading &r);
    void refreshTrend();
    void updateRecordStatus();
    void setLinkStatus(const QString &text, bool alarm);
    QWidget *buildTrendPage();
    // The hold test on the recording: its inputs, start and stop, its
    // progress and its end (the outcome goes into the recording's note).
    QGroupBox *buildHoldBox(QWidget *parent);
    void holdStartClicked();
    void updateHold();
    void endHold(const QString &abortReason);

    void buildReadingArea(QWidget *area);
    QWidget *buildSettingsPage();
    QWidget *buildRecordPage();
    QWidget *buildConversionColumn();
    QChar decimalPoint() const;
    void portWriteFailed();

    Tdm &m_dm;
    DeviceLink &m_link;
    AppIcons &m_icons;
    live::LiveReader m_reader;
    live::LiveReader m_batteryReader;
    QPointer<QMessageBox> m_readError;
    live::ReplyWatch *m_bluetoothWatch = nullptr;

    // Units per Pa, indexed 1..14 (element 0 unused).
    std::array<double, kPressureUnitCount + 1> m_inFactors{};
    std::array<double, kPressureUnitCount + 1> m_outFactors{};
    qint32 m_nextRecordNumber = 1;
    // The display precision the user chose (精度); nullopt: the range reply's.
    std::optional<QString> m_chosenFormat;

    int m_skipped = 0;

    QLineEdit *m_pressureEdit = nullptr;
    QLabel *m_pressureUnit = nullptr;
    QLabel *m_signalLabel = nullptr;
    QLineEdit *m_signalEdit = nullptr;
    QLabel *m_signalUnit = nullptr;
    QComboBox *m_precisionBox = nullptr;
    QPushButton *m_zeroButton = nullptr;
    QPushButton *m_continuousButton = nullptr;
    QPushButton *m_readButton = nullptr;
    QCheckBox *m_recordSwitch = nullptr;
    QPushButton *m_exportRecordsButton = nullptr;
    QTabWidget *m_pages = nullptr;
    std::array<NumberEdit *, kPressureUnitCount + 1> m_conv{};
    QPushButton *m_bluetoothOffButton = nullptr;
    QPushButton *m_closeButton = nullptr;

    QLabel *m_batteryLabel = nullptr;
    QLabel *m_statusLine = nullptr;
    QString m_sentText;
    live::ReplyWatch *m_replyWatch = nullptr;
    QTimer *m_clockTimer = nullptr;
    bool m_clockFollows = true;
    bool m_clockUpdating = false;
    std::array<QSpinBox *, 9> m_spin{}; // RzSpinEdit1..8
    QComboBox *m_filterBox = nullptr;
    QList<QWidget *> m_ordinaryOnly; // rows hidden for a signal-capable gauge

    live::LiveRecordModel *m_records = nullptr;
    QTableView *m_recordGrid = nullptr;
    QMenu *m_recordMenu = nullptr;
    QAction *m_exportAction = nullptr;
    QFileDialog *m_exportDialog = nullptr;

    // Trend page.
    live::TrendBuffer m_trend;
    TrendChart *m_trendChart = nullptr;
    QComboBox *m_trendSpan = nullptr;
    QPushButton *m_trendPause = nullptr;
    QLabel *m_trendValues = nullptr;
    bool m_trendPaused = false;

    // Recording into the archive.
    QCheckBox *m_recordToArchive = nullptr;
    QComboBox *m_recordInterval = nullptr;
    QLabel *m_recordStatus = nullptr;
    QLabel *m_linkStatus = nullptr;
    QTimer *m_statusTimer = nullptr;
    std::unique_ptr<LiveRecording> m_recording;
    std::unique_ptr<live::LiveLogger> m_logger;
    std::function<void(live::LiveLogger &)> m_loggerSetup;
    qint64 m_recordingId = 0;

    // The hold test on the recording.
    live::LiveHoldTest m_holdTest;
    HoldCriterionInputs *m_holdCriterion = nullptr;
    QDoubleSpinBox *m_holdMinutes = nullptr;
    QDoubleSpinBox *m_holdStabilise = nullptr;
    QPushButton *m_holdStart = nullptr;
    QLabel *m_holdProgress = nullptr;
    QLabel *m_holdOutcome = nullptr;
    bool m_noAnswerShown = false;
};

} // namespace yltx
