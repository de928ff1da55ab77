// A download's source as the link knows the connected gauge (see
// SourceFromLink.h).
#include "download/SourceFromLink.h"

#include "device/DeviceLink.h"
#include "device/Protocol.h"

namespace yltx {

DownloadSource sourceFromLink(const DeviceLink &link, DownloadKind kind)
{
    const DeviceState &state = link.state();
    DownloadSource s;
    s.kind = kind;
    s.model = protocol::stripControl(state.modelCode);
    s.rangeLow = state.rangeLowText;
    s.rangeHigh = state.rangeHighText;
    // The gauge gives its range in kPa (the display turns a large one into MPa).
    if (!s.rangeLow.isEmpty() || !s.rangeHigh.isEmpty())
        s.rangeUnit = QLatin1String(protocol::kRangeUnit);
    if (!s.model.isEmpty())
        s.signalModel = state.signalModel;
    s.port = link.portName();
    s.started = QDateTime::currentDateTime();
    return s;
}

} // namespace yltx
