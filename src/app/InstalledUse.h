#pragma once
// The first start of an installed program: its configuration and archive
// made, and the simulated gauge offered when no gauge can be connected.

#include "config/AppLocations.h"
#include "device/PortCatalog.h"

#include <QCoreApplication>

namespace yltx {

class AppDialogs;

// The first start of an installed program: the configuration with its
// defaults and an empty archive where it names the default one, both made
// without asking. Nothing happens when run from a build folder or when both
// are there. False with the reason when a folder or file cannot be made.
// firstStart (when given) tells whether this start made the configuration.
bool prepareInstalledUse(const AppLocations &locations, QString *error, bool *firstStart = nullptr);

// The offer of the demo on an installed program's first start.
class DemoOffer
{
    Q_DECLARE_TR_FUNCTIONS(yltx::DemoOffer)
public:
    // Whether the first start offers the simulated gauge: no USB or
    // Bluetooth serial adapter is present (a gauge is connected through
    // one), so no port would reach a gauge.
    static bool wanted(bool firstStart, const QList<PortEntry> &present);
    // "没有连接仪表？" with 试用模拟仪表 (the default) and 不用: true when the
    // user takes the simulated gauge.
    static bool ask(AppDialogs &dialogs);
};

} // namespace yltx
