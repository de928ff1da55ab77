// The simulated gauge's pressure programme: each command's effect on the
// gauge's replies at chosen moments of a clock the test steps, the noise
// within its amplitude and repeated from the seed, the signal's current, a
// new programme begun where the reading stands, the control pipe changing a
// running programme (in this process and in yltx-sim, written from a shell),
// lines and programmes refused, and the constant reading sent as written.
#include "../e2e/simprocess.h"
#include "../testseed.h"
#include "device/DeviceLink.h"
#include "device/LoopbackTransport.h"
#include "device/Protocol.h"
#include "sim/GaugeSim.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using namespace yltx;
using namespace yltx::protocol;

namespace {

// A simulated gauge in this process on an in-process line, its programme on
// a clock the test sets, and the test as the host reading its raw replies.
class SteppedGauge
{
public:
    bool start(const QStringList &args, QString *error)
    {
        auto options = sim::SimOptions::parse(args + QStringList{"--quiet"}, error);
        if (!options)
            return false;
        options->clock = [this] { return m_now; };
        m_line = std::make_unique<LoopbackTransport>();
        m_gauge = std::make_unique<sim::GaugeSim>(*options);
        QObject::connect(m_line.get(), &Transport::bytesArrived, [this](const QByteArray &b) { m_in += b; });
        return m_gauge->start(*m_line, error) && m_line->open(QStringLiteral("gauge"), error);
    }
    sim::GaugeSim &gauge() { return *m_gauge; }
    void setTime(qint64 ms) { m_now = ms; }

    // The gauge's whole reply to a reading request (five fields, each ended
    // by a colon), or what came of it when it does not come whole.
    QByteArray ask(const QByteArray &request = kReadPressure)
    {
        m_in.clear();
        if (!m_line->write(request))
            return {};
        if (!QTest::qWaitFor([this] { return m_in.count(':') >= 5; }, 10000))
            return "no whole reply: " + m_in;
        return m_in;
    }
    // Only the value of that reply.
    QByteArray value(const QByteArray &request = kReadPressure) { return ask(request).split(':').value(3); }

private:
    qint64 m_now = 0;
    std::unique_ptr<LoopbackTransport> m_line;
    std::unique_ptr<sim::GaugeSim> m_gauge;
    QByteArray m_in;
};

// A moment of the programme and the reading the gauge must send then.
struct Moment
{
    qint64 ms;
    QByteArray reading;
};
using Moments = QList<Moment>;

// Writes one line into a named pipe as a program would, without a shell.
bool writeLine(const QString &pipe, const QByteArray &line)
{
    QFile f(pipe);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    return f.write(line + '\n') == line.size() + 1;
}

// The same from a shell, as a user types it.
bool echoInto(const QString &pipe, const QString &line)
{
    return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo \"$1\" > \"$2\""),
                                                    QStringLiteral("sh"), line, pipe}) == 0;
}

} // namespace

Q_DECLARE_METATYPE(Moments)

class TstSimProgramme : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Each command's effect, read back from the gauge's pressure replies at
    // moments of the programme (milliseconds after its start), and the
    // programme's value there as the in-process API gives it.
    void commands_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("programme");
        QTest::addColumn<Moments>("moments");
        const QStringList none;
        QTest::newRow("set, rounded to the display")
            << none << "set 12.3456" << Moments{{0, "12.346"}, {3'600'000, "12.346"}};
        QTest::newRow("a half rounds away from zero")
            << QStringList{"--decimals", "2"} << "set 1.005" << Moments{{0, "1.01"}};
        QTest::newRow("a negative half too") << QStringList{"--decimals", "2"} << "set -2.675" << Moments{{0, "-2.68"}};
        QTest::newRow("no minus zero") << none << "set -0.0004" << Moments{{0, "0.000"}};
        QTest::newRow("whole numbers") << QStringList{"--decimals", "0"} << "set 2.5" << Moments{{0, "3"}};
        QTest::newRow("a ramp midway and at its end")
            << none << "set 0; ramp 800 20s" << Moments{{0, "0.000"},        {5000, "200.000"},   {10'000, "400.000"},
                                                        {19'999, "799.960"}, {20'000, "800.000"}, {600'000, "800.000"}};
        QTest::newRow("a ramp down from the reading as given")
            << QStringList{"--pressure", "101.325"} << "ramp 1.325 10s"
            << Moments{{0, "101.325"}, {2500, "76.325"}, {10'000, "1.325"}};
        QTest::newRow("hold, then the next command")
            << none << "set 5; hold 10s; set 7" << Moments{{9999, "5.000"}, {10'000, "7.000"}, {99'000, "7.000"}};
        QTest::newRow("hold before a ramp")
            << none << "set 0; hold 5s; ramp 800 20s"
            << Moments{{4999, "0.000"}, {5000, "0.000"}, {15'000, "400.000"}, {25'000, "800.000"}};
        QTest::newRow("drift in holds, none in a ramp, on after the end")
            << none << "set 100; drift 0.6; hold 60s; ramp 200 10s; hold 30s"
            << Moments{{0, "100.000"},      {30'000, "100.300"},  {60'000, "100.600"}, {65'000, "150.300"},
                       {70'000, "200.000"}, {100'000, "200.300"}, {130'000, "200.600"}};
        QTest::newRow("drift down") << none << "set 10; drift -1" << Moments{{90'000, "8.500"}};
        QTest::newRow("steps up") << none << "steps 0 1600 5 10s"
                                  << Moments{{0, "0.000"},        {9999, "0.000"},      {10'000, "400.000"},
                                             {25'000, "800.000"}, {45'000, "1600.000"}, {99'000, "1600.000"}};
        QTest::newRow("steps down") << none << "steps 1600 0 5 10s"
                                    << Moments{{10'000, "1200.000"}, {35'000, "400.000"}, {40'000, "0.000"}};
        QTest::newRow("repeat starts again as it began")
            << none << "set 0; ramp 100 10s; repeat"
            << Moments{{5000, "50.000"}, {10'000, "0.000"}, {15'000, "50.000"}, {3'600'000 + 2500, "25.000"}};
        QTest::newRow("durations in ms, m, h and fractions")
            << none << "set 0; ramp 1 500ms; ramp 2 1.5s; ramp 3 2m; ramp 4 1h"
            << Moments{{250, "0.500"}, {1250, "1.500"}, {62'000, "2.500"}, {122'000 + 1'800'000, "3.500"}};
    }
    void commands()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, programme);
        QFETCH(Moments, moments);
        SteppedGauge g;
        QString error;
        QVERIFY2(g.start(args + QStringList{"--programme", programme}, &error), qPrintable(error));
        const int decimals = args.contains("--decimals") ? args.at(args.indexOf("--decimals") + 1).toInt() : 3;
        for (const Moment &m : moments) {
            g.setTime(m.ms);
            const QByteArray reply = g.ask();
            QCOMPARE(reply, "1:F:MRMD:" + m.reading + ":kPa:");
            const auto value = g.gauge().pressureAt(m.ms);
            QVERIFY(value);
            QVERIFY2(std::abs(*value - m.reading.toDouble()) <= 0.5 * std::pow(10.0, -decimals) + 1e-9,
                     qPrintable(QStringLiteral("%1 ms: %2").arg(m.ms).arg(*value, 0, 'g', 17)));
        }
    }

    // A programme from a file: a command a line, comments, blank lines.
    void programmeFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("programme.txt"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("# the first point\nset 10   # kPa\n\nhold 1s\nramp 20 1s; noise 0\n");
        f.close();
        SteppedGauge g;
        QString error;
        QVERIFY2(g.start({"--programme-file", path}, &error), qPrintable(error));
        const Moments moments{{0, "10.000"}, {999, "10.000"}, {1500, "15.000"}, {2000, "20.000"}};
        for (const Moment &m : moments) {
            g.setTime(m.ms);
            QCOMPARE(g.value(), m.reading);
        }
    }

    // Noise: every reading within its amplitude of the value, on both
    // sides, the same readings again from the same seed and others from
    // another; the programme's value itself has none.
    void noiseWithinItsAmplitudeFromTheSeed()
    {
        const quint64 seed = test::testSeed();
        const auto readings = [](quint64 s, QList<QByteArray> *out) {
            SteppedGauge g;
            QString error;
            QVERIFY2(g.start({"--seed", QString::number(s), "--programme", "set 100; noise 0.05"}, &error),
                     qPrintable(error));
            g.setTime(30'000);
            for (int i = 0; i < 60; ++i)
                out->append(g.value());
            QCOMPARE(g.gauge().pressureAt(30'000).value_or(-1), 100.0);
        };
        QList<QByteArray> first;
        QList<QByteArray> again;
        QList<QByteArray> other;
        readings(seed, &first);
        readings(seed, &again);
        readings(seed + 1, &other);
        QCOMPARE(first.size(), 60);
        bool below = false;
        bool above = false;
        const QRegularExpression display(QStringLiteral("^\\d+\\.\\d{3}$"));
        for (const QByteArray &r : std::as_const(first)) {
            const double v = r.toDouble();
            QVERIFY2(display.match(QString::fromLatin1(r)).hasMatch() && v >= 99.95 && v <= 100.05, r.constData());
            below = below || v < 100;
            above = above || v > 100;
        }
        QVERIFY(below && above);
        QCOMPARE(again, first);
        QVERIFY(other != first);
    }

    // A signal-capable gauge's current follows the pressure over the range
    // (or another range named), or is fixed; a voltage and a gauge that is
    // not signal-capable keep the signal as given.
    void signalChannel_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("programme");
        QTest::addColumn<Moments>("moments");
        QTest::newRow("4-20 mA over the range")
            << QStringList{"--signal"} << "set 0; ramp 1600 16s"
            << Moments{{0, "4.000"}, {4000, "8.000"}, {8000, "12.000"}, {16'000, "20.000"}};
        QTest::newRow("a range below zero")
            << QStringList{"--signal", "--range", "-100:100"} << "set 0" << Moments{{0, "12.000"}};
        QTest::newRow("another range named")
            << QStringList{"--signal"} << "set 500; signal follow 0 2000" << Moments{{0, "8.000"}};
        QTest::newRow("fixed, then following again")
            << QStringList{"--signal"} << "set 400; signal 7.5; hold 1s; signal follow"
            << Moments{{0, "7.500"}, {1000, "8.000"}};
        QTest::newRow("a voltage as given")
            << QStringList{"--signal", "--signal-kind", "2"} << "set 400" << Moments{{0, "12.000"}};
        QTest::newRow("not signal-capable: as given")
            << QStringList{"--signal-value", "4.4"} << "set 400" << Moments{{0, "4.4"}};
    }
    void signalChannel()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, programme);
        QFETCH(Moments, moments);
        SteppedGauge g;
        QString error;
        QVERIFY2(g.start(args + QStringList{"--programme", programme}, &error), qPrintable(error));
        const QByteArray kind = args.contains("--signal-kind") ? "2" : "3";
        for (const Moment &m : moments) {
            g.setTime(m.ms);
            QCOMPARE(g.ask(kReadSignal), "1:F:MRMDD:" + m.reading + ':' + kind + ':');
        }
    }

    // Without a programme the gauge sends its reading and signal exactly as
    // given, at any moment; a programme that ends with setPressure does too.
    void constantReadingAsWritten_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("the default") << QStringList{} << kReadPressure << QByteArray("1:F:MRMD:101.325:kPa:");
        QTest::newRow("fewer decimals kept")
            << QStringList{"--pressure", "7.25"} << kReadPressure << QByteArray("1:F:MRMD:7.25:kPa:");
        QTest::newRow("no number") << QStringList{"--pressure", "OL"} << kReadPressure
                                   << QByteArray("1:F:MRMD:OL:kPa:");
        QTest::newRow("another unit") << QStringList{"--pressure", "-0.5", "--unit", "MPa"} << kReadPressure
                                      << QByteArray("1:F:MRMD:-0.5:MPa:");
        QTest::newRow("the signal's default")
            << QStringList{"--signal"} << kReadSignal << QByteArray("1:F:MRMDD:12.000:3:");
        QTest::newRow("a signal as written")
            << QStringList{"--signal", "--signal-value", "4.0120"} << kReadSignal << QByteArray("1:F:MRMDD:4.0120:3:");
        const QString pipe = m_dir.filePath(QStringLiteral("unused.pipe"));
        QTest::newRow("a control pipe nobody writes")
            << QStringList{"--control", pipe} << kReadPressure << QByteArray("1:F:MRMD:101.325:kPa:");
    }
    void constantReadingAsWritten()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        SteppedGauge g;
        QString error;
        QVERIFY2(g.start(args, &error), qPrintable(error));
        for (qint64 ms : {0LL, 1LL, 61'000LL, 86'400'000LL}) {
            g.setTime(ms);
            QCOMPARE(g.ask(request), reply);
        }
        const QByteArray written = reply.split(':').at(3);
        QVERIFY(g.gauge().setProgramme(QStringLiteral("set 3; noise 1"), &error));
        QVERIFY(g.ask(request) != reply);
        g.gauge().setPressure(QString::fromLatin1(request == kReadPressure ? written : "101.325"));
        QCOMPARE(g.ask(request), reply);
    }

    // A new programme begins where the running one stands: its value,
    // noise, drift and signal at that moment, on the clock from then.
    void newProgrammeBeginsWhereTheReadingStands()
    {
        SteppedGauge g;
        QString error;
        QVERIFY2(g.start({"--signal", "--programme", "set 0; ramp 1000 10s; noise 0.5; drift 6; signal 5"}, &error),
                 qPrintable(error));
        g.setTime(5000);
        QVERIFY2(g.gauge().setProgramme(QStringLiteral("ramp 200 2s"), &error), qPrintable(error));
        QCOMPARE(g.gauge().programmeMs(), qint64(0));
        g.setTime(6000);
        QCOMPARE(g.value(), "350.000");
        QCOMPARE(g.value(kReadSignal), "7.500"); // still following: 4 + 16 × 350 / 1600
        g.setTime(7000);
        QCOMPARE(g.value(), "200.000");
        // What the first programme would have set later (noise, drift, a
        // fixed signal) never came: the second replaced it midway.
        g.setTime(20'000);
        QVERIFY(g.gauge().setProgramme(QStringLiteral("hold 1m"), &error));
        const sim::ProgrammeState replaced = g.gauge().programmeAt(0);
        QCOMPARE(replaced.value.value_or(-1), 200.0);
        QCOMPARE(replaced.noise, 0.0);
        QCOMPARE(replaced.driftPerMinute, 0.0);
        QCOMPARE(replaced.signal, sim::ProgrammeState::Signal::Follows);
        // What a programme set carries on into the next.
        g.setTime(30'000);
        QVERIFY(g.gauge().setProgramme(QStringLiteral("set 100; noise 0.5; drift 6; signal 5"), &error));
        g.setTime(40'000);
        QVERIFY(g.gauge().setProgramme(QStringLiteral("hold 1m"), &error));
        const sim::ProgrammeState carried = g.gauge().programmeAt(0);
        QCOMPARE(carried.value.value_or(-1), 101.0); // 100 and 6 a minute for 10 s
        QCOMPARE(carried.noise, 0.5);
        QCOMPARE(carried.driftPerMinute, 6.0);
        QCOMPARE(carried.signal, sim::ProgrammeState::Signal::Fixed);
        QCOMPARE(g.gauge().pressureAt(60'000).value_or(-1), 107.0);
        g.setTime(50'000);
        QCOMPARE(g.value(kReadSignal), "5.000");
    }

    // Programmes that are not valid, or cannot run from where the reading
    // stands: refused with the command named, by the in-process API (the
    // running programme unchanged) and on yltx-sim's command line.
    void refused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("programme");
        QTest::addColumn<QString>("named"); // in the message
        const QStringList none;
        QTest::newRow("no such command") << none << "set 1; rump 5"
                                         << "\"rump 5\"";
        QTest::newRow("ramp without a duration") << none << "ramp 5"
                                                 << "ramp VALUE DURATION";
        QTest::newRow("ramp to no number") << none << "ramp x 5s"
                                           << "\"ramp x 5s\"";
        QTest::newRow("duration without a unit") << none << "ramp 5 5"
                                                 << "\"ramp 5 5\"";
        QTest::newRow("negative duration") << none << "hold -1s"
                                           << "\"hold -1s\"";
        QTest::newRow("longer than 366 days") << none << "hold 8785h"
                                              << "366 days";
        QTest::newRow("days are no unit") << none << "hold 2d"
                                          << "\"hold 2d\"";
        QTest::newRow("one step") << none << "steps 0 10 1 5s"
                                  << "2 to 1000 steps";
        QTest::newRow("too many steps") << none << "steps 0 10 1001 1s"
                                        << "2 to 1000 steps";
        QTest::newRow("negative noise") << none << "noise -1"
                                        << "\"noise -1\"";
        QTest::newRow("not a number") << none << "set nan"
                                      << "\"set nan\"";
        QTest::newRow("infinite") << none << "set inf"
                                  << "\"set inf\"";
        QTest::newRow("too large") << none << "set 2e9"
                                   << "\"set 2e9\"";
        QTest::newRow("extra argument") << none << "set 1 2"
                                        << "\"set 1 2\"";
        QTest::newRow("a command after repeat") << none << "set 1; hold 1s; repeat; set 2"
                                                << "\"set 2\"";
        QTest::newRow("repeat of no time") << none << "set 1; repeat"
                                           << "\"repeat\"";
        QTest::newRow("a range of no span") << QStringList{"--signal"} << "signal follow 5 5"
                                            << "\"signal follow 5 5\"";
        QTest::newRow("a voltage cannot follow")
            << QStringList{"--signal", "--signal-kind", "2"} << "set 1; signal follow"
            << "4-20 mA";
        QTest::newRow("a range that is no number") << QStringList{"--signal", "--range", "lo:hi"} << "signal follow"
                                                   << "signal follow LOW HIGH";
        QTest::newRow("a ramp from a reading that is no number")
            << QStringList{"--pressure", "OL"} << "hold 1s; ramp 5 1s"
            << "\"ramp 5 1s\"";
        QTest::newRow("empty") << none << " ; # nothing"
                               << "no command";
    }
    void refused()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, programme);
        QFETCH(QString, named);
        QString error;
        QVERIFY(!sim::SimOptions::parse(args + QStringList{"--programme", programme}, &error));
        QVERIFY2(error.startsWith(u"--programme: ") && error.contains(named), qPrintable(error));

        SteppedGauge g;
        QVERIFY2(g.start(args, &error), qPrintable(error));
        const QByteArray before = g.ask();
        error.clear();
        QSignalSpy changed(&g.gauge(), &sim::GaugeSim::programmeChanged);
        QVERIFY(!g.gauge().setProgramme(programme, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(g.gauge().programme().lengthMs(), 0);
        g.setTime(10'000);
        QCOMPARE(g.ask(), before);
    }

    // The control pipe in this process: a line written into it replaces the
    // running programme from where the reading stands; a line that is not
    // valid is refused and changes nothing, and the next one is taken.
    void controlPipeReplacesTheProgramme()
    {
        const QString pipe = m_dir.filePath(QStringLiteral("inprocess.pipe"));
        SteppedGauge g;
        QString error;
        QVERIFY2(g.start({"--control", pipe, "--programme", "set 0; ramp 1000 10s"}, &error), qPrintable(error));
        QSignalSpy changed(&g.gauge(), &sim::GaugeSim::programmeChanged);
        QSignalSpy refusedLines(&g.gauge(), &sim::GaugeSim::controlRefused);
        g.setTime(5000);
        QVERIFY(writeLine(pipe, "set 321"));
        QVERIFY(QTest::qWaitFor([&] { return g.value() == "321.000"; }, 10000));
        g.setTime(15'000); // the first programme would be at 1000
        QCOMPARE(g.value(), "321.000");

        QVERIFY(writeLine(pipe, "ramp 421 10s; bogus 1"));
        QTRY_COMPARE_WITH_TIMEOUT(refusedLines.size(), 1, 10000);
        QCOMPARE(refusedLines.at(0).at(0).toString(), QStringLiteral("ramp 421 10s; bogus 1"));
        QVERIFY(refusedLines.at(0).at(1).toString().contains(u"\"bogus 1\""));
        g.setTime(20'000);
        QCOMPARE(g.value(), "321.000");
        QCOMPARE(changed.size(), 1);

        QVERIFY(writeLine(pipe, "\n# a comment\nramp 421 10s"));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 10000);
        QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("ramp 421 10s"));
        QCOMPARE(refusedLines.size(), 1);
        g.setTime(25'000);
        QCOMPARE(g.value(), "371.000");
        g.setTime(40'000);
        QCOMPARE(g.value(), "421.000");
    }

    // yltx-sim with a control pipe, written from a shell while it runs and
    // read on its pseudo-terminal: the reading follows each new line, a
    // line that is not valid is refused on stderr while the gauge goes on,
    // and the pipe is gone once the simulator ends.
    void controlPipeOfTheProcess()
    {
        const QString pipe = m_dir.filePath(QStringLiteral("process.pipe"));
        test::SimProcess sim;
        const QString dev = sim.start({"--control", pipe, "--programme", "set 100"});
        QVERIFY(!dev.isEmpty());
        DeviceLink link;
        QString error;
        QVERIFY2(link.openPort(dev, &error), qPrintable(error));
        const auto reading = [&] {
            return link.ask(kReadPressure, QStringLiteral("MRMD")) == DeviceLink::Answer::Replied
                       ? link.state().pressureText
                       : QString();
        };
        QCOMPARE(reading(), QStringLiteral("100.000"));

        QVERIFY(echoInto(pipe, QStringLiteral("set 250")));
        QTRY_COMPARE_WITH_TIMEOUT(reading(), QStringLiteral("250.000"), 10000);

        QVERIFY(echoInto(pipe, QStringLiteral("ramp to 5")));
        QByteArray err;
        QTRY_VERIFY_WITH_TIMEOUT((err += sim.process().readAllStandardError()).contains("refused"), 10000);
        QVERIFY2(err.contains("\"ramp to 5\"") && err.contains("unchanged"), err.constData());
        QCOMPARE(sim.process().state(), QProcess::Running);
        QCOMPARE(reading(), QStringLiteral("250.000"));

        // A ramp long enough to be seen midway, however slow the machine.
        QVERIFY(echoInto(pipe, QStringLiteral("ramp 1250 1h")));
        double last = 250;
        QTRY_VERIFY_WITH_TIMEOUT((last = reading().toDouble()) > 250, 10000);
        QVERIFY2(last < 1250, qPrintable(QString::number(last)));
        QVERIFY(reading().toDouble() >= last);

        link.closePort();
        sim.stop();
        QCOMPARE(sim.process().exitStatus(), QProcess::CrashExit); // ended by SIGTERM, as before
        QVERIFY(!QFile::exists(pipe));
    }

    // yltx-sim refuses to start, with its exit code and a message that says
    // what is wrong, when the programme or the control pipe cannot be had.
    void startRefused_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        const QString plain = m_dir.filePath(QStringLiteral("plain.txt"));
        QFile f(plain);
        if (f.open(QIODevice::WriteOnly))
            f.write("set 1\nhold 1s\nramp 2\n");
        f.close();
        QTest::newRow("a programme that is not valid") << QStringList{"--programme", "rump"} << 2 << "--programme: ";
        QTest::newRow("a programme twice over")
            << QStringList{"--programme", "set 1", "--programme-file", plain} << 2 << "not both";
        QTest::newRow("decimals out of reach") << QStringList{"--decimals", "7"} << 2 << "0 to 6";
        QTest::newRow("a file that is not there")
            << QStringList{"--programme-file", m_dir.filePath(QStringLiteral("none.txt"))} << 1 << "cannot read";
        QTest::newRow("a file with a bad line")
            << QStringList{"--control", m_dir.filePath(QStringLiteral("never.pipe")), "--programme-file", plain} << 1
            << "plain.txt: line 3: \"ramp 2\"";
        QTest::newRow("a control path held by a file") << QStringList{"--control", plain} << 1 << "not a named pipe";
        QTest::newRow("a control path in no folder")
            << QStringList{"--control", m_dir.filePath(QStringLiteral("none/c.pipe"))} << 1 << "cannot make";
    }
    void startRefused()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        QProcess p;
        p.start(QStringLiteral(YLTX_BINARY_DIR "/yltx-sim"), QStringList{"--quiet"} + args);
        QVERIFY(p.waitForFinished(10000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        QVERIFY(p.readAllStandardOutput().isEmpty()); // no device path: nothing to connect to
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(message), qPrintable(err));
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("never.pipe"))));
    }

    // A pipe already there is used and left in place when the gauge ends.
    void existingPipeIsLeft()
    {
        const QString pipe = m_dir.filePath(QStringLiteral("kept.pipe"));
        QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), {pipe}), 0);
        {
            SteppedGauge g;
            QString error;
            QVERIFY2(g.start({"--control", pipe}, &error), qPrintable(error));
            QVERIFY(writeLine(pipe, "set 42"));
            QVERIFY(QTest::qWaitFor([&] { return g.value() == "42.000"; }, 10000));
        }
        QVERIFY(QFileInfo(pipe).exists());
    }
};

QTEST_GUILESS_MAIN(TstSimProgramme)
#include "tst_simprogramme.moc"
