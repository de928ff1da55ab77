// Text on a report's page: a text fitted to its box by the font metrics of
// the page it goes on, and drawn, each drawn text told to a recorder when one
// is given (what was drawn where, so that a reader can check that every text
// keeps to its box and none runs into another).
#pragma once

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

class QPaintDevice;
class QPainter;

namespace yltx {

// How a text may be fitted to a width.
enum class TextFit
{
    Wrap,   // over as many lines as it needs, smaller only when one word is wider
    OneLine // on one line, smaller when it is wider
};

// A text set to fit a width: the font (the one asked for, or down to
// kSmallestTextScale of its size when that is not enough), the drawing
// flags (word wrap added when one line is not enough) and the height its
// lines take.
struct FittedText
{
    QFont font;
    int flags = 0;
    double height = 0;
};

// The smallest a text is set to fit, as a part of the size asked for.
inline constexpr double kSmallestTextScale = 0.8;

// The text s in font on device set to fit width with the drawing flags
// (alignment). A text wider than the width at the smallest size is wrapped
// anywhere (Wrap) or left at the smallest size (OneLine).
FittedText fitText(const QString &s, const QFont &font, double width, int flags, const QPaintDevice *device,
                   TextFit fit = TextFit::Wrap);

// A text as it was drawn: its page (from 1), the box it was given and the
// rectangle its lines take, in the page's coordinates (device pixels, any
// rotation of the painter applied), as the painter's font measures them.
struct DrawnText
{
    int page = 0;
    QString text;
    QRectF box;
    QRectF lines;
};

// The texts of a drawing, in the order drawn. The page is the one the
// drawing is on (set by whoever turns the pages).
class TextRecorder
{
public:
    void setPage(int page) { m_page = page; }
    int page() const { return m_page; }
    void record(const QString &text, const QRectF &box, const QRectF &lines);
    const QList<DrawnText> &texts() const { return m_texts; }

private:
    int m_page = 1;
    QList<DrawnText> m_texts;
};

// Draws s in box with flags in the painter's font and pen, and tells the
// recorder (when not null, and s is not blank) what it drew where.
void drawPageText(QPainter &painter, const QRectF &box, int flags, const QString &s, TextRecorder *recorder);

} // namespace yltx
