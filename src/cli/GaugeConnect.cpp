// yltx-cli's connection to the gauge: the configured or given port, and the search of other ports with --find-port.
#include "cli/GaugeConnect.h"

#include "config/PortSetting.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/GaugeSearch.h"
#include "device/PortCatalog.h"
#include "device/Protocol.h"

namespace yltx::cli {

namespace {

// Asks the other serial devices for a gauge, saying on stderr what each
// did; the port of the first that answers, or empty.
QString findGauge(const Context &ctx, const QString &configured, bool *nothingToAsk)
{
    GaugeSearch search;
    QObject::connect(&search, &GaugeSearch::trying,
                     [](const QString &p) { Context::err(QStringLiteral("asking %1").arg(p)); });
    QObject::connect(&search, &GaugeSearch::passedOver, [](const QString &p, GaugeFinder::PassedOver why) {
        switch (why) {
        case GaugeFinder::PassedOver::NotOpened:
            Context::err(
                QStringLiteral("%1 cannot be opened (missing, or held by another program); passed over").arg(p));
            break;
        case GaugeFinder::PassedOver::EchoOnly:
            Context::err(Connection::echoOnlyText(p));
            break;
        case GaugeFinder::PassedOver::NoAnswer:
            Context::err(QStringLiteral("no answer on %1").arg(p));
            break;
        }
    });
    // --find-port is the user's consent for every stage.
    const GaugeSearch::Outcome outcome = search.run(presentPorts(), configured, ctx.config().portSerial);
    *nothingToAsk = outcome.plan.isEmpty();
    return outcome.port;
}

} // namespace

int connectGauge(Context &ctx, DeviceLink &link, GaugeRange *range)
{
    const QString setting = ctx.portSetting();
    const std::optional<PortSetting> port = PortSetting::parse(setting);
    if (!port || (port->device.isEmpty() && port->number < 1)) {
        Context::err(
            QStringLiteral("invalid port %1 (a number from 1, or a device path such as /dev/ttyUSB0)").arg(setting));
        return kExitUsage;
    }

    Connection connection(link);
    QString error;
    QString name = port->deviceName();
    Connection::Result result = connection.identify(name, &error);
    if (result != Connection::Result::Connected && ctx.findPort) {
        Context::err(QStringLiteral("no gauge on %1; looking on the other serial ports (--find-port)").arg(name));
        link.closePort();
        bool nothingToAsk = false;
        const QString found = findGauge(ctx, name, &nothingToAsk);
        if (found.isEmpty()) {
            Context::err(nothingToAsk ? QStringLiteral("there is no other serial port")
                                      : QStringLiteral("no gauge answered on the other serial ports"));
            return kExitFailure;
        }
        name = found;
        error.clear();
        result = connection.identify(found, &error);
        if (result == Connection::Result::Connected)
            Context::err(QStringLiteral("gauge found on %1").arg(found));
    }
    switch (result) {
    case Connection::Result::PortError:
        Context::err(QStringLiteral("cannot open port %1: %2").arg(name, error));
        return kExitFailure;
    case Connection::Result::NoAnswer:
        Context::err(QStringLiteral("no answer from the gauge on %1").arg(name));
        return kExitFailure;
    case Connection::Result::EchoOnly:
        Context::err(Connection::echoOnlyText(name));
        return kExitFailure;
    case Connection::Result::Connected:
        break;
    }
    connection.decideKind();
    // The range reply, or the deadline without one.
    GaugeRange got;
    const QMetaObject::Connection heard =
        QObject::connect(&link, &DeviceLink::rangeReceived, [&](const QString &l, const QString &h) {
            got.low = l;
            got.high = h;
        });
    got.received = link.ask(protocol::kReadRange, QStringLiteral("ORAN")) == DeviceLink::Answer::Replied;
    QObject::disconnect(heard);
    if (range)
        *range = got;
    return kExitOk;
}

} // namespace yltx::cli
