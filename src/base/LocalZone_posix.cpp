// Keeping the local time zone loaded on POSIX systems: TZ set to the zone file the C library reads.
#include "base/LocalZone.h"

#include <QByteArray>

#include <cstdlib>
#include <ctime>

namespace yltx {

void keepLocalZoneLoaded()
{
    // ":/etc/localtime" names the file the C library reads when TZ is unset;
    // set, the library keeps what it read instead of checking the file again.
    // Qt reads this value as "the system's zone" too.
    if (qEnvironmentVariableIsSet("TZ"))
        return;
    setenv("TZ", ":/etc/localtime", 0);
    tzset();
}

} // namespace yltx
