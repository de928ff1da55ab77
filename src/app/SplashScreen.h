#pragma once
// The splash window shown once at start-up.

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTimer;

namespace yltx {

// The splash window: a picture with the gauge models served, shown once at
// start-up; it closes itself after 50 timer ticks.
class SplashScreen : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kTicks = 50;
    // The tick period. The splash stays about half a second, as long as 50 ticks
    // of the shortest window-timer period of a desktop system.
    static constexpr int kTickMs = 10;

    explicit SplashScreen(QWidget *parent = nullptr);

    int tickCount() const { return m_tickCount; }
    QTimer *timer() const { return m_timer; }

    // The splash picture, 800 x 480, drawn by the program.
    static QPixmap artwork();

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    void firstShow();
    void tick();

    QPixmap m_artwork;
    QLabel *m_caption = nullptr;
    QTimer *m_timer = nullptr;
    qint32 m_tickCount = 0;
};

} // namespace yltx
