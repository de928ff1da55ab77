// The real-time window's trend, recording into the archive and hold test.
#include "windows/LiveTrendPage.h"

#include "analysis/Statistics.h"
#include "archive/CurrentArchive.h"
#include "archive/DownloadDetails.h"
#include "archive/ReadingGaps.h"
#include "archive/ReadingSeries.h"
#include "config/AppSettings.h"
#include "convert/Significant.h"
#include "device/DeviceLink.h"
#include "download/SourceFromLink.h"
#include "live/LiveLogger.h"
#include "ui/AppDialogs.h"
#include "ui/HoldCriterionInputs.h"
#include "ui/SteadyWidth.h"
#include "ui/TrendChart.h"
#include "windows/LivePageParts.h"
#include "windows/LiveWindowNames.h"
#include "windows/RecordingNotesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace yltx {

using Names = LiveWindowNames;

LiveTrendPage::LiveTrendPage(AppSettings &settings, CurrentArchive &archive, AppDialogs &dialogs, DeviceLink &link,
                             QWidget *parent)
    : QWidget(parent), m_settings(settings), m_archive(archive), m_dialogs(dialogs), m_link(link)
{
    setObjectName(QString::fromLatin1(Names::kTrendPage));
    auto *v = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    m_trendSpan = new QComboBox(this);
    m_trendSpan->setObjectName(QString::fromLatin1(Names::kTrendSpan));
    m_trendSpan->addItem(tr("最近 1 分钟"), qint64(60000));
    m_trendSpan->addItem(tr("最近 10 分钟"), qint64(600000));
    m_trendSpan->addItem(tr("最近 1 小时"), qint64(3600000));
    m_trendSpan->addItem(tr("全部"), qint64(0));
    connect(m_trendSpan, &QComboBox::currentIndexChanged, this, &LiveTrendPage::refreshTrend);
    m_trendPause = livepage::button(Names::kTrendPause, tr("暂停曲线"), this);
    connect(m_trendPause, &QPushButton::clicked, this, [this] {
        // Only the view stops; the reading and the recording go on.
        m_trendPaused = !m_trendPaused;
        m_trendPause->setText(m_trendPaused ? tr("继续曲线") : tr("暂停曲线"));
        if (!m_trendPaused)
            refreshTrend();
    });
    SteadyWidth::keep(m_trendPause, {tr("暂停曲线"), tr("继续曲线")});
    m_trendValues = livepage::label(Names::kTrendValues, QString(), this);
    // Wrapped rather than widening the window when the figures are long.
    m_trendValues->setWordWrap(true);
    bar->addWidget(m_trendSpan);
    bar->addWidget(m_trendPause);
    bar->addWidget(m_trendValues, 1);
    v->addLayout(bar);
    m_trendChart = new TrendChart(this);
    v->addWidget(m_trendChart, 1);
    v->addWidget(buildHoldBox());
    buildRecordingControls(parent);
}

LiveTrendPage::~LiveTrendPage() = default;

const QList<int> &LiveTrendPage::recordIntervalsMs()
{
    static const QList<int> kIntervals{600, 1000, 2000, 5000, 10000, 30000, 60000, 300000, 600000};
    return kIntervals;
}

void LiveTrendPage::buildRecordingControls(QWidget *parent)
{
    // Recording into the archive: its switch, interval and progress (what
    // the connection is doing is the window's status line).
    m_recordToArchive = new QCheckBox(tr("记录到数据库"), parent);
    m_recordToArchive->setObjectName(QString::fromLatin1(Names::kRecordToArchive));
    connect(m_recordToArchive, &QCheckBox::toggled, this, &LiveTrendPage::recordToggled);
    m_recordInterval = new QComboBox(parent);
    m_recordInterval->setObjectName(QString::fromLatin1(Names::kRecordInterval));
    for (const int ms : recordIntervalsMs()) {
        const QString text = ms < 1000    ? tr("%1 毫秒").arg(ms)
                             : ms < 60000 ? tr("%1 秒").arg(ms / 1000)
                                          : tr("%1 分钟").arg(ms / 60000);
        m_recordInterval->addItem(tr("每 ") + text, ms);
    }
    m_recordInterval->setCurrentIndex(1); // every second
    m_recordStatus = livepage::label(Names::kRecordStatus, QString(), parent);
    // Room for the longest count from the start: the reading area keeps its shape as it counts.
    SteadyWidth::keep(m_recordStatus, {recordStatusText(999 * 3600 + 59 * 60 + 59, 99999999)});
    m_statusTimer = new QTimer(this);
    m_statusTimer->setInterval(1000);
    connect(m_statusTimer, &QTimer::timeout, this, &LiveTrendPage::updateRecordStatus);
    connect(m_statusTimer, &QTimer::timeout, this, &LiveTrendPage::updateHold);
}

QGroupBox *LiveTrendPage::buildHoldBox()
{
    auto *box = new QGroupBox(tr("保压测试"), this);
    box->setObjectName(QString::fromLatin1(Names::kHoldBox));
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(6, 4, 6, 4);
    v->setSpacing(3);
    auto *form = new QFormLayout;
    form->setVerticalSpacing(3);
    m_holdCriterion = new HoldCriterionInputs(form, box);
    m_holdCriterion->setPresetFile(&m_settings.file());
    const HoldTimeInputs times = addHoldTimeInputs(form, box, Names::kHoldMinutes, Names::kHoldStabilise);
    m_holdMinutes = times.minutes;
    m_holdStabilise = times.stabilise;
    v->addLayout(form);

    // The start and the progress on one line, the outcome below them, both
    // as wide as the box: their texts fit without widening the window, and
    // the outcome's room is kept free so that its coming moves nothing.
    auto *run = new QHBoxLayout;
    m_holdStart = livepage::button(Names::kHoldStart, tr("开始保压"), box);
    m_holdStart->setToolTip(tr("在正在进行的记录上开始保压测试（先打开“记录到数据库”）"));
    m_holdStart->setEnabled(false);
    SteadyWidth::keep(m_holdStart, {tr("开始保压"), tr("停止保压")});
    connect(m_holdStart, &QPushButton::clicked, this, &LiveTrendPage::holdStartClicked);
    m_holdProgress = livepage::label(Names::kHoldProgress, QString(), box);
    m_holdProgress->setWordWrap(true);
    run->addWidget(m_holdStart, 0, Qt::AlignTop);
    run->addWidget(m_holdProgress, 1);
    v->addLayout(run);
    m_holdOutcome = livepage::label(Names::kHoldOutcome, QString(), box);
    m_holdOutcome->setWordWrap(true);
    m_holdOutcome->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_holdOutcome->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(m_holdOutcome);
    keepOutcomeRoom();
    return box;
}

void LiveTrendPage::keepOutcomeRoom()
{
    // A live test judges pressure alone: no temperature line.
    m_holdOutcome->setMinimumHeight(holdResultRoom(m_holdOutcome->font(), false).height());
}

void LiveTrendPage::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        keepOutcomeRoom();
}

void LiveTrendPage::newRun(int intervalMs)
{
    m_runIntervalMs = intervalMs;
    m_runStarts = true;
}

void LiveTrendPage::add(const live::StampedReading &r, const QString &format)
{
    double signal = std::numeric_limits<double>::quiet_NaN();
    if (r.signal)
        signal = live::parseDecimal(r.shown.signalText).value_or(signal);
    const qint64 t = r.time.toMSecsSinceEpoch();
    // The first reading of a new way of reading (a recording after a single
    // read) that comes later than its run will read breaks the line, as the
    // analysis breaks it, from its first point on.
    if (m_runStarts && !m_trend.isEmpty() &&
        t - m_lastReadingMs > std::max<qint64>(kMinGapMs, qint64(kGapFactor) * m_runIntervalMs))
        m_trend.markGap();
    m_runStarts = false;
    m_lastReadingMs = t;
    m_trend.add(t, r.value, signal);
    const QChar point = livepage::decimalPoint(this);
    const QString unit = live::shownUnit(m_link.state());
    m_trendValues->setText(tr("当前 %1 %4    最小 %2 %4    最大 %3 %4")
                               .arg(live::formatWithPattern(m_trend.last(), format, point),
                                    live::formatWithPattern(m_trend.min(), format, point),
                                    live::formatWithPattern(m_trend.max(), format, point), unit));
    if (!m_trendPaused)
        refreshTrend();
    if (!m_recording || !m_schedule)
        return;
    updateRecordStatus();
    // The hold test judges what the recording stores, as the archive will
    // show it: the gauge's value in the gauge's unit.
    if (r.stored && m_holdTest.isRunning()) {
        m_holdTest.add(wallClockMs(r.time), r.gaugeValue, r.gaugeUnit);
        if (!m_holdTest.isRunning())
            endHold(QString());
        else
            updateHold();
    }
}

void LiveTrendPage::refreshTrend()
{
    if (m_trendPaused)
        return;
    if (m_trend.isEmpty()) {
        m_trendChart->setPoints({}, 0, 0, QString(), QString());
        return;
    }
    const qint64 span = m_trendSpan->currentData().toLongLong();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 from = span > 0 ? now - span : m_trend.firstTime();
    // About one point per pixel column is all a line can show.
    const int columns = std::max(100, m_trendChart->width());
    m_trendChart->setPoints(m_trend.view(span, now, columns), from, now, live::shownUnit(m_link.state()),
                            m_link.state().signalUnit);
}

bool LiveTrendPage::askRecordingDetails(RecordingDetails &details)
{
    const std::optional<RecordingNotesAnswer> answer =
        askRecordingNotes(this, Names::kRecordDetails, tr("记录到数据库"), false);
    if (!answer)
        return false;
    details.notes = answer->notes;
    return true;
}

void LiveTrendPage::recordToggled(bool on)
{
    if (!on) {
        if (m_recording)
            Q_EMIT recordingStopRequested();
        return;
    }
    if (m_recording)
        return;
    RecordingDetails details;
    // The model, the range the gauge gave and the port, as any download keeps them.
    details.source = sourceFromLink(m_link, DownloadKind::Live);
    details.intervalMs = m_recordInterval->currentData().toInt();
    const auto undo = [this] {
        const QSignalBlocker block(m_recordToArchive);
        m_recordToArchive->setChecked(false);
    };
    if (!askRecordingDetails(details)) {
        undo();
        return;
    }
    auto recording = std::make_unique<LiveRecording>(m_archive.archive());
    QString error;
    if (!recording->begin(details, QDateTime::currentDateTime(), &error)) {
        m_dialogs.infoBox(tr("无法在数据库中开始记录，请检查数据库文件。"), error);
        undo();
        return;
    }
    m_recording = std::move(recording);
    m_recordingId = m_recording->downloadId();
    m_recordInterval->setEnabled(false);
    Q_EMIT recordingBegun(details.intervalMs);
}

void LiveTrendPage::recordingRuns(const live::LiveLogger *schedule)
{
    m_schedule = schedule;
    m_statusTimer->start();
    m_holdStart->setEnabled(true);
    updateRecordStatus();
}

LiveTrendPage::Ending LiveTrendPage::endRecording(const QString &status)
{
    Ending ending;
    if (!m_recording)
        return ending;
    m_statusTimer->stop();
    updateRecordStatus();
    // A hold test due by now gets its verdict; one still running ends with the recording.
    updateHold();
    if (m_holdTest.isRunning())
        endHold(tr("记录已结束"));
    m_holdStart->setEnabled(false);
    QString endError;
    const bool endStored = m_recording->end(&endError);
    ending.alarm = !status.startsWith(tr("记录已结束"));
    ending.summary = m_recording->removed() ? tr("%1：没有读数，未保存").arg(status)
                                            : tr("%1：共 %2 条读数").arg(status).arg(m_recording->stored());
    if (m_recording->downloadGone()) {
        // Nothing of it is kept: no count, no end time to speak of.
        ending.summary = tr("这次记录已在本程序或另一个程序中被删除，记录已停止，读数均未保留");
        ending.alarm = true;
    } else if (!endStored) {
        ending.summary += tr("（结束时间未能写入数据库：%1）").arg(endError);
        ending.alarm = true;
    }
    m_schedule = nullptr;
    m_recording.reset();
    m_recordInterval->setEnabled(true);
    const QSignalBlocker block(m_recordToArchive);
    m_recordToArchive->setChecked(false);
    return ending;
}

void LiveTrendPage::updateRecordStatus()
{
    if (!m_schedule)
        return;
    m_recordStatus->setText(recordStatusText(m_schedule->elapsedMs() / 1000, m_schedule->stored()));
}

QString LiveTrendPage::recordStatusText(qint64 s, qint64 stored)
{
    return tr("已记录 %1:%2:%3，%4 条")
        .arg(s / 3600, 2, 10, QLatin1Char('0'))
        .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'))
        .arg(stored);
}

void LiveTrendPage::holdStartClicked()
{
    if (m_holdTest.isRunning()) {
        endHold(tr("已手动停止"));
        return;
    }
    if (!m_recording || !m_recording->isOpen())
        return;
    QString error;
    const double now = wallClockMs(QDateTime::currentDateTime());
    if (!m_holdTest.start(m_holdCriterion->criterion(), now, m_holdMinutes->value() * 60000.0,
                          m_holdStabilise->value() * 60000.0, &error)) {
        m_holdProgress->setText(error);
        return;
    }
    m_holdStart->setText(tr("停止保压"));
    m_holdOutcome->clear();
    updateHold();
}

void LiveTrendPage::updateHold()
{
    if (!m_holdTest.isRunning())
        return;
    const double now = wallClockMs(QDateTime::currentDateTime());
    if (m_holdTest.finishIfDue(now)) {
        endHold(QString());
        return;
    }
    const QString unit = m_holdTest.unit();
    const qint64 left = (m_holdTest.remainingMs(now) + 999) / 1000;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(left / 3600, 2, 10, QLatin1Char('0'))
                              .arg(left / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(left % 60, 2, 10, QLatin1Char('0'));
    const double p0 = m_holdTest.startPressure();
    if (!hasValue(p0)) {
        m_holdProgress->setText(tr("稳定中……  剩余 %1").arg(clock));
        return;
    }
    m_holdProgress->setText(tr("起始压力 %1 %3    已降 %2 %3    剩余 %4")
                                .arg(fixedText(p0, m_holdTest.pressureDecimals()),
                                     fixedText(m_holdTest.dropSoFar(), m_holdTest.pressureDecimals()), unit, clock));
}

void LiveTrendPage::endHold(const QString &abortReason)
{
    if (m_holdTest.isRunning() && !abortReason.isEmpty())
        m_holdTest.abort(abortReason);
    m_holdStart->setText(tr("开始保压"));
    if (m_holdTest.state() == live::LiveHoldTest::State::Finished) {
        const HoldResult &r = m_holdTest.result();
        m_holdProgress->setText(r.ok ? tr("保压结束：%1").arg(r.verdictText()) : tr("保压结束，无法判定"));
        m_holdOutcome->setText(holdResultHtml(r));
    } else {
        m_holdProgress->setText(tr("保压测试未完成（%1）").arg(m_holdTest.abortReason()));
        m_holdOutcome->clear();
    }
    // The recording carries the outcome in its note (and the note's history).
    QString error;
    if (m_recording && !m_recording->appendToNote(m_holdTest.summary(), &error))
        m_holdOutcome->setText(m_holdOutcome->text() + QStringLiteral("<br><span style='color:#c00000'>") +
                               tr("结果未能写入记录的备注：%1").arg(error).toHtmlEscaped() + QStringLiteral("</span>"));
}

} // namespace yltx
