// yltx-sim: a simulated pressure gauge on a pseudo-terminal, for the demo
// mode and the tests. The first line of output is the device path; with
// --gauges N, N gauges in one process print one device path a line, in order.
#include "sim/ControlPipe.h"
#include "sim/GaugeSim.h"
#include "sim/SimGauges.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Several gauges, each on its own pseudo-terminal, until every one has hung
// up (or the process is ended).
int runSeveral(QCoreApplication &app, const QStringList &args)
{
    QString error;
    quint64 seed = 0;
    const auto options = yltx::sim::SimGauges::parse(args, &error, &seed);
    if (!options) {
        std::fprintf(stderr, "yltx-sim: %s (see --help)\n", error.toUtf8().constData());
        return 2;
    }
    yltx::sim::ControlPipe::removeOnTermination();
    yltx::sim::SimGauges sims(*options);
    if (!sims.start(&error)) {
        std::fprintf(stderr, "yltx-sim: %s\n", error.toUtf8().constData());
        return 1;
    }
    for (const QString &path : sims.devicePaths())
        std::printf("%s\n", path.toUtf8().constData());
    std::fflush(stdout);
    std::fprintf(stderr, "yltx-sim: seed %llu (each gauge's own derived from it)\n",
                 static_cast<unsigned long long>(seed));
    for (qsizetype i = 0; i < sims.count(); ++i)
        std::fprintf(stderr, "yltx-sim: gauge %lld seed %llu\n", static_cast<long long>(i + 1),
                     static_cast<unsigned long long>(sims.gauge(i).seed()));
    QObject::connect(&sims, &yltx::sim::SimGauges::allHungUp, &app, [] { QCoreApplication::exit(0); });
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(yltx::sim::SimOptions::usage().toUtf8().constData(), stdout);
        return 0;
    }
    if (yltx::sim::SimGauges::asksForSeveral(args))
        return runSeveral(app, args);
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
