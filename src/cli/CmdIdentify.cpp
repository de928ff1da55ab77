// yltx-cli identify: connect to the gauge as the program does and say what it is.
#include "cli/Cli.h"
#include "cli/GaugeConnect.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"

namespace yltx::cli {

namespace {

const Syntax kIdentifySyntax{QStringLiteral("identify")};

int identify(Context &ctx)
{
    const Options o = Options::parse(ctx.args, kIdentifySyntax);
    if (!o.ok())
        return o.refuse();
    if (!o.positional().isEmpty()) {
        Context::err(QStringLiteral("identify takes no arguments (see --help)"));
        return kExitUsage;
    }
    DeviceLink link;
    GaugeRange range;
    if (const int code = connectGauge(ctx, link, &range); code != kExitOk)
        return code;

    Context::out(QStringLiteral("model: ") + link.state().modelCode);
    Context::out(QStringLiteral("signal-capable: ") +
                 (link.state().signalModel ? QStringLiteral("yes") : QStringLiteral("no")));
    // Plain ASCII: the output is for scripts and any terminal.
    Context::out(QStringLiteral("range: ") +
                 (range.received ? range.low + u'~' + range.high + u' ' + QLatin1String(protocol::kRangeUnit)
                                 : QStringLiteral("(no reply)")));
    return kExitOk;
}

const Registrar kRegistrar({QStringLiteral("identify"), kIdentifySyntax.usage,
                            QStringLiteral("connect to the gauge and print its model, kind and range"), identify});

} // namespace

} // namespace yltx::cli
