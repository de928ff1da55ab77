// Text on a report's page: fitted to its box, drawn and recorded (see
// PageText.h).
#include "report/PageText.h"

#include <QFontMetricsF>
#include <QPainter>

namespace yltx {

namespace {

// A step in which a text is made smaller to fit, in points.
constexpr double kShrinkStep = 0.25;

// The rectangle s takes set in a box of width (and unbounded height).
QRectF linesIn(const QFontMetricsF &fm, double width, int flags, const QString &s)
{
    return fm.boundingRect(QRectF(0, 0, width, 1e9), flags, s);
}

} // namespace

FittedText fitText(const QString &s, const QFont &font, double width, int flags, const QPaintDevice *device,
                   TextFit fit)
{
    const double smallest = font.pointSizeF() * kSmallestTextScale;
    QFont f = font;
    for (;;) {
        const QFontMetricsF fm(f, device);
        const QRectF one = linesIn(fm, width, flags, s);
        if (one.width() <= width)
            return {f, flags, one.height()};
        if (fit == TextFit::Wrap) {
            const QRectF wrapped = linesIn(fm, width, flags | Qt::TextWordWrap, s);
            if (wrapped.width() <= width)
                return {f, flags | Qt::TextWordWrap, wrapped.height()};
        }
        if (f.pointSizeF() - kShrinkStep < smallest) {
            if (fit == TextFit::OneLine)
                return {f, flags, one.height()};
            const int anywhere = flags | Qt::TextWrapAnywhere;
            return {f, anywhere, linesIn(fm, width, anywhere, s).height()};
        }
        f.setPointSizeF(f.pointSizeF() - kShrinkStep);
    }
}

void TextRecorder::record(const QString &text, const QRectF &box, const QRectF &lines)
{
    m_texts.append({m_page, text, box, lines});
}

void drawPageText(QPainter &painter, const QRectF &box, int flags, const QString &s, TextRecorder *recorder)
{
    painter.drawText(box, flags, s);
    if (!recorder || s.trimmed().isEmpty())
        return;
    const QRectF lines = QFontMetricsF(painter.font(), painter.device()).boundingRect(box, flags, s);
    const QTransform &t = painter.worldTransform();
    recorder->record(s, t.mapRect(box), t.mapRect(lines));
}

} // namespace yltx
