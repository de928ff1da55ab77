#include "cli/GaugeConnect.h"

#include "base/Pause.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"

#include <QDeadlineTimer>

namespace yltx::cli {

namespace {
constexpr int kRangeWaitMs = 1000;
}

int connectGauge(Context &ctx, DeviceLink &link, GaugeRange *range)
{
    int portNo = 0;
    QString portPath;
    const QString setting = ctx.portSetting();
    Connection::parsePortSetting(setting, &portNo, &portPath);
    if (portPath.isEmpty() && portNo < 1) {
        Context::err(QStringLiteral("invalid port %1").arg(setting));
        return kExitUsage;
    }

    Connection connection(link, [](int ms) { pause(ms); });
    QString error;
    const QString name = protocol::portName(portNo, portPath);
    switch (connection.identify(portNo, portPath, &error)) {
    case Connection::Result::PortError:
        Context::err(QStringLiteral("cannot open port %1: %2").arg(name, error));
        return kExitFailure;
    case Connection::Result::NoAnswer:
        Context::err(QStringLiteral("no answer from the gauge on %1").arg(name));
        return kExitFailure;
    case Connection::Result::Connected:
        break;
    }
    connection.decideKind();
    GaugeRange got;
    const QMetaObject::Connection c =
        QObject::connect(&link, &DeviceLink::rangeReceived, [&got](const QString &l, const QString &h) {
            got.low = l;
            got.high = h;
            got.received = true;
        });
    connection.requestRange();
    const QDeadlineTimer deadline(kRangeWaitMs);
    while (!got.received && !deadline.hasExpired())
        pause(10);
    QObject::disconnect(c);
    if (range)
        *range = got;
    return kExitOk;
}

} // namespace yltx::cli
