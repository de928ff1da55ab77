// The simulated gauge's options read from its command line, and its --help
// text (see SimOptions.h).
#include "sim/SimOptions.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace yltx::sim {

namespace {

// An option without a value: it turns a setting on.
struct FlagOption
{
    const char *name;
    bool SimOptions::*field;
};

const FlagOption kFlagOptions[] = {
    {"--signal", &SimOptions::signalGauge}, {"--silent", &SimOptions::silent},
    {"--cooked", &SimOptions::cooked},      {"--echo", &SimOptions::echo},
    {"--quiet", &SimOptions::quietLog},     {"--random-marks", &SimOptions::randomMarks},
};

// An option with a value: it sets the options from the value, or says the
// value is not valid (with the reason in *why, or the general one when that
// stays empty).
using SetValue = bool (*)(SimOptions &o, const QString &value, QString *why);

template <QString SimOptions::*Field> bool setText(SimOptions &o, const QString &value, QString *)
{
    o.*Field = value;
    return true;
}

bool wholeNumber(const QString &value, int min, int *out)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    if (!ok || n < min)
        return false;
    *out = n;
    return true;
}

// A whole number of at least Min.
template <int SimOptions::*Field, int Min> bool setNumber(SimOptions &o, const QString &value, QString *)
{
    return wholeNumber(value, Min, &(o.*Field));
}

bool setRange(SimOptions &o, const QString &value, QString *why)
{
    const qsizetype colon = value.lastIndexOf(u':');
    if (colon < 0) {
        *why = QStringLiteral("--range needs LOW:HIGH");
        return false;
    }
    o.rangeLow = value.left(colon);
    o.rangeHigh = value.mid(colon + 1);
    return true;
}

bool setDecimals(SimOptions &o, const QString &value, QString *why)
{
    if (!wholeNumber(value, 0, &o.decimals) || o.decimals > 6) {
        *why = QStringLiteral("--decimals needs a whole number from 0 to 6");
        return false;
    }
    return true;
}

bool setBlockEnd(SimOptions &o, const QString &value, QString *)
{
    int end = 0;
    if (!wholeNumber(value, 0, &end))
        return false;
    o.blockEnd = end;
    return true;
}

// Three bytes in hex, exactly six digits.
bool setFrameMarks(SimOptions &o, const QString &value, QString *)
{
    const QByteArray m = QByteArray::fromHex(value.toLatin1());
    if (value.size() != 6 || m.size() != 3 || m.toHex().compare(value.toLatin1(), Qt::CaseInsensitive) != 0)
        return false;
    o.frameMarks = {quint8(m.at(0)), quint8(m.at(1)), quint8(m.at(2))};
    return true;
}

bool setSeed(SimOptions &o, const QString &value, QString *)
{
    bool ok = false;
    const quint64 seed = value.toULongLong(&ok);
    if (!ok)
        return false;
    o.seed = seed;
    return true;
}

struct ValueOption
{
    const char *name;
    SetValue set;
};

const ValueOption kValueOptions[] = {
    {"--model", setText<&SimOptions::model>},
    {"--range", setRange},
    {"--pressure", setText<&SimOptions::pressure>},
    {"--unit", setText<&SimOptions::unit>},
    {"--signal-value", setText<&SimOptions::signalValue>},
    {"--signal-kind", setText<&SimOptions::signalKind>},
    {"--battery", setText<&SimOptions::battery>},
    {"--programme", setText<&SimOptions::programme>},
    {"--programme-file", setText<&SimOptions::programmeFile>},
    {"--decimals", setDecimals},
    {"--control", setText<&SimOptions::controlPath>},
    {"--records", setText<&SimOptions::recordsFile>},
    {"--record-count", setNumber<&SimOptions::recordCount, 0>},
    {"--log", setText<&SimOptions::logFile>},
    {"--corrupt-every", setNumber<&SimOptions::corruptEvery, 2>},
    {"--baud", setNumber<&SimOptions::baud, 0>},
    {"--block-end", setBlockEnd},
    {"--stall-after", setNumber<&SimOptions::stallAfter, 1>},
    {"--hangup-after", setNumber<&SimOptions::hangupAfter, 1>},
    {"--garbage", setNumber<&SimOptions::garbage, 0>},
    {"--garbage-gap", setNumber<&SimOptions::garbageGapMs, 0>},
    {"--ack-timeout", setNumber<&SimOptions::ackTimeoutMs, 1>},
    {"--resend-limit", setNumber<&SimOptions::resendLimit, 0>},
    {"--lose-ack", setNumber<&SimOptions::loseAck, 1>},
    {"--frame-noise", setNumber<&SimOptions::frameNoise, 0>},
    {"--frame-noise-gap", setNumber<&SimOptions::frameNoiseGapMs, 0>},
    {"--send-twice", setNumber<&SimOptions::sendTwice, 1>},
    {"--drop-byte", setNumber<&SimOptions::dropByte, 1>},
    {"--piece", setNumber<&SimOptions::piece, 1>},
    {"--bad-header", setNumber<&SimOptions::badHeader, 1>},
    {"--reply-delay", setNumber<&SimOptions::replyDelayMs, 0>},
    {"--silent-after", setNumber<&SimOptions::silentAfter, 1>},
    {"--frame-marks", setFrameMarks},
    {"--seed", setSeed},
};

} // namespace

std::optional<SimOptions> SimOptions::parse(const QStringList &args, QString *error)
{
    SimOptions o;
    const auto fail = [&](const QString &why) -> std::optional<SimOptions> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        const auto flag = std::find_if(std::begin(kFlagOptions), std::end(kFlagOptions),
                                       [&](const FlagOption &f) { return a == QLatin1String(f.name); });
        if (flag != std::end(kFlagOptions)) {
            o.*(flag->field) = true;
            continue;
        }
        const auto option = std::find_if(std::begin(kValueOptions), std::end(kValueOptions),
                                         [&](const ValueOption &v) { return a == QLatin1String(v.name); });
        if (option == std::end(kValueOptions))
            return fail(QStringLiteral("unknown option %1").arg(a));
        QString why;
        if (i + 1 >= args.size() || !option->set(o, args.at(++i), &why))
            return fail(why.isEmpty() ? QStringLiteral("option %1 needs a valid value").arg(a) : why);
    }
    if (o.model.isEmpty())
        o.model = o.signalGauge ? QStringLiteral("KV5100") : QStringLiteral("KV3640");
    if (!o.programme.isEmpty() && !o.programmeFile.isEmpty())
        return fail(QStringLiteral("give --programme or --programme-file, not both"));
    if (!o.programme.isEmpty()) {
        QString why;
        ProgrammeState from;
        from.value = o.pressureValue();
        const auto commands = PressureProgramme::parse(o.programme, &why);
        if (!commands || !PressureProgramme::begin(*commands, from, o.programmeGauge(), &why))
            return fail(QStringLiteral("--programme: %1").arg(why));
    }
    return o;
}

bool SimOptions::takesValue(const QString &option)
{
    return std::any_of(std::begin(kValueOptions), std::end(kValueOptions),
                       [&](const ValueOption &v) { return option == QLatin1String(v.name); });
}

ProgrammeGauge SimOptions::programmeGauge() const
{
    ProgrammeGauge g;
    g.currentSignal = signalKind == u"3";
    g.followsAtStart = signalGauge && g.currentSignal;
    bool lowOk = false;
    bool highOk = false;
    const double low = rangeLow.toDouble(&lowOk);
    const double high = rangeHigh.toDouble(&highOk);
    if (lowOk && highOk && std::isfinite(low) && std::isfinite(high) && low != high) {
        g.rangeLow = low;
        g.rangeHigh = high;
    }
    return g;
}

std::optional<double> SimOptions::pressureValue() const
{
    bool ok = false;
    const double v = pressure.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString SimOptions::usage()
{
    return QStringLiteral("usage: yltx-sim [options]\n"
                          "A simulated pressure gauge on a pseudo-terminal. Prints the device path on\n"
                          "its first line and serves until stopped.\n"
                          "\n"
                          "  --signal               a signal-capable gauge (text-record download)\n"
                          "  --model CODE           model code (default KV3640, or KV5100 with --signal)\n"
                          "  --range LOW:HIGH       measuring range as sent (default 0:1600)\n"
                          "  --pressure VALUE       live pressure reading, sent as written (default 101.325)\n"
                          "  --unit TEXT            its unit (default kPa)\n"
                          "  --signal-value VALUE   electrical signal reading (default 12.000)\n"
                          "  --signal-kind CODE     3 current, 2 voltage, other switch (default 3)\n"
                          "  --battery TEXT         battery text (default 3.7V)\n"
                          "  --records FILE         stored readings from a JSON array\n"
                          "  --record-count N       generate N stored readings (default 20)\n"
                          "the pressure programme (without one the gauge sends --pressure and --signal-value\n"
                          "exactly as written):\n"
                          "  --programme TEXT       the live reading follows this programme from the start,\n"
                          "                         e.g. \"set 0; hold 5s; ramp 800 20s; noise 0.05\"\n"
                          "  --programme-file FILE  the same from FILE (a command a line, or ';' between)\n"
                          "  --decimals N           decimals of the readings a programme makes (0 to 6,\n"
                          "                         default 3), rounded half away from zero\n"
                          "  --control PATH         a named pipe at PATH (made when missing, and then removed\n"
                          "                         at the end) that takes a new programme a line while the\n"
                          "                         gauge runs: echo \"ramp 1200 10s\" > PATH. It begins where\n"
                          "                         the reading stands (value, noise, drift, signal); a line\n"
                          "                         that is not valid is refused on stderr and the programme\n"
                          "                         goes on unchanged\n"
                          "  With a programme a signal-capable gauge's current (--signal-kind 3) follows the\n"
                          "  pressure as 4-20 mA over --range, unless the programme sets the signal. Readings\n"
                          "  are the value at the moment the request comes, on the simulator's monotonic clock.\n"
                          "programme commands:\n") +
           PressureProgramme::commandsHelp() +
           QStringLiteral("faults:\n"
                          "  --corrupt-every N      every Nth download frame with a wrong checksum\n"
                          "  --baud N               pace the output at N baud (9600 emulates the wire)\n"
                          "  --silent               never answer\n"
                          "  --hangup-after N       hang up after N replies or frames\n"
                          "  --stall-after N        stop sending after N frame sendings (the line stays open)\n"
                          "  --block-end N          the end address the frames carry (default: the data's size)\n"
                          "  --garbage N            N garbage bytes between replies (after each one): any byte\n"
                          "                         values, pieces of earlier frames\n"
                          "  --garbage-gap MS       quiet time between a reply and its garbage (default 0)\n"
                          "  --ack-timeout MS       how long the gauge waits for the answer to a download\n"
                          "                         frame before it sends the frame again (default 1000)\n"
                          "  --resend-limit N       unanswered resends in a row before the gauge gives the\n"
                          "                         download up and sends nothing more (default 3)\n"
                          "  --lose-ack K           the first answer to data frame K (1-based) is lost: the\n"
                          "                         gauge times out and sends frame K again\n"
                          "  --frame-noise N        N noise bytes before every frame sending but the first\n"
                          "                         of a download: any byte values, pieces of earlier frames,\n"
                          "                         and at times the beginning of the frame that follows\n"
                          "  --frame-noise-gap MS   quiet time between that noise and its frame (default 0:\n"
                          "                         the noise and the frame in one burst)\n"
                          "  --send-twice K         data frame K goes out twice back to back (first sending)\n"
                          "  --drop-byte K          byte 100 of data frame K is left out of its first sending\n"
                          "                         (199 bytes, then the gauge waits); with --signal, byte 15\n"
                          "                         of the K-th MDATA reply (27 bytes)\n"
                          "  --piece N              output in writes of at most N bytes; with --baud a piece\n"
                          "                         goes once the line has carried its bytes, without one\n"
                          "                         piece per millisecond\n"
                          "  --bad-header K         the first sending of data frame K carries block start\n"
                          "                         -2147483648 and block end 2147483647 (checksum correct)\n"
                          "                         (K counts data frames and MDATA replies from 1; each K\n"
                          "                         fault happens once per run)\n"
                          "  --reply-delay MS       every reply goes out MS after its request, or after the reply\n"
                          "                         before it when requests come faster (a slow link)\n"
                          "  --silent-after N       answer N command lines, then nothing (the line stays open)\n"
                          "  --echo                 give back every byte the host sends before answering\n"
                          "                         (a half-duplex adapter)\n"
                          "  --cooked               leave the terminal in cooked mode (echo, line editing)\n"
                          "  --log FILE             write every byte the host sends to FILE\n"
                          "  --quiet                do not log the host's bytes on stderr\n"
                          "what a gauge may choose:\n"
                          "  --frame-marks XXYYZZ   bytes 0, 5 and 10 of every frame, in hex (default A55A3C)\n"
                          "  --random-marks         those bytes drawn anew for every frame sending\n"
                          "  --seed N               the seed of everything drawn at random (noise, garbage,\n"
                          "                         marks, a programme's noise); default: drawn, and printed\n"
                          "                         on stderr at start\n"
                          "several gauges in one process:\n"
                          "  --gauges N             N gauges (1 to 64), each on a pseudo-terminal of its own:\n"
                          "                         one device path a line, in order. The options before the\n"
                          "                         first --gauge are every gauge's\n"
                          "  --gauge K OPTIONS...   the options up to the next --gauge are gauge K's alone, read\n"
                          "                         after the common ones (its --programme or --programme-file\n"
                          "                         replaces the common programme); --control and --log are\n"
                          "                         given this way. Each gauge draws from a seed of its own,\n"
                          "                         its --seed or one derived from the common seed and K\n"
                          "                         (both printed on stderr). E.g.\n"
                          "                           yltx-sim --gauges 3 --programme \"set 500\" --gauge 2 --silent\n"
                          "                             --gauge 3 --programme \"set 500; drift -2\"\n"
                          "exit codes:\n"
                          "  0  the gauge hung up as --hangup-after asked (with --gauges: every gauge)\n"
                          "  1  it could not start: the pseudo-terminal, a file it reads or writes (--records,\n"
                          "     --programme-file, --log) or the control pipe\n"
                          "  2  bad usage: an unknown option, a value that is not valid, a --programme that\n"
                          "     cannot run\n"
                          "  SIGINT and SIGTERM end it (removing the control pipe it made).\n");
}

} // namespace yltx::sim
