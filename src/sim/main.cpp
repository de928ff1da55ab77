// yltx-sim: a simulated pressure gauge on a pseudo-terminal, for the demo
// mode and the tests. The first line of output is the device path.
#include "sim/ControlPipe.h"
#include "sim/GaugeSim.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(yltx::sim::SimOptions::usage().toUtf8().constData(), stdout);
        return 0;
    }
    QString error;
    const auto options = yltx::sim::SimOptions::parse(args, &error);
    if (!options) {
        std::fprintf(stderr, "yltx-sim: %s (see --help)\n", error.toUtf8().constData());
        return 2;
    }
    yltx::sim::ControlPipe::removeOnTermination();
    yltx::sim::GaugeSim sim(*options);
    if (!sim.start(&error)) {
        std::fprintf(stderr, "yltx-sim: %s\n", error.toUtf8().constData());
        return 1;
    }
    std::printf("%s\n", sim.devicePath().toUtf8().constData());
    std::fflush(stdout);
    std::fprintf(stderr, "yltx-sim: seed %llu\n", static_cast<unsigned long long>(sim.seed()));
    QObject::connect(&sim, &yltx::sim::GaugeSim::hungUp, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}
