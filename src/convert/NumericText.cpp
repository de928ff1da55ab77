// Numbers as a numeric edit reads and writes them: lenient reading, significant-digit formatting.
#include "convert/NumericText.h"

#include "convert/Significant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace yltx {

namespace {

// Decimal digits of a non-zero finite magnitude, rounded to `count`
// significant digits: value = 0.d1d2d3... * 10^exponent.
struct DecimalDigits
{
    std::string digits;
    int exponent = 0;
};

template <typename Float> bool significantDigits(Float magnitude, int count, DecimalDigits &out)
{
    // A count whose digits do not fit here makes to_chars report an error, and the formatters then
    // return an empty text.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, count - 1);
    if (res.ec != std::errc())
        return false;
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    if (e == std::string::npos)
        return false;
    out.digits.clear();
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            out.digits += s[i];
    }
    // The scientific form has one digit before the point and DecimalDigits has none, hence the
    // added 1: 1234.5 is printed with e+03 and becomes digits "12345" with exponent 4.
    out.exponent = std::stoi(s.substr(e + 1)) + 1;
    // formatGeneral15 picks its layout by the number of digits, so trailing zeros must not count.
    // One digit is kept.
    while (out.digits.size() > 1 && out.digits.back() == '0')
        out.digits.pop_back();
    return true;
}

} // namespace

NumericReading readNumericText(const QString &text, QChar decimalPoint)
{
    NumericReading r;
    std::string kept;
    bool negative = false;
    bool anyDigit = false;
    int separators = 0;
    std::size_t decimalsAt = std::string::npos; // where the digits after the separator begin
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            kept += char(c.unicode());
            anyDigit = true;
        } else if (c == decimalPoint) {
            kept += '.';
            ++separators;
            decimalsAt = kept.size();
        } else if (c == QLatin1Char('-') || c == QLatin1Char('(')) {
            negative = true;
        }
    }
    if (!anyDigit)
        return r;
    if (separators > 1) {
        r.malformed = true;
        return r;
    }
    double v = 0.0;
    const auto res = std::from_chars(kept.data(), kept.data() + kept.size(), v);
    if (res.ec != std::errc() || res.ptr != kept.data() + kept.size() || !std::isfinite(v)) {
        r.malformed = true;
        return r;
    }
    r.value = negative ? -v : v;
    if (decimalsAt != std::string::npos)
        r.decimals = int(kept.size() - decimalsAt);
    return r;
}

QString formatFixed(long double value, int decimals, QChar decimalPoint, int significant)
{
    if (!std::isfinite(value))
        return {};
    if (decimals < 0)
        decimals = 0;
    // Digits of the magnitude with the point after `intDigits` of them.
    std::string intPart = "0";
    std::string fracPart(std::size_t(decimals), '0');
    bool negative = value < 0;
    if (value != 0) {
        DecimalDigits d;
        if (!significantDigits(std::fabs(value), significant, d))
            return {};
        // Place the digits: all digits as one string with the point at d.exponent.
        std::string all = d.digits;
        int point = d.exponent;
        // A magnitude below 0.1 has no digit at the point yet, and 0.1 up to 1 has none before it.
        // Zeros are put in front to give one integer digit: 0.00123 has digits "123" and exponent
        // -2, and becomes "000123" with the point after the first zero.
        if (point <= 0) {
            all.insert(0, std::size_t(-point + 1), '0');
            point = 1;
        }
        // Fills up with zeros so that the digit after the last kept decimal exists for the
        // rounding test.
        if (int(all.size()) < point + decimals + 1)
            all.append(std::size_t(point + decimals + 1 - int(all.size())), '0');
        // Round half away from zero at the last kept decimal.
        const bool up = all[std::size_t(point + decimals)] >= '5';
        all.resize(std::size_t(point + decimals));
        if (up) {
            int i = int(all.size()) - 1;
            // Carries through nines. 9.96 to one decimal keeps "99" and rounds up: both turn to 0,
            // a 1 goes in front and the point moves right, giving "10.0".
            while (i >= 0 && all[std::size_t(i)] == '9') {
                all[std::size_t(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++all[std::size_t(i)];
            } else {
                all.insert(0, 1, '1');
                ++point;
            }
        }
        intPart = all.substr(0, std::size_t(point));
        fracPart = all.substr(std::size_t(point));
        const auto firstNonZero = intPart.find_first_not_of('0');
        intPart = firstNonZero == std::string::npos ? "0" : intPart.substr(firstNonZero);
    }
    // Tested after rounding, so -0.0004 to two decimals gives "0.00" without a minus sign.
    if (intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos)
        negative = false;
    QString out;
    if (negative)
        out += QLatin1Char('-');
    out += QLatin1String(intPart.data(), qsizetype(intPart.size()));
    if (decimals > 0) {
        out += decimalPoint;
        out += QLatin1String(fracPart.data(), qsizetype(fracPart.size()));
    }
    return out;
}

QString formatGeneral15(double value, QChar decimalPoint)
{
    if (!std::isfinite(value))
        return {};
    if (value == 0)
        return QStringLiteral("0");
    DecimalDigits d;
    if (!significantDigits(std::fabs(value), 15, d))
        return {};
    QString out;
    if (value < 0)
        out += QLatin1Char('-');
    const QString digits = QString::fromLatin1(d.digits.data(), qsizetype(d.digits.size()));
    // The exponent here is one above that of the E form. 0.0001 has -3 and stays fixed, 0.00001
    // has -4 and becomes "1E-5"; 1E15 has 16 and takes the E form.
    if (d.exponent > 15 || d.exponent < -3) {
        // d1[.d2...]E<exponent>
        out += digits.left(1);
        if (digits.size() > 1) {
            out += decimalPoint;
            out += digits.mid(1);
        }
        out += QLatin1Char('E');
        out += QString::number(d.exponent - 1);
    } else if (d.exponent <= 0) {
        out += QLatin1Char('0');
        out += decimalPoint;
        // The zeros between the point and the first digit: 0.0012 has digits "12" and exponent -2,
        // so two zeros give "0.0012".
        out += QString(-d.exponent, QLatin1Char('0'));
        out += digits;
    } else if (digits.size() <= d.exponent) {
        out += digits;
        // Puts back the integer zeros that significantDigits removed: 1200 has digits "12" and
        // exponent 4, so two are added.
        out += QString(d.exponent - digits.size(), QLatin1Char('0'));
    } else {
        out += digits.left(d.exponent);
        out += decimalPoint;
        out += digits.mid(d.exponent);
    }
    return out;
}

int commonDecimals(const QList<double> &values, int maxDecimals)
{
    int need = 0;
    for (double v : values) {
        if (std::isfinite(v))
            need = std::max(need, decimalsOf(v, maxDecimals));
    }
    return need;
}

} // namespace yltx
