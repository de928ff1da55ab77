#pragma once
// The text of numbers in the converter's and the live window's edits.

#include <QChar>
#include <QList>
#include <QString>

namespace yltx {

// How a numeric edit reads its text.
struct NumericReading
{
    double value = 0.0;
    // The text held digits but did not make one number (two decimal
    // separators, or a number too large for a double). The value is then 0 and
    // the edit beeps.
    bool malformed = false;
    // The digits the text holds after its decimal separator.
    int decimals = 0;
};

// Reads the text of a numeric edit: only the digits and the decimal separator
// count, the value is negative when the text holds a minus sign or an opening
// parenthesis (accounting style), and a text without digits reads as 0.
NumericReading readNumericText(const QString &text, QChar decimalPoint = QLatin1Char('.'));

// The value as text with exactly `decimals` decimals and at least one integer
// digit, no thousands separator ("0.000000" for six). The value is first taken
// to `significantDigits` significant decimal digits and then rounded half away
// from zero, so a value such as 1.23455 shows as 1.2346 whatever its binary
// neighbour is. A value that rounds to zero shows without a minus sign.
// A value that is not finite gives an empty text.
QString formatFixed(long double value, int decimals, QChar decimalPoint = QLatin1Char('.'), int significantDigits = 18);

// The shortest general form of a value with at most 15 significant digits:
// fixed notation from 0.0001 up to below 1E15, otherwise an exponent form such
// as 1E-5 or 1.5E20 (no plus sign, no leading zeros in the exponent).
// An empty text when the value is not finite.
QString formatGeneral15(double value, QChar decimalPoint = QLatin1Char('.'));

// The fewest decimals (0 to maxDecimals) that show every one of values
// without losing a digit of its shortest form, so that a column of them
// can be shown with one number of decimals. Values that are not finite are
// left out. Each value's own count is decimalsOf (Significant.h).
int commonDecimals(const QList<double> &values, int maxDecimals = 6);

} // namespace yltx
