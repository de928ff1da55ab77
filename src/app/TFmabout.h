#pragma once

#include <QDialog>

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace yltx {

class Tfmico;

// The about box: title, version and support lines; a click on its background,
// its title strip or "关闭" fades it out and closes it.
class TFmabout : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kFadeStep = 5;
    // The fade-out tick period: 51 ticks take about half a second.
    static constexpr int kTickMs = 10;

    explicit TFmabout(const Tfmico &icons, QWidget *parent = nullptr);

    int alpha() const { return m_alpha; }
    int fadeTicks() const { return m_ticks; }
    QTimer *timer() const { return Timer1; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void RzPanel1Click();
    void Panel1Click();
    void Action1Execute();
    void Timer1Timer();

    QFrame *RzPanel1 = nullptr;
    QFrame *Panel1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;
    QAction *Action1 = nullptr;
    QTimer *Timer1 = nullptr;
    int m_alpha = 255;
    int m_ticks = 0;
};

} // namespace yltx
