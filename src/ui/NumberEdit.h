#pragma once
// The numeric edit of the converter and the real-time window.

#include "convert/NumericText.h"

#include <QLineEdit>

namespace yltx {

// A numeric edit: holds a decimal number, shows it as "0.000000" (six
// decimals by default), and reads its text leniently (see readNumericText).
// Typing is limited to digits, one decimal separator and a leading minus sign;
// pasting is not filtered, so the reading rules decide what a pasted text is
// worth. An emptied edit reads as 0 and is refilled with the zero text at once.
// When the user leaves the edit, its text is rewritten in the display format.
//
// Its signals are the two events a form binds to it: changed() for every change
// of the text, by the user or by the program, and entered() when it receives
// the input focus.
//
// With decimals kAsGiven the edit shows each number with the digits it was
// typed or given with (the number rule of Significant.h decides them for a
// converted value): it starts at "0", and leaving it only tidies the typed
// text ("0012.50" becomes "12.50", "12." becomes "12"), keeping every digit.
// A number longer than the edit is shown in a smaller font, whole, rather
// than cut at its start.
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kAsGiven = -1;

    explicit NumberEdit(QWidget *parent = nullptr);

    int decimals() const { return m_decimals; }
    void setDecimals(int decimals);

    // The value the text reads as. A malformed text reads as 0 with a beep.
    double value();
    // The text as read, with the decimals typed (no beep).
    NumericReading reading() const;
    // Shows the value in the display format, rounded half away from zero from
    // its first `significantDigits` decimal digits (18 suit a product formed at
    // extended precision, 15 a value read from text as a double); with
    // kAsGiven in its shortest form. Setting the text the edit already shows
    // changes nothing and raises no change.
    void setValue(long double value, int significantDigits = 18);

    QChar decimalPoint() const;
    QString zeroText() const;

Q_SIGNALS:
    void changed();
    void entered();
    // A malformed text was read as 0 (the edit has beeped).
    void malformedRead();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onTextChanged(const QString &text);
    void fitText();
    bool acceptsTyped(const QString &typed) const;

    int m_decimals = 6;
};

} // namespace yltx
