#pragma once

#include "convert/PressureFactors.h"
#include "live/LiveReader.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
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
class TNumEdit;
class Tdm;
class Tfmico;

namespace live {
class LiveRecordModel;
class ReplyWatch;
} // namespace live

// The real-time control window: the gauge's current pressure (and signal)
// reading, its conversion into 13 other units, single and continuous reading,
// precision and zeroing; the settings page (battery, clock, power-off,
// filter, backlight, Bluetooth off) and the live record list with its export.
// It holds no device state: it writes lines through the link, waits with the
// data module's pause, and reads the link's device state afterwards.
//
// A read is never started while another read of this window is still waiting
// or its error box is open; a click or timer tick that falls due then is
// skipped, so a silent gauge under continuous reading shows one error box at
// a time and requests never interleave on the line.
class Tfmsskz : public QDialog
{
    Q_OBJECT
public:
    Tfmsskz(Tdm &dm, DeviceLink &link, Tfmico &icons, QWidget *parent = nullptr);
    ~Tfmsskz() override;

    // Reads skipped because a read was still under way.
    int skippedReads() const { return m_skipped; }
    live::LiveRecordModel &records() const { return *rm; }
    // The conversion edit of unit n (1..14 without 7), "RzNumericEdit<n>".
    TNumEdit *conversionEdit(int n) const;
    // How often the clock boxes are set from the computer's clock while they follow it.
    static constexpr int kClockFollowMs = 200;
    // Whether the clock boxes still follow the computer's clock (no box edited).
    bool clockFollows() const { return m_clockFollows; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void RzBitBtn9Click();
    void RzBitBtn4Click();
    void Timer1Timer();
    void RzEdit1Change();
    void FillConversions(const QString &text);
    void CJDChange();
    void bjl4Click();
    void RzBitBtn1Click();
    // Settings page.
    void RzBitBtn3Click();
    void RzBitBtn6Click();
    void RzBitBtn5Click();
    void RzBitBtn7Click();
    void RzBitBtn8Click();
    void RzBitBtn2Click();
    void syncClockClick(); // 同步电脑时间
    void sendClock(const QString &value);
    void showComputerClock();
    void clockEdited();
    // Writes a settings line with send: the status line says it was sent,
    // and says it again with the gauge's confirmation if a reply naming
    // command comes in time; a line not written is an error box.
    bool sendSetting(const QString &what, const QString &command, const std::function<bool()> &send);
    // Record list.
    void RzCheckBox1Click();
    void DBGridEh1CellClick();
    void N1Click();

    void buildReadingArea(QWidget *area);
    QWidget *buildSettingsPage();
    QWidget *buildRecordPage();
    QWidget *buildConversionColumn();
    QChar decimalPoint() const;
    void portWriteFailed();

    Tdm &m_dm;
    DeviceLink &m_link;
    Tfmico &m_icons;
    live::LiveReader m_reader;

    // Units per Pa, indexed 1..14 (element 0 unused).
    std::array<double, kPressureUnitCount + 1> in_factors{};
    std::array<double, kPressureUnitCount + 1> out_factors{};
    qint32 record_no = 1;

    bool m_readBusy = false;
    int m_skipped = 0;

    QLineEdit *RzEdit1 = nullptr;
    QLabel *ldw = nullptr;
    QLabel *RzLabel2 = nullptr;
    QLineEdit *RzEdit3 = nullptr;
    QLabel *Label20 = nullptr;
    QComboBox *CJD = nullptr;
    QPushButton *bjl4 = nullptr;
    QPushButton *RzBitBtn4 = nullptr;
    QPushButton *RzBitBtn9 = nullptr;
    QCheckBox *RzCheckBox1 = nullptr;
    QPushButton *RzBitBtn10 = nullptr;
    QTabWidget *PC = nullptr;
    std::array<TNumEdit *, kPressureUnitCount + 1> m_conv{};
    QPushButton *RzBitBtn2 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QTimer *Timer1 = nullptr;

    QLabel *ldc = nullptr;
    QLabel *statusLine = nullptr;
    QString m_sentText;
    live::ReplyWatch *m_replyWatch = nullptr;
    QTimer *m_clockTimer = nullptr;
    bool m_clockFollows = true;
    bool m_clockUpdating = false;
    std::array<QSpinBox *, 9> m_spin{}; // RzSpinEdit1..8
    QComboBox *RzComboBox1 = nullptr;
    QList<QWidget *> m_ordinaryOnly; // rows hidden for a signal-capable gauge

    live::LiveRecordModel *rm = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    QAction *N1 = nullptr;
    QFileDialog *SaveDialog1 = nullptr;
};

} // namespace yltx
