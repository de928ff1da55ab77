#pragma once
// The pressure units a text-mode record numbers.

#include <QStringList>

namespace yltx {

// Pressure unit names indexed by the unit byte of a text-mode record
// (indices 0 to 10). Block-mode records number their units differently.
inline QStringList pressureUnitNames()
{
    return {QStringLiteral("Pa"),    QStringLiteral("kPa"),  QStringLiteral("MPa"),     QStringLiteral("psi"),
            QStringLiteral("bar"),   QStringLiteral("mbar"), QStringLiteral("kgf/cm2"), QStringLiteral("mmH2O"),
            QStringLiteral("inH2O"), QStringLiteral("mmHg"), QStringLiteral("inHg")};
}

} // namespace yltx
