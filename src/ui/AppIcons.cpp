// The button pictures, drawn once at start-up.
#include "ui/AppIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <functional>

namespace yltx {

namespace {

QIcon drawn(const std::function<void(QPainter &)> &paint)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        paint(p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

} // namespace

AppIcons::AppIcons(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("fmico"));
    // Plug and socket: connect to the gauge.
    m_icons[kConnect] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x60, 0x20), 1.4));
        p.setBrush(QColor(0x60, 0xC0, 0x60));
        p.drawRoundedRect(QRectF(2, 5, 6, 6), 1, 1);
        p.drawLine(QPointF(8, 7), QPointF(11, 7));
        p.drawLine(QPointF(8, 9), QPointF(11, 9));
        p.drawLine(QPointF(0.5, 8), QPointF(2, 8));
        p.setBrush(QColor(0xE0, 0xE0, 0x60));
        p.drawRoundedRect(QRectF(11, 4, 4, 8), 1, 1);
    });
    // A gauge dial: live readings.
    m_icons[kLive] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x20, 0x30, 0x70), 1.2));
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        p.setPen(QPen(Qt::red, 1.6));
        p.drawLine(QPointF(8, 8), QPointF(12, 4.5));
        p.setBrush(QColor(0x20, 0x30, 0x70));
        p.drawEllipse(QPointF(8, 8), 1.2, 1.2);
    });
    // Arrow into a tray: download.
    const auto downloadArrow = [](QPainter &p, QColor c) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
        p.setBrush(QColor(0xC0, 0xC0, 0xC0));
        p.drawRect(QRectF(2, 11, 12, 3));
        p.setBrush(c);
        QPolygonF arrow;
        arrow << QPointF(6, 1) << QPointF(10, 1) << QPointF(10, 6) << QPointF(13, 6) << QPointF(8, 11) << QPointF(3, 6)
              << QPointF(6, 6);
        p.drawPolygon(arrow);
    };
    m_icons[kDownload] = drawn([&](QPainter &p) { downloadArrow(p, QColor(0x30, 0x80, 0xE0)); });
    m_icons[kStartDownload] = drawn([&](QPainter &p) { downloadArrow(p, QColor(0x30, 0xB0, 0x40)); });
    // A serial connector: port settings.
    m_icons[kPortSettings] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
        p.setBrush(QColor(0x90, 0xA8, 0xC8));
        QPolygonF d;
        d << QPointF(1, 4) << QPointF(15, 4) << QPointF(13, 12) << QPointF(3, 12);
        p.drawPolygon(d);
        p.setBrush(Qt::black);
        for (int i = 0; i < 5; ++i)
            p.drawEllipse(QPointF(3.5 + i * 2.25, 6.5), 0.6, 0.6);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(4.6 + i * 2.25, 9.5), 0.6, 0.6);
    });
    // A line chart.
    m_icons[kChart] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1));
        p.drawLine(QPointF(2, 1), QPointF(2, 14));
        p.drawLine(QPointF(2, 14), QPointF(15, 14));
        p.setPen(QPen(Qt::red, 1.6));
        p.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(6, 7), QPointF(9, 9), QPointF(14, 3)}));
    });
    // A red cross: delete.
    m_icons[kDelete] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    });
    // A green sheet with a grid: spreadsheet export.
    m_icons[kExcel] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x10, 0x60, 0x30), 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(2.5, 1.5, 11, 13));
        p.setBrush(QColor(0x20, 0x90, 0x50));
        p.drawRect(QRectF(2.5, 1.5, 11, 3));
        p.drawLine(QPointF(6, 4.5), QPointF(6, 14.5));
        p.drawLine(QPointF(2.5, 8), QPointF(13.5, 8));
        p.drawLine(QPointF(2.5, 11), QPointF(13.5, 11));
    });
    // Two opposite arrows: the converter.
    m_icons[kConverter] = drawn([](QPainter &p) {
        p.setPen(QPen(QColor(0x80, 0x40, 0xB0), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(2, 5), QPointF(13, 5));
        p.drawLine(QPointF(13, 5), QPointF(10, 2));
        p.drawLine(QPointF(3, 11), QPointF(14, 11));
        p.drawLine(QPointF(3, 11), QPointF(6, 14));
    });
    // A door: leave the program; and the close action of dialogs.
    const auto door = [](QPainter &p) {
        p.setPen(QPen(QColor(0x60, 0x30, 0x10), 1.2));
        p.setBrush(QColor(0xC0, 0x80, 0x40));
        p.drawRect(QRectF(3.5, 1.5, 8, 13));
        p.setBrush(QColor(0xF0, 0xD0, 0x40));
        p.drawEllipse(QPointF(9.5, 8.5), 0.9, 0.9);
        p.setPen(QPen(QColor(0xD0, 0x20, 0x20), 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(12, 8), QPointF(15, 8));
    };
    m_icons[kExit] = drawn(door);
    m_icons[kClose] = drawn(door);
}

} // namespace yltx
