#pragma once
// The one rule of how many digits a number is shown with, for the windows,
// the command line and the report alike.

#include <QChar>
#include <QString>

namespace yltx {

// How many digits a number is shown with. Every figure a person reads — the
// statistics panel, yltx-cli stats, the report, the hold test, the converter
// and yltx-cli convert, the live window's conversions — takes its digits
// from here, so that no figure claims a digit its inputs do not have and
// none drops one they do:
//
// 1. A reading is shown as its source gave it: the shortest text that reads
//    back as the stored value, at most 15 significant digits (readingText).
// 2. The resolution of a set of readings is the most decimals any of them
//    carries in that form, at most kMaxReadingDecimals (readingDecimals).
// 3. A figure in the readings' own unit made from them — the first, last,
//    least and greatest reading, the mean, the change, the standard
//    deviation, a hold test's start, end and drop — is shown with the
//    readings' decimals. Every such figure of one quantity has the same
//    count, so a column of them lines up; a spread below the resolution
//    shows as zero at that resolution.
// 4. A value made from a source by a factor — a unit conversion, a rate per
//    minute or per hour (the factor is one over the time), a percentage —
//    keeps the source's resolution: it is shown to the first decimal at
//    which one step of the source's last digit, times the factor, shows
//    (scaledDecimals), never fewer than none.
// 5. A value a person types (the converter, yltx-cli convert) counts as
//    given to its own last digit and to at least kTypedFigures significant
//    figures (typedDecimals): "1" bar is a nominal bar, not one give or take
//    half a bar, so 1 bar shows as 14.5038 psi and 1.01972 kg/cm2.
// 6. A limit (an allowed drop) is exact: its shortest text, at most
//    kLimitFigures significant figures (limitText).
//
// Numbers are written in fixed notation, with the given decimal separator,
// rounded half away from zero from their first 15 significant digits; zero
// never has a minus sign. A count is a whole number. Machine-readable output
// (yltx-cli stats --json) carries the full doubles instead.
inline constexpr int kMaxReadingDecimals = 6;
inline constexpr int kTypedFigures = 6;
inline constexpr int kLimitFigures = 6;
// No figure is shown with more decimals than this.
inline constexpr int kMaxShownDecimals = 15;

// The fewest decimals (0 to maxDecimals) that show the value without losing
// a digit of its shortest form (15 significant digits); 0 for a value that
// is not finite or rounds to zero at maxDecimals.
int decimalsOf(double value, int maxDecimals = kMaxReadingDecimals);

// The resolution of readings, rule 2: the most decimals any of values[0, n)
// carries (values that are not finite are left out).
int readingDecimals(const double *values, qsizetype n);

// The decimals of a text as written: the digits after its decimal separator,
// less an exponent ("1.25" 2, "5" 0, "1E-5" 5, "1.5E3" 0). A text without
// digits has none.
int textDecimals(const QString &text, QChar decimalPoint = QLatin1Char('.'));

// Rule 5: the decimals a typed value counts as given to — its own
// (typedDecimals) or those of its kTypedFigures-th significant figure,
// whichever is finer.
int typedDecimals(double value, int decimalsTyped);

// Rule 4: the decimals of a value made from a source of sourceDecimals
// decimals by `factor` (the source times factor): the first decimal at
// which 10^-sourceDecimals × |factor| shows, at least 0, at most
// kMaxShownDecimals. sourceDecimals may be below 0 (a source known to tens).
int scaledDecimals(int sourceDecimals, long double factor);

// The value in fixed notation with exactly `decimals` decimals (0 to
// kMaxShownDecimals); "-" when it is not finite.
QString fixedText(long double value, int decimals, QChar decimalPoint = QLatin1Char('.'));
// Rule 1: a reading as its source gave it; "-" when it is not finite.
QString readingText(double value, QChar decimalPoint = QLatin1Char('.'));
// Rule 6: a limit; "-" when it is not finite.
QString limitText(double value, QChar decimalPoint = QLatin1Char('.'));

} // namespace yltx
