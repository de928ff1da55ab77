// The test report's page layout: geometry, fonts, page breaks, footers,
// headings and grid tables (see ReportLayout.h).
#include "report/ReportLayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

namespace yltx {

ReportLayout::ReportLayout(QPainter &painter, QPagedPaintDevice &device, const QString &madeAt)
    : m_painter(painter), m_device(device), m_mmPx(device.logicalDpiX() / 25.4), m_madeAt(madeAt)
{
    const QRectF paper(QPointF(0, 0), QSizeF(device.width(), device.height()));
    m_body = paper.adjusted(0, 0, 0, -mm(9));
    m_footerY = paper.bottom() - mm(7);
}

QFont ReportLayout::font(double points, bool bold)
{
    QFont f(QStringList{QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("SimSun"), QStringLiteral("宋体")});
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

void ReportLayout::startPass(bool draw)
{
    m_draw = draw;
    m_y = m_body.top();
    m_page = 1;
    if (m_draw && m_recorder)
        m_recorder->setPage(m_page);
}

void ReportLayout::finishPass()
{
    footer();
    if (!m_draw)
        m_total = m_page;
}

void ReportLayout::setFont(const QFont &font) const
{
    if (m_draw)
        m_painter.setFont(font);
}

void ReportLayout::setPen(const QColor &color) const
{
    if (m_draw)
        m_painter.setPen(color);
}

void ReportLayout::text(const QRectF &r, int flags, const QString &s) const
{
    if (m_draw)
        drawPageText(m_painter, r, flags, s, m_recorder);
}

FittedText ReportLayout::fit(const QString &s, const QFont &font, double width, int flags, TextFit how) const
{
    return fitText(s, font, width, flags, &m_device, how);
}

double ReportLayout::textWidth(const QString &s, const QFont &font) const
{
    return QFontMetricsF(font, &m_device).horizontalAdvance(s);
}

void ReportLayout::footer() const
{
    if (!m_draw)
        return;
    m_painter.save();
    m_painter.setFont(font(8));
    m_painter.setPen(Qt::black);
    const QRectF r(m_body.left(), m_footerY, m_body.width(), mm(6));
    m_painter.drawLine(QPointF(m_body.left(), m_footerY), QPointF(m_body.right(), m_footerY));
    drawPageText(m_painter, r, Qt::AlignLeft | Qt::AlignVCenter,
                 QCoreApplication::translate("yltx::TestReport", "生成时间：") + m_madeAt, m_recorder);
    drawPageText(m_painter, r, Qt::AlignRight | Qt::AlignVCenter,
                 QCoreApplication::translate("yltx::TestReport", "第 %1 页 / 共 %2 页").arg(m_page).arg(m_total),
                 m_recorder);
    m_painter.restore();
}

void ReportLayout::newPage()
{
    footer();
    if (m_draw)
        m_device.newPage();
    ++m_page;
    m_y = m_body.top();
    if (m_draw && m_recorder)
        m_recorder->setPage(m_page);
}

void ReportLayout::ensure(double h)
{
    if (m_y + h > m_body.bottom() && m_y > m_body.top())
        newPage();
}

double ReportLayout::headingHeight() const
{
    return QFontMetricsF(font(11, true), &m_device).height() * 1.5 + mm(1.5);
}

void ReportLayout::heading(const QString &s)
{
    const QFont f = font(11, true);
    const double h = QFontMetricsF(f, &m_device).height() * 1.5;
    ensure(h + mm(20));
    setFont(f);
    setPen(Qt::black);
    text(QRectF(m_body.left(), m_y, m_body.width(), h), Qt::AlignLeft | Qt::AlignBottom, s);
    m_y += h + mm(1.5);
}

void ReportLayout::table(const QList<QStringList> &rows, const QList<double> &widths, bool header,
                         const QHash<int, QColor> &colors, bool labels2)
{
    const QFont f = font(9);
    const QFont fb = font(9, true);
    const double lineH = QFontMetricsF(f, &m_device).height();
    const double h = lineH * 1.45;
    const double pad = mm(1.5);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Each cell's text fitted to its cell; the row as tall as the tallest.
        const qsizetype n = std::min(rows[r].size(), widths.size());
        QList<FittedText> cells;
        double rowH = h;
        for (qsizetype c = 0; c < n; ++c) {
            const bool bold = (header && r == 0) || colors.contains(int(r * 16 + c));
            const bool label = c == 0 || (labels2 && c == 2);
            cells << fit(rows[r][c], bold ? fb : f, widths[c] * m_body.width() - 2 * pad,
                         Qt::AlignVCenter | (label ? Qt::AlignLeft : Qt::AlignRight));
            rowH = std::max(rowH, cells.last().height + (h - lineH));
        }
        ensure(rowH);
        double x = m_body.left();
        for (qsizetype c = 0; c < n; ++c) {
            const double w = widths[c] * m_body.width();
            const QRectF cell(x, m_y, w, rowH);
            if (m_draw) {
                m_painter.setPen(QPen(QColor(0x90, 0x90, 0x90), mm(0.15)));
                if (header && r == 0)
                    m_painter.fillRect(cell, QColor(0xEE, 0xF2, 0xF8));
                m_painter.drawRect(cell);
                m_painter.setPen(colors.value(int(r * 16 + c), QColor(Qt::black)));
                m_painter.setFont(cells[c].font);
            }
            text(cell.adjusted(pad, 0, -pad, 0), cells[c].flags, rows[r][c]);
            x += w;
        }
        m_y += rowH;
    }
    m_y += mm(3);
}

} // namespace yltx
