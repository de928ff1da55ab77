#pragma once
// The expanded uncertainty of one reading of a calibration (one point, one
// direction, one cycle), in the tested gauge's unit.
//
// The model: the error E = R - S (the gauge's reading less the standard's
// value) has the standard uncertainty u_c from four independent sources,
//   u1 = a / sqrt(3)      the standard's accuracy: its permissible error a at
//                         the point, the half-width of a rectangular distribution;
//   u2 = (d / 2) / sqrt(3) the tested gauge's resolution d: half a division,
//                         the half-width of a rectangular distribution;
//   u3 = s / sqrt(n)      the standard's spread while it was stable: the
//                         standard deviation s of its n readings in the stable
//                         window, as the standard deviation of their mean
//                         (0 when fewer than two readings are known);
//   u4 = s_r              with two or more cycles, the repeatability: the
//                         sample standard deviation of the gauge's errors at
//                         the point and direction over the cycles (the errors
//                         rather than the bare readings, so that a pressure
//                         set a little differently in each cycle is not taken
//                         for the gauge's scatter); left out with one cycle;
// combined in quadrature, u_c = sqrt(u1² + u2² + u3² + u4²), and expanded
// with the coverage factor k = 2: U = 2 u_c.

#include <QList>
#include <QString>

#include <optional>

namespace yltx {

inline constexpr double kCoverageFactor = 2.0;

enum class UncertaintySource
{
    StandardAccuracy,
    Resolution,
    StandardSpread,
    Repeatability
};

struct UncertaintyContribution
{
    UncertaintySource source = UncertaintySource::StandardAccuracy;
    double input = 0;   // a, d/2, s or s_r
    double divisor = 1; // sqrt(3), sqrt(3), sqrt(n) or 1
    double u = 0;       // input / divisor

    // 标准器准确度, 被检表分辨力, 标准器读数分散性, 重复性.
    QString name() const;
    // How the input becomes u: "a/√3", "(d/2)/√3", "s/√n", "s".
    QString basis() const;
};

struct UncertaintyBudget
{
    QList<UncertaintyContribution> contributions; // in the order of the model; u4 only with cycles
    double combined = 0;                          // u_c
    double k = kCoverageFactor;
    double expanded = 0; // U = k u_c
};

// standardError: a; resolution: d; standardSpread, standardCount: s and n
// of the standard's stable window; repeatability: s_r, when there are cycles
// to take it from. All in the tested gauge's unit.
UncertaintyBudget uncertaintyBudget(double standardError, double resolution, double standardSpread, int standardCount,
                                    std::optional<double> repeatability);

} // namespace yltx
