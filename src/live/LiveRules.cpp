// How a live reading is shown and converted, and the values the settings
// lines carry.
#include "live/LiveRules.h"

#include "convert/NumericText.h"
#include "convert/Significant.h"
#include "device/Protocol.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace yltx::live {

bool isMpaScale(double rangeScale)
{
    // The comparison is exact, which works because 1000 has an exact double form; a scale of 999.5
    // would count as kPa.
    return rangeScale == 1000.0;
}

QString pressureUnitText(double rangeScale)
{
    return isMpaScale(rangeScale) ? QStringLiteral("MPa") : QStringLiteral("kPa");
}

QString gaugeUnit(const DeviceState &state)
{
    return state.pressureUnit.isEmpty() ? QStringLiteral("kPa") : state.pressureUnit;
}

namespace {

bool gaugeInKpa(const DeviceState &state)
{
    return pressureUnitBySymbol(gaugeUnit(state)) == kUnitKpa;
}

} // namespace

QString shownUnit(const DeviceState &state)
{
    return gaugeInKpa(state) ? pressureUnitText(state.rangeScale) : gaugeUnit(state);
}

std::optional<double> parseDecimal(const QString &text, QChar decimalPoint)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (decimalPoint != QLatin1Char('.')) {
        // A text in the user's separator; a point is then not a separator of
        // ours unless the gauge wrote it, which it does when no other is there.
        if (t.contains(decimalPoint)) {
            // With a comma as separator, "1,5" becomes "1.5" and "1.5" is taken as it is, but
            // "1,234.5" holds both and is refused rather than guessed at.
            if (t.contains(QLatin1Char('.')))
                return std::nullopt;
            t.replace(decimalPoint, QLatin1Char('.'));
        }
    }
    for (const QChar c : std::as_const(t)) {
        // Only what a decimal number can hold: no letters such as "inf" or
        // "nan", no group separators.
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('-') &&
            c != QLatin1Char('+') && c != QLatin1Char('e') && c != QLatin1Char('E'))
            return std::nullopt;
    }
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double v = c.toDouble(t, &ok);
    // An exponent can exceed the range of a double, as in "1e999"; such a text counts as no
    // number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString formatWithPattern(double value, const QString &pattern, QChar decimalPoint)
{
    if (pattern.isEmpty())
        return formatGeneral15(value, decimalPoint);
    int decimals = 0;
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        // Counting stops at the first character that is not "0": "0.00" gives 2 decimals, "0.0#"
        // gives 1 and "0" gives none.
        for (qsizetype i = point + 1; i < pattern.size() && pattern.at(i) == QLatin1Char('0'); ++i)
            ++decimals;
    }
    // The value came from a text as a double: 15 significant digits are its own.
    return formatFixed(static_cast<long double>(value), decimals, decimalPoint, 15);
}

LiveReading formatReading(const DeviceState &state, QChar decimalPoint)
{
    return formatReading(state, state.valueFormat, decimalPoint);
}

LiveReading formatReading(const DeviceState &state, const QString &format, QChar decimalPoint)
{
    LiveReading r;
    r.signalText = state.signalText;
    r.signalUnit = state.signalUnit;
    const std::optional<double> shown = shownPressure(state);
    if (!shown) {
        r.failedText = state.pressureText;
        return r;
    }
    r.pressureText = formatWithPattern(*shown, format, decimalPoint);
    r.unit = shownUnit(state);
    r.ok = true;
    return r;
}

StampedReading takeReading(const DeviceState &state, const QString &format, QChar decimalPoint)
{
    StampedReading r;
    r.time = QDateTime::currentDateTime();
    r.shown = formatReading(state, format, decimalPoint);
    r.signal = state.signalModel;
    r.value = shownPressure(state).value_or(0.0);
    r.gaugeValue = parseDecimal(state.pressureText, QLatin1Char('.')).value_or(0.0);
    r.gaugeUnit = gaugeUnit(state);
    return r;
}

std::optional<double> shownPressure(const DeviceState &state)
{
    const std::optional<double> p = parseDecimal(state.pressureText, QLatin1Char('.'));
    if (!p)
        return std::nullopt;
    return gaugeInKpa(state) && isMpaScale(state.rangeScale) ? *p / state.rangeScale : *p;
}

std::optional<PressureTexts> convertShownPressure(const QString &text, const QString &unit, QChar decimalPoint)
{
    const std::optional<double> x = parseDecimal(text, decimalPoint);
    if (!x)
        return std::nullopt;
    // A reading is known to its last digit shown: every unit keeps that resolution.
    // (The gauge's own point when the text has no other separator, as parseDecimal reads it.)
    const int decimals = textDecimals(text, text.contains(decimalPoint) ? decimalPoint : QLatin1Char('.'));
    return pressureInAllUnits(*x, pressureUnitBySymbol(unit), decimals, decimals, decimalPoint);
}

QString clockValue(const QStringList &parts)
{
    QString value;
    // The parts 26, 3, 7, 9, 5, 0 give "260307090500". Parts of two or more characters are joined
    // unchanged.
    for (const QString &p : parts)
        value += p.size() < 2 ? QLatin1Char('0') + p : p;
    return value;
}

std::array<int, 6> clockParts(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    // The order must match the YYMMDDhhmmss value, since clockValue() joins the parts as they
    // come; the year 2026 becomes 26.
    return {d.year() % 100, d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

QString clockValue(const QDateTime &when)
{
    QStringList parts;
    for (int v : clockParts(when))
        parts << QString::number(v);
    return clockValue(parts);
}

QString clockText(const QString &value)
{
    if (value.size() != 12 || !std::all_of(value.begin(), value.end(), [](QChar c) { return c.isDigit(); }))
        return value;
    return QStringLiteral("20%1-%2-%3 %4:%5:%6")
        .arg(value.mid(0, 2), value.mid(2, 2), value.mid(4, 2), value.mid(6, 2), value.mid(8, 2), value.mid(10, 2));
}

QStringList filterChoices()
{
    QStringList out{QStringLiteral("0")};
    for (int n = 3; n <= 15; ++n)
        out << QString::number(n);
    return out;
}

bool isFilterChoice(const QString &text)
{
    // The texts are compared exactly, so "3" is a choice while "03" and " 3" are not.
    return filterChoices().contains(text);
}

QByteArray clockCommand(const QString &value)
{
    return protocol::writeCommand(QString::fromLatin1(protocol::kSetClock), value);
}

QByteArray powerOffCommand(int minutes)
{
    // The number goes out as given; keeping it between kPowerOffMin and kPowerOffMax is up to the
    // caller.
    return protocol::writeCommand(QString::fromLatin1(protocol::kSetPowerOff), QString::number(minutes));
}

QByteArray filterCommand(const QString &filterText)
{
    return protocol::writeCommand(QString::fromLatin1(protocol::kSetFilter), filterText);
}

QByteArray backlightCommand(int seconds)
{
    return protocol::writeCommand(QString::fromLatin1(protocol::kSetBacklight), QString::number(seconds));
}

} // namespace yltx::live
