// Keeping the local time zone loaded on Windows: nothing to do.
#include "base/LocalZone.h"

namespace yltx {

// The Windows C library has no per-call look at a zone file; nothing to do.
void keepLocalZoneLoaded() {}

} // namespace yltx
