// The one rule of how many digits a number is shown with.
#include "convert/Significant.h"

#include "convert/NumericText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace yltx {

namespace {

constexpr std::array<double, kMaxShownDecimals + 1> kPowersOfTen = [] {
    std::array<double, kMaxShownDecimals + 1> p{};
    double v = 1;
    for (double &x : p) {
        x = v;
        v *= 10;
    }
    return p;
}();

// The decimal exponent of a finite non-zero magnitude: a = m × 10^e, 1 <= m < 10.
int exponentOf(double a)
{
    return int(std::floor(std::log10(a)));
}

// The fewest decimals, at most maxDecimals, that show a finite value without
// losing a digit of its form to `significant` significant digits.
int shortestDecimals(double value, int significant, int maxDecimals)
{
    if (!std::isfinite(value) || value == 0)
        return 0;
    const double a = std::fabs(value);
    const int cap = std::min(std::clamp(maxDecimals, 0, kMaxShownDecimals), significant - 1 - exponentOf(a));
    if (cap < 0)
        return 0;
    // The value at cap decimals as a whole number of steps: below 10^15, so
    // held exactly; its trailing zero digits are decimals it does not need.
    double steps = std::round(a * kPowersOfTen[std::size_t(cap)]);
    if (steps == 0)
        return 0;
    int d = cap;
    while (d > 0 && std::fmod(steps, 10.0) == 0) {
        steps /= 10;
        --d;
    }
    return d;
}

} // namespace

int decimalsOf(double value, int maxDecimals)
{
    return shortestDecimals(value, 15, maxDecimals);
}

int readingDecimals(const double *values, qsizetype n)
{
    int d = 0;
    for (qsizetype i = 0; i < n; ++i)
        d = std::max(d, decimalsOf(values[i]));
    return d;
}

int textDecimals(const QString &text, QChar decimalPoint)
{
    int after = 0;
    bool inDecimals = false;
    bool anyDigit = false;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            anyDigit = true;
            if (inDecimals)
                ++after;
        } else if (c == decimalPoint) {
            inDecimals = true;
        } else if (c == QLatin1Char('e') || c == QLatin1Char('E')) {
            break;
        }
    }
    if (!anyDigit)
        return 0;
    int exponent = 0;
    if (i < text.size()) {
        bool ok = false;
        exponent = text.mid(i + 1).trimmed().toInt(&ok);
        if (!ok)
            exponent = 0;
    }
    return after - exponent;
}

int typedDecimals(double value, int decimalsTyped)
{
    if (!std::isfinite(value) || value == 0)
        return decimalsTyped;
    return std::max(decimalsTyped, kTypedFigures - 1 - exponentOf(std::fabs(value)));
}

int scaledDecimals(int sourceDecimals, long double factor)
{
    const long double f = std::fabs(factor);
    if (!std::isfinite(f) || f == 0)
        return std::clamp(sourceDecimals, 0, kMaxShownDecimals);
    // A step of the source's last digit is 10^-sourceDecimals; times the
    // factor, its first significant digit falls at this decimal. The margin
    // keeps an exact power of ten (0.001 kPa is 0.01 mbar) where it is.
    const long double at = std::ceil(static_cast<long double>(sourceDecimals) - std::log10(f) - 1e-9L);
    return int(std::clamp<long double>(at, 0, kMaxShownDecimals));
}

QString fixedText(long double value, int decimals, QChar decimalPoint)
{
    const QString t = formatFixed(value, std::clamp(decimals, 0, kMaxShownDecimals), decimalPoint, 15);
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString readingText(double value, QChar decimalPoint)
{
    return fixedText(value, shortestDecimals(value, 15, kMaxShownDecimals), decimalPoint);
}

QString limitText(double value, QChar decimalPoint)
{
    return fixedText(value, shortestDecimals(value, kLimitFigures, kMaxShownDecimals), decimalPoint);
}

} // namespace yltx
