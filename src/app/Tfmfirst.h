#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

namespace yltx {

// The splash window: a picture with the gauge models served, shown once at
// start-up; it closes itself after 50 timer ticks.
class Tfmfirst : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTicks = 50;
    // The tick period. The splash stays about half a second, as long as 50 ticks
    // of the shortest window-timer period of a desktop system.
    static constexpr int kTickMs = 10;

    explicit Tfmfirst(QWidget *parent = nullptr);

    int tickCount() const { return tick_count; }
    QTimer *timer() const { return Timer1; }

    // The splash picture, 800 x 480, drawn by the program.
    static QPixmap artwork();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void FormShow();
    void Timer1Timer();

    QPixmap Image1;
    QLabel *Label1 = nullptr;
    QTimer *Timer1 = nullptr;
    qint32 tick_count = 0;
};

} // namespace yltx
