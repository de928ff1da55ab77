#pragma once
// What an installed program needs before its first window: the configuration and the archive in the user's folders.

#include "config/AppLocations.h"

namespace yltx {

// The first start of an installed program: the configuration with its
// defaults and an empty archive where it names the default one, both made
// without asking. Nothing happens when run from a build folder or when both
// are there. False with the reason when a folder or file cannot be made.
bool prepareInstalledUse(const AppLocations &locations, QString *error);

} // namespace yltx
