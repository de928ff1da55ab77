#pragma once
// The real-time control window (实时控制): the host of its pages, wired to
// the link and to the reading schedule.

#include "live/LiveHoldTest.h"
#include "live/LiveLogger.h"
#include "live/LiveReader.h"
#include "live/TrendBuffer.h"

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTabWidget;

namespace yltx {

class AppIcons;
class DeviceLink;
class LiveReadingsPage;
class LiveRecordsPage;
class LiveSettingsPage;
class LiveTrendPage;
class NumberEdit;
class AppDialogs;
class AppSettings;
class CurrentArchive;
class TrendChart;

namespace live {
class LiveRecordModel;
} // namespace live

// The window shows the gauge's current pressure (and signal) and its
// conversions (LiveReadingsPage), the gauge's settings (LiveSettingsPage),
// the live record list (LiveRecordsPage), and the trend with recording into
// the archive and the hold test (LiveTrendPage). It holds no device state
// and waits inside no click.
//
// It owns the reading schedule (a LiveLogger, while one runs): continuous
// reading (连续读取) is the schedule without a recording, which keeps its
// gauge through a cable that drops; a recording (记录到数据库) reads on the
// same schedule, and continuous reading gives way to it. Every reading taken,
// by a single read or on the schedule, is shown, listed and put in the trend;
// what the connection is doing is said in the status line of the reading
// area, never in a box that stops the reading. While the error box of a
// reading that is no number is open, the schedule is held.
class LiveWindow : public QDialog
{
    Q_OBJECT
public:
    LiveWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, DeviceLink &link, AppIcons &icons,
               QWidget *parent = nullptr);
    ~LiveWindow() override;

    // Clicks of 单次读取 skipped because a read was still under way.
    int skippedReads() const;
    // The single read (单次读取): its end is told by readFinished.
    const live::LiveReader &reader() const;
    live::LiveRecordModel &records() const;
    // The conversion edit of unit n (1..14 without 7), "RzNumericEdit<n>".
    NumberEdit *conversionEdit(int n) const;
    // Whether the clock boxes still follow the computer's clock (no box edited).
    bool clockFollows() const;

    // The readings of this opening for the trend.
    const live::TrendBuffer &trend() const;
    TrendChart *trendChart() const;
    // The reading schedule (exists while continuous reading or a recording runs).
    live::LiveLogger *logger() const { return m_logger.get(); }
    // The download of the last recording of this opening (0: none).
    qint64 recordingId() const;
    // How the schedule is set up when it starts (tests shorten its waits).
    void setLoggerSetup(std::function<void(live::LiveLogger &)> setup) { m_loggerSetup = std::move(setup); }
    // The hold test on the running recording (started with 开始保压).
    const live::LiveHoldTest &holdTest() const;
    // While continuous reading or a recording runs, the window gets a lost
    // connection back itself and says so in its status line.
    bool keepsConnection() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placePages();
    void wirePages();
    void continuousClicked();
    // The reading schedule: continuous reading, or the recording's when one runs.
    void startSchedule(int intervalMs, int storeEvery);
    void wireSchedule(live::LiveLogger &schedule);
    void scheduleEnded(live::LiveLogger::End how, const QString &message);
    void stopSchedule();
    void stopContinuous();
    // A reading taken, by a single read or on the schedule: shown, listed, in the trend.
    void takeReading(const live::StampedReading &r);
    void invalidReading(const QString &text);
    void startRecording(int intervalMs);
    void stopRecording(const QString &status);
    // A read without an answer: the status line says so, until the next reading.
    void showNoAnswer();
    void setLinkStatus(const QString &text, bool alarm);
    // Why the session ended on another gauge: another model, or the same
    // model with another range.
    QString otherGaugeText(const QString &model, const QString &range, const QString &rangeBefore) const;

    AppDialogs &m_dialogs;
    DeviceLink &m_link;
    AppIcons &m_icons;

    LiveReadingsPage *m_readings = nullptr;
    LiveSettingsPage *m_settings = nullptr;
    LiveRecordsPage *m_records = nullptr;
    LiveTrendPage *m_trend = nullptr;
    QTabWidget *m_pages = nullptr;
    QPushButton *m_closeButton = nullptr;
    QLabel *m_linkStatus = nullptr;
    bool m_noAnswerShown = false;

    std::unique_ptr<live::LiveLogger> m_logger;
    std::function<void(live::LiveLogger &)> m_loggerSetup;
};

} // namespace yltx
