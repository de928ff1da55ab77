#pragma once
// The real-time window's page of the gauge's settings: battery, automatic
// power-off, filter, backlight, clock, and switching Bluetooth off.

#include "live/LiveReader.h"

#include <QWidget>

#include <array>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

namespace yltx {

class DeviceLink;

namespace live {
class ReplyWatch;
} // namespace live

// The tab 功能操作, the status line under the window's pages (what became of
// the last settings line) and the Bluetooth button beside it, which the
// window places.
//
// A settings line is a request on the link that nothing waits for
// (ReplyWatch): the status line says "已发送：…" at once and adds the gauge's
// confirmation when it comes, or that it was not confirmed. The battery is a
// LiveReader request; a battery request without a reply shows "--" and is
// told by noAnswer. 关闭蓝牙并退出 sends its line and tells bluetoothOff once
// the gauge acknowledged it (or the deadline passed): the window then goes.
//
// The clock boxes follow the computer's clock until the user edits one.
class LiveSettingsPage : public QWidget
{
    Q_OBJECT
public:
    // How often the clock boxes are set from the computer's clock while they follow it.
    static constexpr int kClockFollowMs = 200;

    LiveSettingsPage(DeviceLink &link, QWidget *parent);
    ~LiveSettingsPage() override;

    QLabel *statusLine() const { return m_statusLine; }
    QPushButton *bluetoothOffButton() const { return m_bluetoothOffButton; }

    // When the window opens: the clock follows the computer's, and the rows
    // an ordinary gauge has are shown for one.
    void prepare();
    // Whether the clock boxes still follow the computer's clock (no box edited).
    bool clockFollows() const { return m_clockFollows; }

    // Writes a settings line: the status line says it was sent, and says it
    // again with the gauge's confirmation when a reply naming command comes
    // by the reply deadline (or that it was not confirmed); a line not
    // written is an error box.
    bool sendSetting(const QString &what, const QString &command, const QByteArray &line);

Q_SIGNALS:
    // A battery request got no reply.
    void noAnswer();
    // 关闭蓝牙并退出 was clicked: the line goes out now.
    void bluetoothOffClicked();
    // The gauge acknowledged the Bluetooth line, or the deadline passed.
    void bluetoothOff();

private:
    void buildSettingsRows(QGridLayout *g);
    void buildClockRows(QGridLayout *g);
    QSpinBox *spinBox(int n, const QString &name, int min, int max, int value);
    void batteryFinished(const live::LiveReader::Battery &battery);
    void setClockClicked();
    void syncClockClicked();
    void sendClock(const QString &value);
    void showComputerClock();
    void clockEdited();
    void bluetoothOffPressed();
    void portWriteFailed();

    DeviceLink &m_link;
    live::LiveReader m_batteryReader;
    live::ReplyWatch *m_replyWatch = nullptr;
    live::ReplyWatch *m_bluetoothWatch = nullptr;
    QString m_sentText;
    QLabel *m_statusLine = nullptr;
    QPushButton *m_bluetoothOffButton = nullptr;
    QLabel *m_batteryLabel = nullptr;
    std::array<QSpinBox *, 9> m_spin{}; // the clock's six parts, power-off (7), backlight (8)
    QComboBox *m_filterBox = nullptr;
    QList<QWidget *> m_ordinaryOnly; // rows hidden for a signal-capable gauge
    QTimer *m_clockTimer = nullptr;
    bool m_clockFollows = true;
    bool m_clockUpdating = false;
};

} // namespace yltx
