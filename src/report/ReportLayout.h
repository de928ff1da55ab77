// The page layout the test report is drawn with: the page's geometry, the
// report's fonts, the running position down the page and the page breaks
// with their footers, shared by every section of the report.
#pragma once

#include "report/PageText.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPageLayout>
#include <QPoint>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

class QPainter;
class QPagedPaintDevice;

namespace yltx {

// A grid of figures for ReportLayout::grid: header rows repeated on every
// page the grid runs onto, a font size of its own, each column aligned as
// its figures need, and cells marked in a colour (in bold).
struct ReportGrid
{
    QList<QStringList> header; // the column titles, one or more rows
    QList<QStringList> rows;
    QList<double> widths;           // in parts of the body width
    QList<Qt::Alignment> alignment; // per column (horizontal); right when not given
    QList<int> shaded;              // columns of labels, on a light ground
    QHash<QPoint, QColor> colors;   // a body cell's text colour by (column, row)
    double points = 8.5;            // the font size
};

// The report is laid out in two passes over the same sections: one that only
// measures (nothing is drawn) to count the pages, then one that draws with
// the count known, so that every footer can say "page n of m". Every drawing
// call here does nothing in the measuring pass, and every position moves the
// same in both.
class ReportLayout
{
public:
    // madeAt: the time of making shown in every footer.
    ReportLayout(QPainter &painter, QPagedPaintDevice &device, const QString &madeAt);

    // The report's font (a Chinese one) at a size in points.
    static QFont font(double points, bool bold = false);

    // Starts a pass at the top of page 1, drawing or only measuring.
    void startPass(bool draw);
    // Ends a pass with the last page's footer; a measuring pass takes the
    // page count it reached as the count every footer shows.
    void finishPass();
    int pageCount() const { return m_total; }

    bool drawing() const { return m_draw; }
    QPainter &painter() const { return m_painter; }
    QPagedPaintDevice &device() const { return m_device; }
    // Device pixels of v millimetres, and the pixels of one millimetre.
    double mm(double v) const { return v * m_mmPx; }
    double pixelsPerMm() const { return m_mmPx; }
    // The page's writable area (above the footer).
    const QRectF &body() const { return m_body; }
    // The running position: where the next thing goes down the page.
    double y() const { return m_y; }
    void advance(double dy) { m_y += dy; }

    // The painter's font and pen, set only while drawing.
    void setFont(const QFont &font) const;
    void setPen(const QColor &color) const;
    // Text in a rectangle, drawn only while drawing.
    void text(const QRectF &r, int flags, const QString &s) const;
    // The text s in font set to fit width on this page (see fitText).
    FittedText fit(const QString &s, const QFont &font, double width, int flags, TextFit how = TextFit::Wrap) const;
    // The width s takes on one line in font on this page.
    double textWidth(const QString &s, const QFont &font) const;

    // Tells every text drawn from now on to recorder (none when null), each
    // with its page.
    void setRecorder(TextRecorder *recorder) { m_recorder = recorder; }
    TextRecorder *recorder() const { return m_recorder; }

    // The footer, then a new page with the position at its top.
    void newPage();
    // A new page unless h more fits on this one (or the page is still empty).
    void ensure(double h);
    // A section's heading, kept on the page with some of what follows.
    void heading(const QString &s);
    // The height a heading takes, the gap below it included.
    double headingHeight() const;
    // Rows of cells in a grid; widths in parts of the body width; a text
    // wider than its cell wraps (the row as tall as its tallest cell) or,
    // a word wider than the cell, is set smaller. header:
    // the first row is the column titles. colors: a cell's text colour (in
    // bold) by row * 16 + column. labels2: the third column is labels too
    // (left-aligned), as the first always is.
    void table(const QList<QStringList> &rows, const QList<double> &widths, bool header,
               const QHash<int, QColor> &colors = {}, bool labels2 = false);

    // A grid (see ReportGrid), continued over pages with its header repeated.
    void grid(const ReportGrid &grid);
    // Text over the body's width, wrapped over as many lines as it needs.
    void paragraph(const QString &s, const QFont &font, const QColor &color = Qt::black);
    // Every text of the drawing pass that its box does not hold (wider than
    // the box or, wrapped, taller), measured with the page's font metrics:
    // "text (needs w mm, has v mm)". Empty when every label fits.
    const QStringList &overflows() const { return m_overflows; }

private:
    void footer() const;
    void checkFit(const QRectF &r, int flags, const QString &s) const;
    void gridRow(const ReportGrid &grid, const QStringList &row, int bodyRow, double h) const;

    QPainter &m_painter;
    QPagedPaintDevice &m_device;
    bool m_draw = false;
    double m_mmPx = 1; // device pixels per millimetre
    QRectF m_body;
    double m_footerY = 0;
    double m_y = 0;
    int m_page = 1;
    int m_total = 1;
    QString m_madeAt;
    mutable QStringList m_overflows;
    TextRecorder *m_recorder = nullptr;
};

// Every report's PDF page: A4 upright with its margins, at kReportPdfResolution.
QPageLayout reportPdfPageLayout();
inline constexpr int kReportPdfResolution = 300;

// A report drawn as an A4 PDF (fonts embedded) in memory: paint draws every
// page on the writer the painter is open on; title is the file's. Empty with
// the reason in *error when the drawing cannot start. The texts are drawn in
// the language installed now.
QByteArray renderReportPdf(const QString &title, const std::function<void(QPainter &, QPagedPaintDevice &)> &paint,
                           QString *error);
// Writes a rendered PDF to path, all or nothing; its message in the language
// installed now (a command line may render in one language and speak another).
bool writeReportFile(const QString &path, const QByteArray &pdf, QString *error);
// Both: the report rendered and written.
bool writeReportPdf(const QString &path, const QString &title,
                    const std::function<void(QPainter &, QPagedPaintDevice &)> &paint, QString *error);

} // namespace yltx
