// The reports' page layout: geometry, fonts, page breaks, footers,
// headings, grid tables, wrapped text, the check that every label fits its
// box, and the PDF file (see ReportLayout.h).
#include "report/ReportLayout.h"

#include "base/AtomicFile.h"
#include "base/Version.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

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
    m_overflows.clear();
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
    if (!m_draw)
        return;
    checkFit(r, flags, s);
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

void ReportLayout::checkFit(const QRectF &r, int flags, const QString &s) const
{
    if (s.isEmpty())
        return;
    const QFontMetricsF fm(m_painter.font(), &m_device);
    // A hair of rounding: a text that fits exactly is drawn whole.
    const double slack = mm(0.05);
    const QRectF need =
        (flags & Qt::TextWordWrap) ? fm.boundingRect(r, flags, s) : QRectF(0, 0, fm.horizontalAdvance(s), fm.height());
    if (need.width() > r.width() + slack || need.height() > r.height() + slack)
        m_overflows << QStringLiteral("%1 (needs %2 x %3 mm, has %4 x %5 mm)")
                           .arg(s)
                           .arg(need.width() / m_mmPx, 0, 'f', 1)
                           .arg(need.height() / m_mmPx, 0, 'f', 1)
                           .arg(r.width() / m_mmPx, 0, 'f', 1)
                           .arg(r.height() / m_mmPx, 0, 'f', 1);
}

void ReportLayout::gridRow(const ReportGrid &grid, const QStringList &row, int bodyRow, double h) const
{
    const bool header = bodyRow < 0;
    const QFont f = font(grid.points, header);
    double x = m_body.left();
    for (qsizetype c = 0; c < row.size() && c < grid.widths.size(); ++c) {
        const double w = grid.widths[c] * m_body.width();
        const QRectF cell(x, m_y, w, h);
        x += w;
        if (!m_draw)
            continue;
        if (header)
            m_painter.fillRect(cell, QColor(0xEE, 0xF2, 0xF8));
        else if (grid.shaded.contains(int(c)))
            m_painter.fillRect(cell, QColor(0xF6, 0xF6, 0xF6));
        m_painter.setPen(QPen(QColor(0x90, 0x90, 0x90), mm(0.15)));
        m_painter.drawRect(cell);
        const QColor color = header ? QColor(Qt::black) : grid.colors.value(QPoint(int(c), bodyRow), Qt::black);
        const bool marked = !header && grid.colors.contains(QPoint(int(c), bodyRow));
        m_painter.setFont(marked ? font(grid.points, true) : f);
        m_painter.setPen(color);
        // A column title wraps over the lines its header row has.
        const int flags = header                      ? int(Qt::AlignHCenter | Qt::TextWordWrap)
                          : c < grid.alignment.size() ? int(grid.alignment[c])
                                                      : int(Qt::AlignRight);
        text(cell.adjusted(mm(1), 0, -mm(1), 0), int(Qt::AlignVCenter) | flags, row[c]);
    }
}

void ReportLayout::grid(const ReportGrid &grid)
{
    const QFontMetricsF fm(font(grid.points), &m_device);
    const double h = fm.height() * 1.45;
    // Each header row as high as its longest title wrapped in its column.
    const QFontMetricsF bold(font(grid.points, true), &m_device);
    QList<double> headerHeights;
    double headerH = 0;
    for (const QStringList &row : grid.header) {
        double rowH = h;
        for (qsizetype c = 0; c < row.size() && c < grid.widths.size(); ++c) {
            const QRectF box(0, 0, grid.widths[c] * m_body.width() - mm(2), 1e6);
            const double need = bold.boundingRect(box, Qt::AlignHCenter | Qt::TextWordWrap, row[c]).height();
            rowH = std::max(rowH, need + (h - fm.height()));
        }
        headerHeights << rowH;
        headerH += rowH;
    }
    const auto drawHeader = [&] {
        for (qsizetype r = 0; r < grid.header.size(); ++r) {
            gridRow(grid, grid.header[r], -1, headerHeights[r]);
            m_y += headerHeights[r];
        }
    };
    ensure(headerH + h * 2);
    drawHeader();
    for (qsizetype r = 0; r < grid.rows.size(); ++r) {
        if (m_y + h > m_body.bottom()) {
            newPage();
            drawHeader();
        }
        gridRow(grid, grid.rows[r], int(r), h);
        m_y += h;
    }
    m_y += mm(3);
}

void ReportLayout::paragraph(const QString &s, const QFont &font, const QColor &color)
{
    const QFontMetricsF fm(font, &m_device);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    const double h = fm.boundingRect(QRectF(0, 0, m_body.width(), 1e6), flags, s).height() + fm.descent();
    ensure(h);
    setFont(font);
    setPen(color);
    text(QRectF(m_body.left(), m_y, m_body.width(), h), flags, s);
    m_y += h + mm(1.5);
}

QPageLayout reportPdfPageLayout()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 10),
                       QPageLayout::Millimeter);
}

QByteArray renderReportPdf(const QString &title, const std::function<void(QPainter &, QPagedPaintDevice &)> &paint,
                           QString *error)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kReportPdfResolution);
        writer.setPageLayout(reportPdfPageLayout());
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("yltx %1").arg(QString::fromUtf8(kFileVersion)));
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QCoreApplication::translate("yltx::TestReport", "无法开始绘制 PDF");
            return {};
        }
        paint(painter, writer);
        painter.end();
    }
    return buffer.data();
}

bool writeReportFile(const QString &path, const QByteArray &pdf, QString *error)
{
    AtomicFile file(path);
    if (!file.open() || !file.write(pdf) || !file.commit()) {
        if (error)
            *error = QCoreApplication::translate("yltx::TestReport", "无法写入 %1：%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool writeReportPdf(const QString &path, const QString &title,
                    const std::function<void(QPainter &, QPagedPaintDevice &)> &paint, QString *error)
{
    const QByteArray pdf = renderReportPdf(title, paint, error);
    return !pdf.isEmpty() && writeReportFile(path, pdf, error);
}

} // namespace yltx
