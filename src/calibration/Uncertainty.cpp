// The uncertainty budget of a calibration reading.
#include "calibration/Uncertainty.h"

#include <QCoreApplication>
#include <cmath>

namespace yltx {

QString UncertaintyContribution::name() const
{
    switch (source) {
    case UncertaintySource::StandardAccuracy:
        return QCoreApplication::translate("yltx::Uncertainty", "标准器准确度");
    case UncertaintySource::Resolution:
        return QCoreApplication::translate("yltx::Uncertainty", "被检表分辨力");
    case UncertaintySource::StandardSpread:
        return QCoreApplication::translate("yltx::Uncertainty", "标准器读数分散性");
    case UncertaintySource::Repeatability:
        return QCoreApplication::translate("yltx::Uncertainty", "重复性");
    }
    return {};
}

QString UncertaintyContribution::basis() const
{
    switch (source) {
    case UncertaintySource::StandardAccuracy:
        return QStringLiteral("a/√3");
    case UncertaintySource::Resolution:
        return QStringLiteral("(d/2)/√3");
    case UncertaintySource::StandardSpread:
        return QStringLiteral("s/√n");
    case UncertaintySource::Repeatability:
        return QStringLiteral("s");
    }
    return {};
}

UncertaintyBudget uncertaintyBudget(double standardError, double resolution, double standardSpread, int standardCount,
                                    std::optional<double> repeatability)
{
    const double root3 = std::sqrt(3.0);
    UncertaintyBudget b;
    b.contributions.append({UncertaintySource::StandardAccuracy, standardError, root3, standardError / root3});
    b.contributions.append({UncertaintySource::Resolution, resolution / 2.0, root3, resolution / 2.0 / root3});
    if (standardCount > 1) {
        const double rootN = std::sqrt(double(standardCount));
        b.contributions.append({UncertaintySource::StandardSpread, standardSpread, rootN, standardSpread / rootN});
    } else {
        b.contributions.append({UncertaintySource::StandardSpread, 0, 1, 0});
    }
    if (repeatability)
        b.contributions.append({UncertaintySource::Repeatability, *repeatability, 1, *repeatability});
    double sum = 0;
    for (const UncertaintyContribution &c : b.contributions)
        sum += c.u * c.u;
    b.combined = std::sqrt(sum);
    b.expanded = b.k * b.combined;
    return b;
}

} // namespace yltx
