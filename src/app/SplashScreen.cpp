// The splash window shown while the program starts: its picture and its timer.
#include "app/SplashScreen.h"

#include "ui/Fonts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace yltx {

SplashScreen::SplashScreen(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("fmfirst"));
    setFixedSize(730, 462);
    m_artwork = artwork();

    m_caption = new QLabel(tr("适用KV3500、KV3640、KV3650、KV3660"), this);
    m_caption->setObjectName(QStringLiteral("Label1"));
    m_caption->setFont(songti(11));
    m_caption->setAttribute(Qt::WA_TranslucentBackground);
    QPalette pal = m_caption->palette();
    pal.setColor(QPalette::WindowText, QColor(225, 225, 225));
    m_caption->setPalette(pal);
    m_caption->adjustSize();
    m_caption->move(40, 400);

    // The timer runs from creation; the count starts when the splash is shown.
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, &SplashScreen::tick);
    m_timer->start();

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void SplashScreen::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    firstShow();
}

void SplashScreen::firstShow()
{
    m_tickCount = 0;
}

void SplashScreen::tick()
{
    if (!isVisible())
        return;
    ++m_tickCount;
    repaint();
    if (m_tickCount >= kTicks) {
        m_timer->stop();
        accept();
    }
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(rect(), m_artwork);
}

QPixmap SplashScreen::artwork()
{
    QPixmap pm(800, 480);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Deep blue background with a soft light.
    QLinearGradient bg(0, 0, 0, 480);
    bg.setColorAt(0, QColor(0x0B, 0x2A, 0x5B));
    bg.setColorAt(1, QColor(0x03, 0x10, 0x28));
    p.fillRect(pm.rect(), bg);
    QRadialGradient glow(QPointF(560, 200), 320);
    glow.setColorAt(0, QColor(0x40, 0x90, 0xE0, 120));
    glow.setColorAt(1, QColor(0x40, 0x90, 0xE0, 0));
    p.fillRect(pm.rect(), glow);

    // A handheld gauge: body, display and dial.
    const QRectF body(470, 70, 230, 340);
    QLinearGradient metal(body.topLeft(), body.topRight());
    metal.setColorAt(0, QColor(0xD8, 0xDC, 0xE2));
    metal.setColorAt(0.5, QColor(0xF8, 0xF8, 0xFA));
    metal.setColorAt(1, QColor(0xA8, 0xAE, 0xB8));
    p.setPen(QPen(QColor(0x30, 0x38, 0x48), 3));
    p.setBrush(metal);
    p.drawRoundedRect(body, 36, 36);
    const QRectF screen(500, 110, 170, 90);
    p.setBrush(QColor(0x9C, 0xC8, 0x9A));
    p.drawRoundedRect(screen, 8, 8);
    QFont digits(QStringLiteral("DejaVu Sans Mono"));
    digits.setPixelSize(34);
    digits.setBold(true);
    p.setFont(digits);
    p.setPen(QColor(0x14, 0x30, 0x18));
    p.drawText(screen.adjusted(0, 0, -10, -18), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("101.325"));
    QFont unit(QStringLiteral("DejaVu Sans"));
    unit.setPixelSize(16);
    p.setFont(unit);
    p.drawText(screen.adjusted(0, 0, -12, -6), Qt::AlignRight | Qt::AlignBottom, QStringLiteral("kPa"));
    // Keys.
    p.setPen(QPen(QColor(0x30, 0x38, 0x48), 2));
    const QColor keyColours[] = {QColor(0xD0, 0x40, 0x30), QColor(0x30, 0x70, 0xC0), QColor(0x40, 0xA0, 0x50)};
    for (int i = 0; i < 3; ++i) {
        p.setBrush(keyColours[i]);
        p.drawEllipse(QPointF(525 + i * 60, 250), 18, 18);
    }
    // Pressure port at the bottom.
    p.setBrush(QColor(0xB8, 0x90, 0x40));
    p.drawRect(QRectF(565, 410, 40, 40));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(565, 418 + i * 8), QPointF(605, 418 + i * 8));

    // A dial arc with a needle.
    const QPointF c(585, 330);
    p.setPen(QPen(QColor(0x30, 0x38, 0x48), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - 50, c.y() - 50, 100, 100), 30 * 16, 120 * 16);
    for (int i = 0; i <= 6; ++i) {
        const double a = (30 + i * 20) * M_PI / 180.0;
        p.drawLine(QPointF(c.x() + 42 * std::cos(a), c.y() - 42 * std::sin(a)),
                   QPointF(c.x() + 50 * std::cos(a), c.y() - 50 * std::sin(a)));
    }
    p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c, QPointF(c.x() + 40 * std::cos(70 * M_PI / 180), c.y() - 40 * std::sin(70 * M_PI / 180)));

    // Title.
    QFont title(QStringList{QStringLiteral("宋体"), QStringLiteral("WenQuanYi Zen Hei")});
    title.setPixelSize(64);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 120));
    p.drawText(QRectF(44, 144, 420, 90), Qt::AlignLeft | Qt::AlignVCenter, tr("压力通信软件"));
    p.setPen(Qt::white);
    p.drawText(QRectF(40, 140, 420, 90), Qt::AlignLeft | Qt::AlignVCenter, tr("压力通信软件"));
    QFont sub(QStringLiteral("DejaVu Sans"));
    sub.setPixelSize(22);
    p.setFont(sub);
    p.setPen(QColor(0xA8, 0xC8, 0xF0));
    p.drawText(QRectF(44, 230, 420, 40), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Digital pressure gauge link"));
    // A thin line under the title.
    p.setPen(QPen(QColor(0x60, 0xA0, 0xF0), 2));
    p.drawLine(QPointF(44, 280), QPointF(420, 280));
    p.end();
    return pm;
}

} // namespace yltx
