/*
 * Turns the configured port setting into an identified gauge on the caller's link. The setting is
 * parsed first, then the port is opened and the gauge identified, and only then are its kind
 * decided and its range requested. The range wait runs a local event loop; a missing range is no
 * error.
 */
#include "cli/GaugeConnect.h"

#include "base/Pause.h"
#include "config/PortSetting.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"

#include <QEventLoop>
#include <QTimer>

namespace yltx::cli {

namespace {
constexpr int kRangeWaitMs = 1000;
}

int connectGauge(Context &ctx, DeviceLink &link, GaugeRange *range)
{
    const QString setting = ctx.portSetting();
    const std::optional<PortSetting> port = PortSetting::parse(setting);
    // The number counts only without a device path: "0" is refused, while "/dev/ttyUSB0" passes
    // whatever the number is.
    if (!port || (port->device.isEmpty() && port->number < 1)) {
        Context::err(
            QStringLiteral("invalid port %1 (a number from 1, or a device path such as /dev/ttyUSB0)").arg(setting));
        return kExitUsage;
    }
    const int portNo = port->number;
    const QString portPath = port->device;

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
    // The range reply, or a second without one: whichever comes first.
    GaugeRange got;
    QEventLoop wait;
    // Started before the request, so the wait ends even if the gauge stays silent.
    QTimer::singleShot(kRangeWaitMs, &wait, &QEventLoop::quit);
    // Connected before the request goes out, so an early reply is not missed.
    QObject::connect(&link, &DeviceLink::rangeReceived, &wait, [&](const QString &l, const QString &h) {
        got.low = l;
        got.high = h;
        got.received = true;
        wait.quit();
    });
    if (connection.requestRange())
        wait.exec();
    // Without a reply the caller gets received as false and empty limits.
    if (range)
        *range = got;
    return kExitOk;
}

} // namespace yltx::cli
