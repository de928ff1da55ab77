#pragma once
// What a download records of the gauge it comes from, taken from the link.

#include "archive/DownloadDetails.h"

namespace yltx {

class DeviceLink;

// What the link knows of the connected gauge (model, range, signal
// capability, port) for a download of this kind starting now.
DownloadSource sourceFromLink(const DeviceLink &link, DownloadKind kind);

} // namespace yltx
