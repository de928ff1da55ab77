// yltx-cli's choice of gauges (--port given again, --gauges FILE, the
// configured list) and the connection of several through GaugeBench.
#include "cli/SeveralGauges.h"

#include "device/GaugeBench.h"

#include <QEventLoop>

namespace yltx::cli {

std::optional<QList<GaugeEntry>> chosenGauges(const Context &ctx, int *code)
{
    *code = kExitUsage;
    if (!ctx.ports.isEmpty() && !ctx.gaugesFile.isEmpty()) {
        Context::err(QStringLiteral("give the gauges with --port or with --gauges FILE, not both"));
        return std::nullopt;
    }
    QList<GaugeEntry> gauges;
    if (!ctx.ports.isEmpty()) {
        for (const QString &text : ctx.ports) {
            const std::optional<PortSetting> port = PortSetting::parse(text);
            if (!port || (port->device.isEmpty() && port->number < 1)) {
                Context::err(QStringLiteral("invalid port %1 (a number from 1, or a device path such as "
                                            "/dev/ttyUSB0)")
                                 .arg(text));
                return std::nullopt;
            }
            gauges.append(GaugeEntry{*port, {}});
        }
        if (const QString problem = GaugeList::problem(gauges); !problem.isEmpty()) {
            Context::err(problem);
            return std::nullopt;
        }
    } else if (!ctx.gaugesFile.isEmpty()) {
        QString error;
        const std::optional<QList<GaugeEntry>> listed = GaugeList::readListFile(ctx.gaugesFile, &error);
        if (!listed) {
            Context::err(error);
            return std::nullopt;
        }
        gauges = *listed;
    } else {
        gauges = GaugeList::read(IniFile(ctx.configPath));
    }
    if (gauges.size() > 1 && ctx.findPort) {
        Context::err(QStringLiteral("--find-port looks for one gauge: give one port, or leave --find-port out"));
        return std::nullopt;
    }
    *code = kExitOk;
    return gauges;
}

QStringList connectBench(GaugeBench &bench, const QList<GaugeEntry> &gauges)
{
    QList<GaugeBench::Gauge> onBench;
    for (const GaugeEntry &g : gauges)
        onBench.append({g.port.deviceName(), g.serial});
    bench.setGauges(onBench);
    QEventLoop loop;
    QObject::connect(&bench, &GaugeBench::settled, &loop, &QEventLoop::quit);
    bench.connectAll();
    if (bench.isConnecting())
        loop.exec();
    QStringList notConnected;
    for (qsizetype i = 0; i < bench.count(); ++i) {
        const GaugeBench::State state = bench.state(i);
        if (state == GaugeBench::State::Connected)
            continue;
        const QString port = bench.gauge(i).port;
        const QString reason = bench.reason(i);
        Context::err(reason.isEmpty() ? QStringLiteral("%1: %2").arg(port, GaugeBench::stateText(state))
                                      : QStringLiteral("%1: %2 (%3)").arg(port, GaugeBench::stateText(state), reason));
        notConnected << port;
    }
    if (bench.connected().isEmpty())
        Context::err(QStringLiteral("no gauge answered"));
    return notConnected;
}

} // namespace yltx::cli
