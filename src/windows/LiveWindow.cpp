// The real-time control window: its pages placed and wired to the link and
// to the reading schedule.
#include "windows/LiveWindow.h"

#include "device/DeviceLink.h"
#include "device/Reconnector.h"
#include "ui/AppIcons.h"
#include "ui/Fonts.h"
#include "windows/LivePageParts.h"
#include "windows/LiveReadingsPage.h"
#include "windows/LiveRecordsPage.h"
#include "windows/LiveSettingsPage.h"
#include "windows/LiveTrendPage.h"
#include "windows/LiveWindowNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace yltx {

using Names = LiveWindowNames;

LiveWindow::LiveWindow(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, DeviceLink &link,
                       AppIcons &icons, QWidget *parent)
    : QDialog(parent), m_dialogs(dialogs), m_link(link), m_icons(icons)
{
    setObjectName(QString::fromLatin1(Names::kWindow));
    setWindowTitle(tr("实时控制"));
    m_readings = new LiveReadingsPage(m_dialogs, m_link, this);
    m_settings = new LiveSettingsPage(m_link, this);
    m_records = new LiveRecordsPage(m_dialogs, m_icons, this);
    m_trend = new LiveTrendPage(settings, archive, m_dialogs, m_link, this);
    placePages();
    wirePages();
    // Set once every control is in place: each lays itself out in this font.
    setFont(songti(13));
}

LiveWindow::~LiveWindow() = default;

void LiveWindow::placePages()
{
    auto *top = new QVBoxLayout(this);
    // The reading area holds the record list's switch and export, and the
    // recording's controls with what the connection is doing.
    m_readings->placeInArea(m_records->recordSwitch(), 2, 4, 1, 2);
    m_readings->placeInArea(m_records->exportButton(), 2, 6);
    m_readings->placeInArea(m_trend->recordSwitch(), 3, 0, 1, 2);
    m_readings->placeInArea(m_trend->intervalBox(), 3, 2);
    m_readings->placeInArea(m_trend->recordStatus(), 3, 3, 1, 2);
    m_linkStatus = livepage::label(Names::kLinkStatus, QString(), this);
    m_linkStatus->setWordWrap(true);
    m_readings->placeInArea(m_linkStatus, 3, 5, 1, 3);
    top->addWidget(m_readings);

    auto *middle = new QHBoxLayout;
    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QString::fromLatin1(Names::kPages));
    m_pages->addTab(m_settings, tr("功能操作"));
    m_pages->addTab(m_records, tr("实时记录"));
    m_pages->addTab(m_trend, tr("实时曲线"));
    m_pages->setCurrentIndex(0);
    middle->addWidget(m_pages, 1);
    middle->addWidget(m_readings->conversionColumn());
    top->addLayout(middle, 1);

    auto *foot = new QHBoxLayout;
    foot->addWidget(m_settings->statusLine(), 1);
    m_closeButton = livepage::button(Names::kClose, tr("退出"), this);
    m_closeButton->setIcon(m_icons.icon(AppIcons::kExit));
    m_closeButton->setMinimumHeight(44);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    foot->addWidget(m_settings->bluetoothOffButton());
    foot->addWidget(m_closeButton);
    top->addLayout(foot);
}

void LiveWindow::wirePages()
{
    connect(m_readings, &LiveReadingsPage::readingTaken, this, &LiveWindow::takeReading);
    connect(m_readings, &LiveReadingsPage::noAnswer, this, &LiveWindow::showNoAnswer);
    connect(m_readings, &LiveReadingsPage::continuousClicked, this, &LiveWindow::continuousClicked);
    connect(m_readings, &LiveReadingsPage::formatChosen, this, [this](const std::optional<QString> &format) {
        if (m_logger)
            m_logger->setValueFormat(format);
    });
    connect(m_readings, &LiveReadingsPage::settingRequested, m_settings, &LiveSettingsPage::sendSetting);
    connect(m_records, &LiveRecordsPage::recordChosen, m_readings, &LiveReadingsPage::fillConversions);
    connect(m_settings, &LiveSettingsPage::noAnswer, this, &LiveWindow::showNoAnswer);
    connect(m_settings, &LiveSettingsPage::bluetoothOffClicked, this, [this] {
        if (!m_trend->recording())
            stopContinuous(); // the gauge is about to go
    });
    connect(m_settings, &LiveSettingsPage::bluetoothOff, this, &QWidget::close);
    connect(m_trend, &LiveTrendPage::recordingBegun, this, &LiveWindow::startRecording);
    connect(m_trend, &LiveTrendPage::recordingStopRequested, this, [this] { stopRecording(tr("记录已结束")); });
}

void LiveWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    m_settings->prepare();
    m_readings->prepare();
    m_records->showSignalColumns(m_link.state().signalModel);
}

int LiveWindow::skippedReads() const
{
    return m_readings->skippedReads();
}

const live::LiveReader &LiveWindow::reader() const
{
    return m_readings->reader();
}

live::LiveRecordModel &LiveWindow::records() const
{
    return m_records->records();
}

NumberEdit *LiveWindow::conversionEdit(int n) const
{
    return m_readings->conversionEdit(n);
}

bool LiveWindow::clockFollows() const
{
    return m_settings->clockFollows();
}

const live::TrendBuffer &LiveWindow::trend() const
{
    return m_trend->trend();
}

TrendChart *LiveWindow::trendChart() const
{
    return m_trend->trendChart();
}

qint64 LiveWindow::recordingId() const
{
    return m_trend->recordingId();
}

const live::LiveHoldTest &LiveWindow::holdTest() const
{
    return m_trend->holdTest();
}

bool LiveWindow::keepsConnection() const
{
    return m_logger != nullptr;
}

void LiveWindow::continuousClicked()
{
    if (m_logger) {
        stopContinuous();
        return;
    }
    // The schedule reads now: a single read still waiting has its reply taken by it.
    m_readings->cancelRead();
    startSchedule(live::kContinuousIntervalMs, 1);
    m_readings->setContinuous(true);
}

void LiveWindow::stopContinuous()
{
    if (!m_logger || m_trend->recording())
        return;
    stopSchedule();
    m_readings->setContinuous(false);
}

void LiveWindow::startSchedule(int intervalMs, int storeEvery)
{
    m_logger = std::make_unique<live::LiveLogger>(m_link);
    m_logger->setIntervalMs(intervalMs);
    m_logger->setStoreEvery(storeEvery);
    m_logger->setDecimalPoint(livepage::decimalPoint(this));
    m_logger->setValueFormat(m_readings->chosenFormat());
    m_logger->setRecording(m_trend->recording());
    if (m_loggerSetup)
        m_loggerSetup(*m_logger);
    wireSchedule(*m_logger);
    m_readings->setScheduleRunning(true);
    m_trend->newRun(intervalMs);
    // The adapter's serial number is looked up as the CLI's logger does.
    m_logger->start();
}

void LiveWindow::wireSchedule(live::LiveLogger &schedule)
{
    connect(&schedule, &live::LiveLogger::readingTaken, this, &LiveWindow::takeReading);
    connect(&schedule, &live::LiveLogger::readUnanswered, this, [this](DeviceLink::Answer answer) {
        // Without a recording the window says so, as for a single read. A
        // port that is gone is the reconnect's.
        if (!m_trend->recording() &&
            (answer == DeviceLink::Answer::NoReply || answer == DeviceLink::Answer::EchoOnly)) {
            m_readings->showNoAnswer();
            showNoAnswer();
        }
    });
    connect(&schedule, &live::LiveLogger::readingInvalid, this, &LiveWindow::invalidReading);
    connect(&schedule, &live::LiveLogger::connectionLost, this, [this] {
        // The system's reason (English) is in the trace; the user is told in the program's words.
        m_trend->markGap();
        setLinkStatus(tr("与仪表的连接中断，每 %1 秒重试……").arg(Reconnector::kRetryMs / 1000), true);
    });
    connect(&schedule, &live::LiveLogger::reconnected, this, [this](qint64 gapMs) {
        setLinkStatus(tr("已重新连接，中断了 %1 秒").arg(double(gapMs) / 1000.0, 0, 'f', 1), false);
    });
    connect(&schedule, &live::LiveLogger::ended, this, &LiveWindow::scheduleEnded);
}

void LiveWindow::invalidReading(const QString &text)
{
    if (m_trend->recording())
        return; // not stored, and the recording goes on
    // One box at a time, and no read goes out while it is open.
    m_logger->setHeld(true);
    QMessageBox *box = m_readings->showInvalidReading(text);
    connect(box, &QDialog::finished, this, [this] {
        if (m_logger)
            m_logger->setHeld(false);
    });
}

void LiveWindow::scheduleEnded(live::LiveLogger::End how, const QString &message)
{
    if (how == live::LiveLogger::End::Stopped)
        return;
    const QString other =
        how == live::LiveLogger::End::OtherGauge
            ? otherGaugeText(m_logger->otherModel(), m_logger->otherRange(), m_logger->reconnector().watchedRange())
            : QString();
    if (!m_trend->recording()) {
        stopContinuous();
        setLinkStatus(other + tr("，连续读取已停止"), true);
        return;
    }
    const QString why = how == live::LiveLogger::End::OtherGauge ? other : tr("数据库无法保存读数（%1）").arg(message);
    // Not from inside the schedule's own signal.
    QTimer::singleShot(0, this, [this, why] { stopRecording(why + tr("，记录已结束")); });
}

void LiveWindow::stopSchedule()
{
    if (!m_logger)
        return;
    m_logger->disconnect(this);
    m_logger->stop();
    m_readings->setScheduleRunning(false);
    m_trend->newRun(0); // single reads from now on
    // It may be the one whose signal is being handled: it goes from the event loop.
    m_logger.release()->deleteLater();
}

void LiveWindow::takeReading(const live::StampedReading &r)
{
    if (m_noAnswerShown)
        setLinkStatus(QString(), false);
    m_readings->showReading(r.shown);
    m_records->add(r);
    m_trend->add(r, m_readings->shownFormat());
}

void LiveWindow::startRecording(int intervalMs)
{
    // The window's own continuous reading gives way: the recording reads.
    if (m_logger) {
        stopSchedule();
        m_readings->setContinuous(false);
    }
    m_readings->cancelRead();
    m_readings->setReadingEnabled(false);
    setLinkStatus(QString(), false);
    // Shown at least every second; stored at the chosen interval.
    const int readEvery = std::min(intervalMs, 1000);
    startSchedule(readEvery, intervalMs / readEvery);
    m_trend->recordingRuns(m_logger.get());
}

void LiveWindow::stopRecording(const QString &status)
{
    if (!m_logger || !m_trend->recording())
        return;
    m_logger->disconnect(this);
    m_logger->stop();
    const LiveTrendPage::Ending ending = m_trend->endRecording(status);
    setLinkStatus(ending.summary, ending.alarm);
    stopSchedule();
    m_readings->setReadingEnabled(true);
}

void LiveWindow::showNoAnswer()
{
    setLinkStatus(tr("仪表无应答（端口 %1）").arg(m_link.portName()), true);
    m_noAnswerShown = true; // the next reading takes the word back
}

void LiveWindow::setLinkStatus(const QString &text, bool alarm)
{
    m_noAnswerShown = false;
    m_linkStatus->setText(text);
    m_linkStatus->setStyleSheet(alarm ? QStringLiteral("color: #c00000; font-weight: bold;") : QString());
}

QString LiveWindow::otherGaugeText(const QString &model, const QString &range, const QString &rangeBefore) const
{
    if (range.isEmpty())
        return tr("端口上换了另一台仪表（%1）").arg(model);
    return tr("端口上换了另一台仪表（同为 %1，但量程 %2 与原来的 %3 不同）").arg(model, range, rangeBefore);
}

void LiveWindow::done(int result)
{
    // Closing the window ends its recording cleanly and leaves the port as it is.
    stopRecording(tr("记录已结束"));
    stopSchedule();
    QDialog::done(result);
}

} // namespace yltx
