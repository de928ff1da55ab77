// The numeric edit: its input rule, its lenient reading and its format (see NumberEdit.h).
#include "ui/NumberEdit.h"

#include "convert/Significant.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QStyle>
#include <QStyleOptionFrame>

#include <cmath>

namespace yltx {

NumberEdit::NumberEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setText(zeroText());
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::onTextChanged);
}

void NumberEdit::setDecimals(int decimals)
{
    m_decimals = decimals < 0 ? kAsGiven : decimals;
    setValue(value(), 15);
}

QChar NumberEdit::decimalPoint() const
{
    const QString p = locale().decimalPoint();
    return p.isEmpty() ? QLatin1Char('.') : p.at(0);
}

QString NumberEdit::zeroText() const
{
    return m_decimals == kAsGiven ? QStringLiteral("0") : formatFixed(0.0L, m_decimals, decimalPoint());
}

NumericReading NumberEdit::reading() const
{
    return readNumericText(text(), decimalPoint());
}

double NumberEdit::value()
{
    const NumericReading r = readNumericText(text(), decimalPoint());
    if (r.malformed) {
        QApplication::beep();
        Q_EMIT malformedRead();
    }
    return r.value;
}

void NumberEdit::setValue(long double value, int significantDigits)
{
    // Only finite values reach an edit; anything else would be shown as zero.
    if (!std::isfinite(value)) {
        setText(zeroText());
        return;
    }
    const QString t = m_decimals == kAsGiven ? readingText(double(value), decimalPoint())
                                             : formatFixed(value, m_decimals, decimalPoint(), significantDigits);
    setText(t);
}

void NumberEdit::fitText()
{
    if (m_decimals != kAsGiven)
        return;
    // The font the edit has from its window, shrunk just enough for the
    // whole number to fit (never below 8 pixels).
    const QFont base = parentWidget() ? parentWidget()->font() : QApplication::font();
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int room = style()->subElementRect(QStyle::SE_LineEditContents, &option, this).width() - 6;
    const int need = QFontMetrics(base).horizontalAdvance(text());
    QFont shown = base;
    if (need > room && room > 0) {
        const qreal scale = qreal(room) / qreal(need);
        if (base.pixelSize() > 0)
            shown.setPixelSize(qMax(8, int(base.pixelSize() * scale)));
        else
            shown.setPointSizeF(qMax(6.0, base.pointSizeF() * scale));
    }
    if (shown != font())
        setFont(shown);
}

void NumberEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    fitText();
}

void NumberEdit::onTextChanged(const QString &text)
{
    if (text.isEmpty()) {
        // Refilled at once; the refill raises the one change of this edit, so
        // an emptied edit converts exactly as a zero would.
        setText(zeroText());
        selectAll();
        return;
    }
    fitText();
    Q_EMIT changed();
}

bool NumberEdit::acceptsTyped(const QString &typed) const
{
    // The text as it would be after the keystroke: a leading minus sign, digits
    // and at most one decimal separator.
    QString t = text();
    int pos = cursorPosition();
    if (hasSelectedText()) {
        pos = selectionStart();
        t.remove(pos, selectedText().size());
    }
    t.insert(pos, typed);
    const QChar sep = decimalPoint();
    int separators = 0;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c.isDigit() && c.unicode() < 128)
            continue;
        if (c == sep && ++separators == 1)
            continue;
        if (c == QLatin1Char('-') && i == 0)
            continue;
        return false;
    }
    return true;
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    QString typed = event->text();
    const bool command = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (isReadOnly() || command || typed.isEmpty() || !typed.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The keypad's decimal key types the separator of the user's number format.
    if ((mods & Qt::KeypadModifier) && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma))
        typed = QString(decimalPoint());
    if (!acceptsTyped(typed)) {
        QApplication::beep();
        event->accept();
        return;
    }
    if (typed == event->text())
        QLineEdit::keyPressEvent(event);
    else
        insert(typed);
    event->accept();
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    Q_EMIT entered();
}

void NumberEdit::focusOutEvent(QFocusEvent *event)
{
    // Leaving the edit for another control rewrites its text in the display
    // format; a popup menu or a switch to another window is not leaving it.
    const Qt::FocusReason reason = event->reason();
    if (!isReadOnly() && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
        const NumericReading r = reading();
        if (m_decimals == kAsGiven && !r.malformed)
            setText(fixedText(r.value, r.decimals, decimalPoint()));
        else
            setValue(value(), 15);
    }
    QLineEdit::focusOutEvent(event);
}

} // namespace yltx
