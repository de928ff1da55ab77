// yltx-cli convert: a pressure in all fourteen units of the converter.
#include "cli/Cli.h"

#include "convert/PressureConversion.h"
#include "convert/Significant.h"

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
    // The same conversion as the converter window: the value itself in its own
    // unit, every other unit from the value in pascals, each with the digits
    // the typed value justifies.
    const std::optional<PressureTexts> texts = typedPressureInAllUnits(value, unit, textDecimals(a.at(0)));
    if (!texts) {
        Context::err(QStringLiteral("value out of range: %1").arg(a.at(0)));
        return kExitUsage;
    }
    for (int k = 1; k <= kPressureUnitCount; ++k)
        Context::out(QStringLiteral("%1\t%2").arg((*texts)[std::size_t(k)], pressureLabel(k)));
    return kExitOk;
}

const Registrar kConvertCommand({QStringLiteral("convert"), kConvertUsage,
                                 QStringLiteral("show VALUE (in UNIT, e.g. kPa, psi, mmH2O) in all "
                                                "14 units of the converter"),
                                 runConvert});

} // namespace

} // namespace yltx::cli
