#pragma once
// The accuracy a gauge under test is judged by: its family (how the class is
// stated) and its figures, giving the permissible error, the hysteresis limit
// and the tap-shift limit at any pressure of its range.
//
// The families:
//  - General pointer-gauge classes (1.0, 1.6, 2.5, 4.0) and industrial
//    classes (0.1 ... 4): the class is the permissible error in % of span.
//  - Grades 4A, 3A, 2A, 1A: 0.1, 0.25, 0.5, 1 % of span.
//  - Zoned grades A, B, C, D: one % of span for the first quarter of the
//    span, one for the middle half, one for the last quarter (A 2-1-2,
//    B 3-2-3, C 4-3-4, D 5 throughout). A point exactly on a quarter
//    boundary (within PressureRange::samePressureTolerance) belongs to the
//    middle half and takes its limit, the tighter one.
//  - Custom: a % of span, or a % of the pressure (of reading).
//
// For every family the hysteresis may not exceed the permissible error at the
// point and the tap shift (pointer gauges) may not exceed half of it. A
// limit is always evaluated at the point's nominal pressure, so that every
// reading at one point has one limit whatever the standard showed.

#include "calibration/PressureRange.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace yltx {

enum class AccuracyFamily
{
    GeneralClass,
    IndustrialClass,
    Grade,
    ZonedGrade,
    PercentOfSpan,
    PercentOfReading
};

class AccuracyClass
{
public:
    AccuracyClass() = default;

    static AccuracyClass generalClass(double percent);
    static AccuracyClass industrialClass(double percent);
    // "4A", "3A", "2A", "1A"; nullopt for another name.
    static std::optional<AccuracyClass> grade(const QString &name);
    // "A", "B", "C", "D"; nullopt for another name.
    static std::optional<AccuracyClass> zonedGrade(const QString &name);
    static AccuracyClass zoned(const QString &name, double firstQuarter, double middleHalf, double lastQuarter);
    static AccuracyClass percentOfSpan(double percent);
    static AccuracyClass percentOfReading(double percent);

    // A class from a saved preset: the family's key (familyKey), its name
    // and its figures (one %, or three for a zoned grade: first quarter,
    // middle half, last quarter). nullopt with *error saying why when the
    // preset does not make a class.
    static std::optional<AccuracyClass> fromPreset(const QString &family, const QString &name,
                                                   const QList<double> &values, QString *error);

    // The word a preset keeps for a family ("general", "industrial", "grade",
    // "zoned", "span", "reading") and back; nullopt for an unknown word.
    static QString familyKey(AccuracyFamily family);
    static std::optional<AccuracyFamily> familyFromKey(const QString &key);
    // The family's name for a person: 一般压力表准确度等级, ...
    static QString familyName(AccuracyFamily family);

    AccuracyFamily family() const { return m_family; }
    QString name() const { return m_name; }
    // The % figures: three for a zoned grade, one otherwise.
    QList<double> values() const;

    // The permissible error (a magnitude, in the range's unit) at `pressure`.
    double permissibleError(double pressure, const PressureRange &range) const;
    double hysteresisLimit(double pressure, const PressureRange &range) const;
    double tapShiftLimit(double pressure, const PressureRange &range) const;

    // Empty when the class can judge a gauge, otherwise what is wrong.
    QString validate() const;
    // "1.6 级（一般压力表）", "B 级（分段）: 3 % / 2 % / 3 %", "0.05 % 读数".
    QString describe() const;

    bool operator==(const AccuracyClass &) const = default;

private:
    AccuracyClass(AccuracyFamily family, QString name, double first, double middle, double last);

    AccuracyFamily m_family = AccuracyFamily::PercentOfSpan;
    QString m_name;
    std::array<double, 3> m_percent{}; // first quarter, middle half, last quarter
};

// The margin by which a figure may pass its limit and still pass: a tiny
// fraction of the tested gauge's resolution, so that a figure exactly at its
// limit passes whatever the rounding of the arithmetic that made it, while a
// figure a thousandth of a division over fails.
double limitTolerance(double resolution);
inline constexpr double kLimitToleranceOfResolution = 1e-6;

} // namespace yltx
