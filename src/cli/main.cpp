// yltx-cli: the program's core without windows, for scripts and tests.
#include "base/LocalZone.h"
#include "base/Version.h"
#include "cli/Cli.h"
#include "cli/Options.h"
#include "config/AppLocations.h"
#include "device/LinkTrace.h"
#include "report/DrawingApplication.h"

#include <QCoreApplication>
#include <QDir>

using namespace yltx;
using namespace yltx::cli;

namespace {

// The program's own options, before the command.
const Syntax &programSyntax()
{
    static const Syntax kSyntax{
        QStringLiteral("[--config FILE] [--port PORT]... [--gauges FILE] [--find-port] [--db FILE] [--trace] COMMAND "
                       "[ARGS]"),
        {
            {QStringLiteral("--config"), {QStringLiteral("FILE")}, true},
            {QStringLiteral("--port"), {QStringLiteral("PORT")}, true},
            {QStringLiteral("--gauges"), {QStringLiteral("FILE")}},
            {QStringLiteral("--db"), {QStringLiteral("FILE")}, true},
            {QStringLiteral("--find-port")},
            {QStringLiteral("--trace")},
            {QStringLiteral("--help"), {}, false, true},
            {QStringLiteral("-h"), {}, false, true},
            {QStringLiteral("--version"), {}, false, true},
        },
        QStringLiteral(" (see --help)"),
        true};
    return kSyntax;
}

// Where the configuration is by default, as this program finds it: beside
// the executable, or (installed) in the user's configuration folder.
QString configurationHelp(const AppLocations &locations)
{
    const QString where = locations.installed
                              ? QStringLiteral("in the user's configuration\n"
                                               "                 folder, $XDG_CONFIG_HOME/yltx (made by the desktop "
                                               "program's first start)")
                              : QStringLiteral("beside the executable");
    return QStringLiteral("  --config FILE  the configuration file; by default sysfile.ini %1:\n"
                          "                 %2\n")
        .arg(where, QDir::toNativeSeparators(locations.configFile));
}

void printHelp(const AppLocations &locations)
{
    QString text =
        QStringLiteral("usage: yltx-cli ") + programSyntax().usage +
        QStringLiteral("\n"
                       "\n"
                       "options:\n") +
        configurationHelp(locations) +
        QStringLiteral("  --port PORT    the serial port: a number (1 = /dev/ttyS0) or a device path; given\n"
                       "                 again, one more gauge: read, log and download then work with\n"
                       "                 every gauge given, each on its own port\n"
                       "  --gauges FILE  the gauges from a list file: a port a line, optionally the adapter's\n"
                       "                 serial number after it, '#' begins a comment. Without --port and\n"
                       "                 --gauges the configured gauges are used (串口号 first, then\n"
                       "                 串口号2... in section 仪表)\n"
                       "  --find-port    when no gauge answers on the port, ask the other serial devices\n"
                       "                 (the adapter 串口序列号 names, USB and Bluetooth adapters, then the\n"
                       "                 computer's own ports; ports another program holds are passed over)\n"
                       "                 and use the first gauge that answers; without it no other port is\n"
                       "                 ever written to\n"
                       "  --db FILE      the archive file (default: 数据库 in the configuration); only download\n"
                       "                 and log create it when it does not exist. An archive on a PostgreSQL\n"
                       "                 server is postgresql://USER@HOST:PORT/DATABASE[?sslmode=...] or\n"
                       "                 service=NAME; the password comes from ~/.pgpass, pg_service.conf or\n"
                       "                 PGPASSWORD\n"
                       "  --trace        print every byte to and from the gauge on stderr, in hex with times\n"
                       "  --version      the program's version\n"
                       "  --help         this text\n"
                       "\n"
                       "exit codes:\n"
                       "  0  success\n"
                       "  1  failure (the reason is on stderr), output that could not be written included\n"
                       "  2  usage error\n"
                       "  3  report: the pressure did not hold; calibration import: the gauge failed (it is stored)\n"
                       "  4  download: stored, but records of the gauge were left out (each named on stderr)\n"
                       "\n"
                       "commands:\n");
    for (const Command &c : Registry::all())
        text += QStringLiteral("  %1\n      %2\n").arg(c.usage, c.summary);
    Context::out(text.trimmed());
}

// Whether the command named on the line draws (report, calibration report):
// it needs the Gui application for its fonts.
bool commandDraws(int argc, char *argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Options o = Options::parse(args, programSyntax());
    if (!o.ok() || !o.endedBy().isEmpty())
        return false;
    const QString command = o.positional().value(0);
    return command == QLatin1String("report") ||
           (command == QLatin1String("calibration") && o.rest().value(0) == QLatin1String("report"));
}

// The command the line names: one word, or a group's two words; the
// command's own arguments go to *args. nullptr after saying why not.
const Command *findCommand(const QString &name, QStringList *args)
{
    if (const Command *cmd = Registry::find(name))
        return cmd;
    const QStringList group = Registry::commandsOf(name);
    if (group.isEmpty()) {
        Context::err(QStringLiteral("unknown command %1 (see --help)").arg(name));
        return nullptr;
    }
    const QString word = args->value(0);
    if (const Command *cmd = Registry::find(name + u' ' + word); cmd && !word.isEmpty()) {
        args->removeFirst();
        return cmd;
    }
    Context::err(word.isEmpty() ? QStringLiteral("%1 needs one of its commands: %2 (see --help)")
                                      .arg(name, group.join(QStringLiteral(", ")))
                                : QStringLiteral("unknown command %1 %2; %1 takes %3 (see --help)")
                                      .arg(name, word, group.join(QStringLiteral(", "))));
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    yltx::keepLocalZoneLoaded();
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv, commandDraws(argc, argv));
    QCoreApplication &app = *application;
    // yltx-cli speaks English always (it is for scripts, whatever the
    // system's language): the core's messages it prints come through the
    // program's English translation; its numbers and dates keep their fixed
    // forms. Only a PDF it draws is in the configured language.
    speakEnglish();
    Context ctx;
    // Installed, the configuration lives in the user's folders (the program
    // makes it on its first start; until then the defaults hold); otherwise
    // beside the executable.
    const auto locations = AppLocations::find(QCoreApplication::applicationDirPath());
    ctx.configPath = locations.configFile;
    if (locations.installed)
        ctx.defaultArchive = locations.defaultArchive;

    const Options o = Options::parse(app.arguments().mid(1), programSyntax());
    if (!o.ok())
        return o.refuse();
    if (o.endedBy() == QLatin1String("--version")) {
        Context::out(QStringLiteral("yltx-cli %1").arg(QString::fromUtf8(kFileVersion)));
        return Context::finish(kExitOk);
    }
    if (!o.endedBy().isEmpty()) {
        printHelp(locations);
        return Context::finish(kExitOk);
    }
    if (o.has(QStringLiteral("--trace")))
        trace::enable();
    ctx.findPort = o.has(QStringLiteral("--find-port"));
    ctx.configPath = o.value(QStringLiteral("--config"), ctx.configPath);
    ctx.portOverride = o.value(QStringLiteral("--port"));
    ctx.ports = o.every(QStringLiteral("--port"));
    ctx.gaugesFile = o.value(QStringLiteral("--gauges"));
    ctx.dbOverride = o.value(QStringLiteral("--db"));
    const QString commandName = o.positional().value(0);
    if (commandName.isEmpty()) {
        printHelp(locations);
        return Context::finish(kExitUsage);
    }
    ctx.args = o.rest();
    const Command *cmd = findCommand(commandName, &ctx.args);
    if (!cmd)
        return kExitUsage;
    if (!cmd->severalGauges && (ctx.ports.size() > 1 || !ctx.gaugesFile.isEmpty())) {
        Context::err(QStringLiteral("%1 works with one gauge: give --port once (read, log and download take "
                                    "several gauges)")
                         .arg(cmd->name));
        return kExitUsage;
    }
    // Whatever the command did, output that did not arrive is a failure.
    return Context::finish(cmd->run(ctx));
}
