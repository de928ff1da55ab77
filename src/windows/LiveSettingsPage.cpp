// The real-time window's settings page: the battery request, the settings
// lines with their confirmation in the status line, the clock that follows
// the computer's, and Bluetooth off.
#include "windows/LiveSettingsPage.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "live/LiveRules.h"
#include "live/ReplyWatch.h"
#include "windows/LivePageParts.h"
#include "windows/LiveWindowNames.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace yltx {

using Names = LiveWindowNames;

namespace {

// Every 设定 and 读取 button in one column, right of the widest row (the clock).
constexpr int kButtonColumn = 13;

// A whole-number box: typed digits within its limits, the arrows, page keys
// and the wheel.
QSpinBox *wholeNumberBox(int min, int max, int value, QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(min, max);
    box->setValue(value);
    box->setSingleStep(1);
    box->setGroupSeparatorShown(false);
    return box;
}

} // namespace

LiveSettingsPage::LiveSettingsPage(DeviceLink &link, QWidget *parent)
    : QWidget(parent), m_link(link), m_batteryReader(link)
{
    setObjectName(QString::fromLatin1(Names::kSettingsPage));
    auto *g = new QGridLayout(this);
    buildSettingsRows(g);
    buildClockRows(g);
    g->setRowStretch(6, 1);

    // What became of the last settings line: sent, and confirmed when the gauge says so.
    m_statusLine = new QLabel(parent);
    m_statusLine->setObjectName(QString::fromLatin1(Names::kStatusLine));
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_replyWatch = new live::ReplyWatch(m_link, this);
    connect(m_replyWatch, &live::ReplyWatch::confirmed, this,
            [this] { m_statusLine->setText(m_sentText + tr("，仪表已确认")); });
    connect(m_replyWatch, &live::ReplyWatch::unanswered, this,
            [this] { m_statusLine->setText(m_sentText + tr("，仪表未确认")); });

    m_bluetoothOffButton = livepage::button(Names::kBluetoothOff, tr("关闭蓝牙\r\n并退出"), parent);
    m_bluetoothOffButton->setMinimumHeight(44);
    connect(m_bluetoothOffButton, &QPushButton::clicked, this, &LiveSettingsPage::bluetoothOffPressed);
    m_bluetoothWatch = new live::ReplyWatch(m_link, this);
    connect(m_bluetoothWatch, &live::ReplyWatch::confirmed, this, &LiveSettingsPage::bluetoothOff);
    connect(m_bluetoothWatch, &live::ReplyWatch::unanswered, this, &LiveSettingsPage::bluetoothOff);

    connect(&m_batteryReader, &live::LiveReader::batteryFinished, this, &LiveSettingsPage::batteryFinished);

    // The clock boxes follow the computer's clock until the user edits one.
    m_clockTimer = new QTimer(this);
    m_clockTimer->setObjectName(QString::fromLatin1(Names::kClockTimer));
    m_clockTimer->setInterval(kClockFollowMs);
    connect(m_clockTimer, &QTimer::timeout, this, &LiveSettingsPage::showComputerClock);
}

LiveSettingsPage::~LiveSettingsPage() = default;

QSpinBox *LiveSettingsPage::spinBox(int n, const QString &name, int min, int max, int value)
{
    auto *s = wholeNumberBox(min, max, value, this);
    s->setObjectName(name);
    m_spin[std::size_t(n)] = s;
    return s;
}

void LiveSettingsPage::buildSettingsRows(QGridLayout *g)
{
    // Battery.
    auto *batteryCaption = livepage::label(Names::kBatteryCaption, tr("电池："), this);
    m_batteryLabel = livepage::label(Names::kBattery, QString(), this);
    auto *readBattery = livepage::button(Names::kReadBattery, tr("读取"), this);
    connect(readBattery, &QPushButton::clicked, this, [this] { m_batteryReader.startBattery(); });
    g->addWidget(batteryCaption, 0, 0);
    g->addWidget(m_batteryLabel, 0, 1, 1, 3);
    g->addWidget(readBattery, 0, kButtonColumn);

    // Power-off, filter, backlight.
    auto *powerCaption = livepage::label(Names::kPowerOffCaption, tr("自动关机："), this);
    auto *power = spinBox(7, QString::fromLatin1(Names::kPowerOff), live::kPowerOffMin, live::kPowerOffMax, 0);
    auto *powerUnit = livepage::label(Names::kPowerOffUnit, tr("分"), this);
    auto *setPower = livepage::button(Names::kSetPowerOff, tr("设定"), this);
    connect(setPower, &QPushButton::clicked, this, [this] {
        const int minutes = m_spin[7]->value();
        sendSetting(tr("自动关机 %1 分").arg(minutes), QString::fromLatin1(protocol::kSetPowerOff),
                    live::powerOffCommand(minutes));
    });
    g->addWidget(powerCaption, 1, 0);
    g->addWidget(power, 1, 1, 1, 2);
    g->addWidget(powerUnit, 1, 3);
    g->addWidget(setPower, 1, kButtonColumn);

    auto *filterCaption = livepage::label(Names::kFilterCaption, tr("滤波："), this);
    m_filterBox = new QComboBox(this);
    m_filterBox->setObjectName(QString::fromLatin1(Names::kFilter));
    m_filterBox->setEditable(true);
    m_filterBox->setInsertPolicy(QComboBox::NoInsert);
    m_filterBox->addItems(live::filterChoices());
    m_filterBox->setCurrentText(QStringLiteral("0"));
    auto *setFilter = livepage::button(Names::kSetFilter, tr("设定"), this);
    connect(setFilter, &QPushButton::clicked, this, [this] {
        const QString text = m_filterBox->currentText();
        sendSetting(tr("滤波 %1").arg(text), QString::fromLatin1(protocol::kSetFilter), live::filterCommand(text));
    });
    g->addWidget(filterCaption, 2, 0);
    g->addWidget(m_filterBox, 2, 1, 1, 2);
    g->addWidget(setFilter, 2, kButtonColumn);

    auto *backlightCaption = livepage::label(Names::kBacklightCaption, tr("关闭背光："), this);
    auto *backlight = spinBox(8, QString::fromLatin1(Names::kBacklight), live::kBacklightMin, live::kBacklightMax, 1);
    auto *backlightUnit = livepage::label(Names::kBacklightUnit, tr("秒"), this);
    auto *setBacklight = livepage::button(Names::kSetBacklight, tr("设定"), this);
    connect(setBacklight, &QPushButton::clicked, this, [this] {
        const int seconds = m_spin[8]->value();
        sendSetting(tr("关闭背光 %1 秒").arg(seconds), QString::fromLatin1(protocol::kSetBacklight),
                    live::backlightCommand(seconds));
    });
    g->addWidget(backlightCaption, 3, 0);
    g->addWidget(backlight, 3, 1, 1, 2);
    g->addWidget(backlightUnit, 3, 3);
    g->addWidget(setBacklight, 3, kButtonColumn);

    m_ordinaryOnly = {batteryCaption, readBattery,   powerCaption, power,     powerUnit,
                      setPower,       filterCaption, m_filterBox,  setFilter, backlightCaption,
                      backlight,      backlightUnit, setBacklight};
}

void LiveSettingsPage::buildClockRows(QGridLayout *g)
{
    // Six boxes, each followed by its unit.
    g->addWidget(livepage::label(Names::kClockCaption, tr("时间："), this), 4, 0);
    static constexpr int kMin[6] = {0, 1, 0, 0, 0, 0};
    static constexpr int kMax[6] = {99, 12, 31, 23, 59, 59};
    static const char *const kUnits[6] = {QT_TR_NOOP("年"), QT_TR_NOOP("月"), QT_TR_NOOP("日"),
                                          QT_TR_NOOP("时"), QT_TR_NOOP("分"), QT_TR_NOOP("秒")};
    for (int i = 0; i < 6; ++i) {
        g->addWidget(spinBox(i + 1, Names::clockBox(i + 1), kMin[i], kMax[i], kMin[i]), 4, 1 + 2 * i);
        auto *u = new QLabel(tr(kUnits[i]), this);
        u->setObjectName(Names::clockUnit(i + 1));
        g->addWidget(u, 4, 2 + 2 * i);
    }
    auto *setClock = livepage::button(Names::kSetClock, tr("设定"), this);
    connect(setClock, &QPushButton::clicked, this, &LiveSettingsPage::setClockClicked);
    g->addWidget(setClock, 4, kButtonColumn);
    for (int i = 1; i <= 6; ++i)
        connect(m_spin[std::size_t(i)], &QSpinBox::valueChanged, this, &LiveSettingsPage::clockEdited);
    // Sends the computer's time as it is at the click.
    auto *sync = livepage::button(Names::kSyncClock, tr("同步电脑时间"), this);
    connect(sync, &QPushButton::clicked, this, &LiveSettingsPage::syncClockClicked);
    g->addWidget(sync, 5, 1, 1, 6, Qt::AlignLeft);
}

void LiveSettingsPage::prepare()
{
    m_clockFollows = true;
    showComputerClock();
    m_clockTimer->start();
    const bool signal = m_link.state().signalModel;
    for (QWidget *w : std::as_const(m_ordinaryOnly))
        w->setVisible(!signal);
    m_bluetoothOffButton->setVisible(!signal);
}

void LiveSettingsPage::portWriteFailed()
{
    QMessageBox box(QMessageBox::Critical, window()->windowTitle(), tr("写串口失败，请检查串口连接。"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QString::fromLatin1(Names::kPortError));
    box.addButton(tr("确定"), QMessageBox::AcceptRole);
    box.exec();
}

bool LiveSettingsPage::sendSetting(const QString &what, const QString &command, const QByteArray &line)
{
    const QString before = m_statusLine->text();
    m_sentText = tr("已发送：") + what;
    m_statusLine->setText(m_sentText);
    // Not waited for: the gauge's acknowledgement is told when it comes.
    if (m_replyWatch->send(line, command))
        return true;
    m_statusLine->setText(before);
    portWriteFailed();
    return false;
}

void LiveSettingsPage::batteryFinished(const live::LiveReader::Battery &battery)
{
    if (battery.answer == live::LiveReader::Answer::WriteFailed) {
        livepage::showErrorBox(this, Names::kPortError, tr("写串口失败，请检查串口连接。"));
        return;
    }
    if (battery.answer != live::LiveReader::Answer::Replied) {
        // Not the text of an earlier reply: this one did not come.
        m_batteryLabel->setText(QStringLiteral("--"));
        Q_EMIT noAnswer();
        return;
    }
    m_batteryLabel->setText(battery.text);
}

void LiveSettingsPage::showComputerClock()
{
    if (!m_clockFollows)
        return;
    // All six clock parts from one reading of the computer's clock.
    const std::array<int, 6> now = live::clockParts(QDateTime::currentDateTime());
    m_clockUpdating = true;
    for (int i = 0; i < 6; ++i)
        m_spin[std::size_t(i + 1)]->setValue(now[std::size_t(i)]);
    m_clockUpdating = false;
}

void LiveSettingsPage::clockEdited()
{
    // A change the clock made itself is not the user's.
    if (m_clockUpdating)
        return;
    m_clockFollows = false;
    m_clockTimer->stop();
}

void LiveSettingsPage::sendClock(const QString &value)
{
    sendSetting(tr("时间 ") + live::clockText(value), QString::fromLatin1(protocol::kSetClock),
                live::clockCommand(value));
}

void LiveSettingsPage::setClockClicked()
{
    // Boxes that still follow the clock send the time of the click.
    showComputerClock();
    QStringList parts;
    for (int n = 1; n <= 6; ++n)
        parts << QString::number(m_spin[std::size_t(n)]->value());
    sendClock(live::clockValue(parts));
}

void LiveSettingsPage::syncClockClicked()
{
    // One reading of the clock at the click; the boxes follow it again.
    const QString value = live::clockValue(QDateTime::currentDateTime());
    m_clockFollows = true;
    showComputerClock();
    m_clockTimer->start();
    sendClock(value);
}

void LiveSettingsPage::bluetoothOffPressed()
{
    Q_EMIT bluetoothOffClicked();
    // The gauge's acknowledgement is waited for (up to the reply deadline)
    // before the window goes; its Bluetooth may drop the link right after.
    if (!m_bluetoothWatch->send(protocol::kBluetoothOff, QStringLiteral("BLUE")))
        portWriteFailed();
}

} // namespace yltx
