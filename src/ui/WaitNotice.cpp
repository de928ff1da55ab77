// The notice shown while a download is processed, with the busy cursor.
#include "ui/WaitNotice.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

namespace yltx {

const char *const WaitNotice::kText = QT_TR_NOOP("正在对数据进行处理，请稍候...");

WaitNotice::WaitNotice(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // The notice in the interface language; painted, and read by screen readers.
    setAccessibleName(tr(kText));
    setObjectName(QStringLiteral("Fmwait"));
    setFixedSize(356, 48);
    setAttribute(Qt::WA_ShowWithoutActivating);
    QFont f(QStringList{QStringLiteral("楷体_GB2312"), QStringLiteral("KaiTi"), QStringLiteral("AR PL UKai CN"),
                        QStringLiteral("WenQuanYi Zen Hei")});
    f.setPixelSize(19);
    setFont(f);
}

void WaitNotice::showOver(QWidget *owner)
{
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid())
        move(area.center() - rect().center());
    show();
    raise();
    repaint();
}

void WaitNotice::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_cursorSet = true;
    }
}

void WaitNotice::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Back to each control's own cursor (text fields show the text cursor again).
    if (m_cursorSet) {
        QApplication::restoreOverrideCursor();
        m_cursorSet = false;
    }
}

void WaitNotice::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = rect();
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(0xF4, 0xF8, 0xFF));
    g.setColorAt(1, QColor(0xC8, 0xD8, 0xF0));
    p.fillRect(r, g);
    // Status-style outer frame and a raised bevel inside it.
    p.setPen(QColor(0x60, 0x70, 0x90));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::white);
    p.drawLine(2, 2, r.width() - 3, 2);
    p.drawLine(2, 2, 2, r.height() - 3);
    p.setPen(QColor(0x90, 0xA0, 0xB8));
    p.drawLine(2, r.height() - 3, r.width() - 3, r.height() - 3);
    p.drawLine(r.width() - 3, 2, r.width() - 3, r.height() - 3);

    // A small hourglass picture, 24 x 25.
    const QRect pic(10, (r.height() - 25) / 2, 24, 25);
    p.setPen(QPen(QColor(0x50, 0x40, 0x20), 1.5));
    p.setBrush(QColor(0xF0, 0xD0, 0x80));
    QPolygonF glass;
    glass << QPointF(pic.left() + 4, pic.top() + 2) << QPointF(pic.right() - 4, pic.top() + 2)
          << QPointF(pic.center().x() + 1, pic.center().y()) << QPointF(pic.right() - 4, pic.bottom() - 2)
          << QPointF(pic.left() + 4, pic.bottom() - 2) << QPointF(pic.center().x() - 1, pic.center().y());
    p.drawPolygon(glass);
    p.drawLine(pic.left() + 2, pic.top() + 2, pic.right() - 2, pic.top() + 2);
    p.drawLine(pic.left() + 2, pic.bottom() - 2, pic.right() - 2, pic.bottom() - 2);

    // The text with a raised shadow.
    const QRect textRect = r.adjusted(42, 0, -6, 0);
    const QString text = accessibleName();
    p.setPen(Qt::white);
    p.drawText(textRect.translated(-1, -1), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(Qt::black);
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text);
}

} // namespace yltx
