// yltx-cli identify: connect to the gauge as the program does and say what it is.
#include "app/Pause.h"
#include "cli/Cli.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"

#include <QDeadlineTimer>

namespace yltx::cli {

namespace {

constexpr int kRangeWaitMs = 1000;

int identify(Context &ctx)
{
    if (!ctx.args.isEmpty()) {
        Context::err(QStringLiteral("identify takes no arguments (see --help)"));
        return kExitUsage;
    }
    int portNo = 0;
    QString portPath;
    const QString setting = ctx.portSetting();
    Connection::parsePortSetting(setting, &portNo, &portPath);
    if (portPath.isEmpty() && portNo < 1) {
        Context::err(QStringLiteral("invalid port %1").arg(setting));
        return kExitUsage;
    }

    DeviceLink link;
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
    QString low, high;
    bool gotRange = false;
    QObject::connect(&link, &DeviceLink::rangeReceived, [&](const QString &l, const QString &h) {
        low = l;
        high = h;
        gotRange = true;
    });
    connection.requestRange();
    const QDeadlineTimer deadline(kRangeWaitMs);
    while (!gotRange && !deadline.hasExpired())
        pause(10);

    Context::out(QStringLiteral("model: ") + link.state().model_code);
    Context::out(QStringLiteral("signal-capable: ") + (link.state().signal_model ? QStringLiteral("yes") : QStringLiteral("no")));
    Context::out(QStringLiteral("range: ") + (gotRange ? low + QStringLiteral("～") + high : QStringLiteral("(no reply)")));
    return kExitOk;
}

const Registrar registrar({QStringLiteral("identify"), QStringLiteral("identify"),
                           QStringLiteral("connect to the gauge and print its model, kind and range"), identify});

} // namespace

} // namespace yltx::cli
