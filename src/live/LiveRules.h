#pragma once
// The rules of live measurement that need no window: how a reading is shown,
// how a shown pressure is converted into the other units, and the values the
// settings commands carry. Shared by the real-time window and yltx-cli.

#include "convert/PressureConversion.h"
#include "device/DeviceState.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace yltx::live {

// A range scale of exactly 1000 shows pressures in MPa; anything else
// (1 after a range reply, 0 before any) in kPa.
bool isMpaScale(double rangeScale);
// "MPa" or "kPa" by the rule above.
QString pressureUnitText(double rangeScale);

// The unit the gauge gives its pressure in: the one its pressure reply
// names, kPa when no reply has named one.
QString gaugeUnit(const DeviceState &state);
// The unit a reading is shown in. The display rule is for a gauge reading in
// kPa: it is shown in MPa when the range scale says so (pressureUnitText),
// otherwise in kPa; a reading in any other unit is shown in that unit.
QString shownUnit(const DeviceState &state);

// Reads a number text as the program reads the gauge's and the user's texts:
// surrounding blanks ignored, the gauge's point or the given decimal
// separator, an optional exponent; no group separators, nothing else.
// nullopt for an empty text, a lone sign, letters, or a value that is not finite.
std::optional<double> parseDecimal(const QString &text, QChar decimalPoint = QLatin1Char('.'));

// A value shown with a number pattern such as "0.00": one "0" before the
// point for at least one integer digit, each "0" after it for one fixed
// decimal, rounded half away from zero, a leading minus for a negative value.
// An empty pattern gives the general form with up to 15 significant digits.
QString formatWithPattern(double value, const QString &pattern, QChar decimalPoint = QLatin1Char('.'));

// One reading as the window shows it.
struct LiveReading
{
    bool ok = false;
    QString failedText;   // the pressure text that did not convert, when !ok
    QString pressureText; // formatted with the display pattern, in unit
    QString unit;         // shownUnit: "kPa" or "MPa" for a gauge in kPa
    QString signalText;   // signalText unchanged
    QString signalUnit;   // signalUnit unchanged
};
// Builds the reading from the device state once a read's replies are in:
// pressureText in shownUnit (a kPa reading scaled by rangeScale) and
// formatted with format.
LiveReading formatReading(const DeviceState &state, const QString &format, QChar decimalPoint = QLatin1Char('.'));
// The same with the pattern the range reply gave (valueFormat).
LiveReading formatReading(const DeviceState &state, QChar decimalPoint = QLatin1Char('.'));
// The pattern a reading is shown with: the display precision chosen for the
// live reading when there is one, otherwise the range reply's.
inline QString shownFormat(const DeviceState &state, const std::optional<QString> &chosen)
{
    return chosen.value_or(state.valueFormat);
}
// The pressure of the last reply in the unit a reading is shown in
// (shownUnit), unrounded; nullopt when it is no number.
std::optional<double> shownPressure(const DeviceState &state);

// One reading taken from the gauge, by a single read or on a schedule: what
// the gauge sent, which a recording stores and its CSV file writes, and how
// the window shows it.
struct StampedReading
{
    QDateTime time;          // when the gauge's answer came, local time
    LiveReading shown;       // as the window shows it (display rule and pattern)
    double value = 0.0;      // the pressure in shown.unit, unrounded (the trend's)
    double gaugeValue = 0.0; // the pressure as the gauge sent it, in gaugeUnit: what a recording stores
    QString gaugeUnit;       // the gauge's unit (gaugeUnit(state))
    bool signal = false;     // a signal-capable gauge: shown.signalText holds its signal
    bool stored = false;     // committed to a recording
};
// The reading the device state holds once a read's replies are in, shown
// with format, stamped with the computer's clock now.
StampedReading takeReading(const DeviceState &state, const QString &format, QChar decimalPoint = QLatin1Char('.'));

// A pressure text as shown (in the reading edit, or a live record's) in the
// 14 units of `unit`'s table (index 1..14, 0 unused; `unit` itself too),
// each with the digits the text's own decimals justify (pressureInAllUnits).
// nullopt when the text is not a number or the unit not one of the 14.
std::optional<PressureTexts> convertShownPressure(const QString &text, const QString &unit,
                                                  QChar decimalPoint = QLatin1Char('.'));

// Value of the clock command: YYMMDDhhmmss from six box texts (year modulo
// 100, month, day, hour, minute, second), each a whole number put to two
// digits with a leading "0" when it is shorter.
QString clockValue(const QStringList &parts);
// The same from a date and time of the computer's clock.
QString clockValue(const QDateTime &when);
// The six clock box values of one reading of a clock: year % 100, month, day,
// hour, minute, second.
std::array<int, 6> clockParts(const QDateTime &when);

// A clock value YYMMDDhhmmss as people read it: "2026-12-16 02:48:10" (the
// year in this century). The value itself when it is not twelve digits.
QString clockText(const QString &value);

// The filter values the window offers: 0 and 3 to 15.
QStringList filterChoices();
bool isFilterChoice(const QString &text);

// The settings lines, "1:W:<name>:<value>:0" and LF CR.
QByteArray clockCommand(const QString &value);
QByteArray powerOffCommand(int minutes);
QByteArray filterCommand(const QString &filterText); // the text unchanged, empty included
QByteArray backlightCommand(int seconds);

// Limits of the settings values.
inline constexpr int kPowerOffMin = 0;
inline constexpr int kPowerOffMax = 100;
inline constexpr int kBacklightMin = 1;
inline constexpr int kBacklightMax = 5000;

// The interval of continuous reading, in milliseconds.
inline constexpr int kContinuousIntervalMs = 600;

} // namespace yltx::live
