#pragma once
// Keeping the local time zone loaded once, so that converting many stored times stays fast.

namespace yltx {

// Reading an archive turns every stored time into a local date-time. Where the
// C library looks at the system's zone file again on each conversion (it does
// when TZ is not set), this tells it the zone file it would use anyway, once,
// so a list of ten thousand downloads or a day of readings does not cost a
// file-system call per time. A TZ the user set is left as it is. Called at the
// start of main(), before any time is converted. One file per platform
// implements it (LocalZone_posix.cpp, LocalZone_win.cpp).
void keepLocalZoneLoaded();

} // namespace yltx
