// yltx-cli convert: a pressure in all fourteen units of the converter.
#include "cli/Cli.h"

#include "convert/NumericText.h"
#include "convert/PressureFactors.h"

#include <QLocale>

#include <cmath>

namespace yltx::cli {

namespace {

const QString kConvertUsage = QStringLiteral("convert VALUE UNIT");

const Syntax &convertSyntax()
{
    static const Syntax kSyntax{
        kConvertUsage, {}, QStringLiteral("  (UNIT one of: %1)").arg(acceptedUnitNames().join(QLatin1Char(' ')))};
    return kSyntax;
}

int runConvert(Context &ctx)
{
    const QString usage = convertSyntax().usageLine();
    // A value below zero is an argument ("-5"), not an option.
    const Options o = Options::parse(ctx.args, convertSyntax());
    if (!o.ok())
        return o.refuse();
    const QStringList &a = o.positional();
    if (a.size() != 2) {
        Context::err(usage);
        return kExitUsage;
    }
    bool ok = false;
    // A point is the decimal separator whatever the locale: scripts call this.
    const double value = QLocale::c().toDouble(a.at(0), &ok);
    if (!ok || !std::isfinite(value)) {
        Context::err(QStringLiteral("not a number: %1").arg(a.at(0)));
        Context::err(usage);
        return kExitUsage;
    }
    const int unit = pressureUnitBySymbol(a.at(1));
    if (unit == 0) {
        Context::err(QStringLiteral("unknown unit: %1 (accepted, in any case: %2)")
                         .arg(a.at(1), acceptedUnitNames().join(QStringLiteral(", "))));
        Context::err(usage);
        return kExitUsage;
    }
    const double pa = toPascal(value, unit);
    if (!std::isfinite(pa)) {
        Context::err(QStringLiteral("value out of range: %1").arg(a.at(0)));
        return kExitUsage;
    }
    // The same pass as the converter window: the value itself in its own unit,
    // every other unit from the value in pascals.
    for (int k = 1; k <= kPressureUnitCount; ++k) {
        const long double v = k == unit ? static_cast<long double>(value) : fromPascal(pa, k);
        Context::out(QStringLiteral("%1\t%2").arg(formatFixed(v, 6), pressureLabel(k)));
    }
    return kExitOk;
}

const Registrar kConvertCommand({QStringLiteral("convert"), kConvertUsage,
                                 QStringLiteral("show VALUE (in UNIT, e.g. kPa, psi, mmH2O) in all "
                                                "14 units of the converter"),
                                 runConvert});

} // namespace

} // namespace yltx::cli
