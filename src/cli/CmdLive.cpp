// yltx-cli live commands: readings as the real-time window shows them, the
// battery text, zeroing, and the settings lines of the window's settings page.
#include "cli/Cli.h"
#include "cli/GaugeConnect.h"
#include "cli/SeveralGauges.h"
#include "device/DeviceLink.h"
#include "device/Protocol.h"
#include "live/LiveLogger.h"
#include "live/LiveReader.h"
#include "live/LiveRules.h"

#include <QDateTime>
#include <QEventLoop>

#include <optional>

namespace yltx::cli {

namespace {

using live::LiveReader;

// A whole decimal number within [min, max], nothing else.
std::optional<int> wholeNumber(const QString &text, int min, int max)
{
    // Nine digits at most keep the conversion within int: 999999999 is below 2147483647. Leading
    // zeros count towards the length.
    if (text.isEmpty() || text.size() > 9)
        return std::nullopt;
    for (const QChar c : text) {
        // Compared by character code, so signs, spaces, decimal points and digits of other scripts
        // are refused: both +5 and 5.0 fail.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int v = text.toInt();
    if (v < min || v > max)
        return std::nullopt;
    return v;
}

// Returns the exit code so that callers can report and leave in a single return statement.
int usageError(const QString &message, const QString &usage)
{
    Context::err(message);
    Context::err(QStringLiteral("usage: yltx-cli ") + usage);
    return kExitUsage;
}

int writeFailed()
{
    Context::err(QStringLiteral("cannot write to the port"));
    return kExitFailure;
}

// Why a request got no answer, for a message.
QString noAnswerReason(LiveReader::Answer answer)
{
    switch (answer) {
    case LiveReader::Answer::EchoOnly:
        return QStringLiteral("only the echo of the request came back");
    case LiveReader::Answer::PortLost:
        return QStringLiteral("the port was lost");
    case LiveReader::Answer::WriteFailed:
        return QStringLiteral("the request could not be written");
    case LiveReader::Answer::NoReply:
    case LiveReader::Answer::Replied:
        break;
    }
    return QStringLiteral("no reply within %1 s").arg(DeviceLink::kReplyDeadlineMs / 1000.0);
}

// Connects, runs action with the reader, and returns its exit code.
template <typename Action> int withGauge(Context &ctx, Action action)
{
    DeviceLink link;
    if (const int code = connectGauge(ctx, link); code != kExitOk)
        return code;
    LiveReader reader(link);
    return action(link, reader);
}

// count reads on the reading schedule, without a reconnect: each reading
// printed as the window shows it, each read without a reply named; a gauge
// lost (kSilentReadsForLoss unanswered reads in a row, the port gone) ends
// the run. Exit 1 unless all count readings came.
int readOnSchedule(DeviceLink &link, int count, int intervalMs)
{
    live::LiveLogger logger(link);
    logger.setIntervalMs(intervalMs); // below the logger's shortest interval: at that pace
    logger.setReadLimit(count);
    logger.setReconnects(false);
    int got = 0;
    QEventLoop loop;
    QObject::connect(&logger, &live::LiveLogger::readingTaken, &loop, [&](const live::StampedReading &r) {
        QString line = r.shown.pressureText + QLatin1Char(' ') + r.shown.unit;
        if (r.signal)
            line += QLatin1Char('\t') + r.shown.signalText + QLatin1Char(' ') + r.shown.signalUnit;
        Context::out(line);
        ++got;
    });
    QObject::connect(&logger, &live::LiveLogger::readUnanswered, &loop, [&](LiveReader::Answer answer) {
        // No reading is made of what an earlier reply left: this one is missing.
        if (answer == LiveReader::Answer::NoReply || answer == LiveReader::Answer::EchoOnly)
            Context::err(QStringLiteral("reading %1: the gauge did not answer (%2)")
                             .arg(logger.readsEnded())
                             .arg(noAnswerReason(answer)));
    });
    QObject::connect(&logger, &live::LiveLogger::readingInvalid, &loop, [&](const QString &text) {
        Context::err(QStringLiteral("the reading \"%1\" is not a number").arg(text));
        logger.stop();
    });
    std::optional<live::LiveLogger::End> end;
    QObject::connect(&logger, &live::LiveLogger::ended, &loop, [&](live::LiveLogger::End how) {
        end = how;
        loop.quit();
    });
    logger.start();
    if (!end)
        loop.exec();
    if (end == live::LiveLogger::End::GaugeLost) {
        switch (logger.lossAnswer()) {
        case LiveReader::Answer::WriteFailed:
        case LiveReader::Answer::PortLost:
            Context::err(QStringLiteral("%1 (got %2 of %3 readings)").arg(logger.endMessage()).arg(got).arg(count));
            break;
        case LiveReader::Answer::Replied:
        case LiveReader::Answer::NoReply:
        case LiveReader::Answer::EchoOnly:
            Context::err(QStringLiteral("%1; got %2 of %3 readings").arg(logger.endMessage()).arg(got).arg(count));
            break;
        }
        return kExitFailure;
    }
    if (end != live::LiveLogger::End::ReadsDone)
        return kExitFailure; // a reading that is no number, said
    if (got < count) {
        Context::err(QStringLiteral("got %1 of %2 readings").arg(got).arg(count));
        return kExitFailure;
    }
    return kExitOk;
}

const QString kReadUsage = QStringLiteral("read [-n N] [--interval-ms MS] [--csv]");

int runRead(Context &ctx)
{
    int count = 1;
    int intervalMs = live::kContinuousIntervalMs;
    bool csv = false;
    const QStringList &a = ctx.args;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i) == QLatin1String("--csv")) {
            csv = true;
        } else if ((a.at(i) == QLatin1String("-n") || a.at(i) == QLatin1String("--interval-ms")) && i + 1 < a.size()) {
            const bool isCount = a.at(i) == QLatin1String("-n");
            const std::optional<int> v = wholeNumber(a.at(i + 1), isCount ? 1 : 0, isCount ? 1000000 : 3600000);
            if (!v)
                return usageError(QStringLiteral("invalid value for %1: %2").arg(a.at(i), a.at(i + 1)), kReadUsage);
            (isCount ? count : intervalMs) = *v;
            ++i;
        } else {
            return usageError(QStringLiteral("unexpected argument: %1").arg(a.at(i)), kReadUsage);
        }
    }
    int code = kExitOk;
    const std::optional<QList<GaugeEntry>> gauges = chosenGauges(ctx, &code);
    if (!gauges)
        return code;
    // One gauge reads as it always has; --csv's rows and several gauges
    // take the bench's form.
    if (gauges->size() > 1 || csv)
        return readSeveral(ctx, *gauges, count, intervalMs, csv);
    if (!ctx.gaugesFile.isEmpty())
        ctx.portOverride = gauges->first().port.text();
    DeviceLink link;
    if (const int rc = connectGauge(ctx, link); rc != kExitOk)
        return rc;
    return readOnSchedule(link, count, intervalMs);
}

int runBattery(Context &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(QStringLiteral("battery takes no arguments"), QStringLiteral("battery"));
    return withGauge(ctx, [](DeviceLink &, LiveReader &reader) -> int {
        const LiveReader::Battery battery = reader.readBattery();
        if (battery.answer == LiveReader::Answer::WriteFailed)
            return writeFailed();
        if (battery.answer != LiveReader::Answer::Replied) {
            Context::err(QStringLiteral("no battery reply from the gauge (%1)").arg(noAnswerReason(battery.answer)));
            return int(kExitFailure);
        }
        Context::out(battery.text);
        return int(kExitOk);
    });
}

// A command that sends one line and says so: what it did when done is
// given, otherwise which line went out. It waits for the gauge's
// acknowledgement (a reply naming the command) up to the reply deadline; a
// gauge that sends none is told on stderr, the line having gone out.
template <typename Send> int sendOne(Context &ctx, const QByteArray &line, Send send, const QString &done = {})
{
    return withGauge(ctx, [&](DeviceLink &, LiveReader &reader) -> int {
        const LiveReader::Answer answer = send(reader);
        if (answer == LiveReader::Answer::WriteFailed)
            return writeFailed();
        if (answer == LiveReader::Answer::PortLost) {
            Context::err(QStringLiteral("the port was lost after the line was sent"));
            return int(kExitFailure);
        }
        if (answer != LiveReader::Answer::Replied)
            Context::err(QStringLiteral("the gauge did not confirm the line (%1)").arg(noAnswerReason(answer)));
        Context::out(done.isEmpty() ? QStringLiteral("sent ") + QString::fromLatin1(line.chopped(2)) : done);
        return int(kExitOk);
    });
}

int runZero(Context &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(QStringLiteral("zero takes no arguments"), QStringLiteral("zero"));
    return sendOne(ctx, protocol::kZero, [](LiveReader &r) { return r.zero(); });
}

// Defined before clockCommand for the same reason as kReadUsage.
const QString kClockUsage = QStringLiteral("set-clock [YYMMDDhhmmss]");

// Either source of the value ends in the same twelve-digit text, from which the command, the call
// and the final message are all made.
int runSetClock(Context &ctx)
{
    QString value;
    if (ctx.args.isEmpty()) {
        // The computer's clock, all six parts from one reading.
        value = live::clockValue(QDateTime::currentDateTime());
    } else if (ctx.args.size() == 1) {
        value = ctx.args.constFirst();
        // The limits of the window's clock boxes.
        static constexpr int kMin[6] = {0, 1, 0, 0, 0, 0};
        static constexpr int kMax[6] = {99, 12, 31, 23, 59, 59};
        bool ok = value.size() == 12;
        // Checks the text in pairs: 241305101530 is cut into 24, 13, 05, 10, 15 and 30 and stops
        // at 13, above the month limit of 12. A wrong length skips the loop, as ok is already
        // false.
        for (int i = 0; ok && i < 6; ++i)
            ok = wholeNumber(value.mid(i * 2, 2), kMin[i], kMax[i]).has_value();
        if (!ok)
            return usageError(QStringLiteral("invalid clock value: %1").arg(value), kClockUsage);
    } else {
        return usageError(QStringLiteral("set-clock takes at most one argument"), kClockUsage);
    }
    // This command passes a done text, so the user sees the time that was set instead of the raw
    // line. The lambda may capture value by reference because sendOne runs it before returning.
    return sendOne(
        ctx, live::clockCommand(value), [&](LiveReader &r) { return r.setClock(value); },
        QStringLiteral("clock set to ") + live::clockText(value));
}

int runSetPower(Context &ctx)
{
    const QString usage =
        QStringLiteral("set-power MIN  (%1 to %2 minutes)").arg(live::kPowerOffMin).arg(live::kPowerOffMax);
    if (ctx.args.size() != 1)
        return usageError(QStringLiteral("set-power takes one argument"), usage);
    // The same two constants feed the usage text above, so the limits shown and the limits
    // enforced cannot drift apart.
    const std::optional<int> v = wholeNumber(ctx.args.constFirst(), live::kPowerOffMin, live::kPowerOffMax);
    if (!v)
        return usageError(QStringLiteral("invalid power-off time: %1").arg(ctx.args.constFirst()), usage);
    return sendOne(ctx, live::powerOffCommand(*v), [&](LiveReader &r) { return r.setPowerOff(*v); });
}

// Built like runSetPower with its own limits. Only digits pass, so 30s is refused before any
// connection is made.
int runSetBacklight(Context &ctx)
{
    const QString usage =
        QStringLiteral("set-backlight SEC  (%1 to %2 seconds)").arg(live::kBacklightMin).arg(live::kBacklightMax);
    if (ctx.args.size() != 1)
        return usageError(QStringLiteral("set-backlight takes one argument"), usage);
    const std::optional<int> v = wholeNumber(ctx.args.constFirst(), live::kBacklightMin, live::kBacklightMax);
    if (!v)
        return usageError(QStringLiteral("invalid backlight time: %1").arg(ctx.args.constFirst()), usage);
    return sendOne(ctx, live::backlightCommand(*v), [&](LiveReader &r) { return r.setBacklight(*v); });
}

int runSetFilter(Context &ctx)
{
    const QString usage = QStringLiteral("set-filter TEXT  (the window offers 0 and 3 to 15)");
    if (ctx.args.size() != 1)
        return usageError(QStringLiteral("set-filter takes one argument"), usage);
    const QString text = ctx.args.constFirst();
    // Only what the window's list offers: the gauge knows no other values.
    if (!live::isFilterChoice(text))
        return usageError(QStringLiteral("invalid filter text: %1 (one of %2)")
                              .arg(text, live::filterChoices().join(QStringLiteral(", "))),
                          usage);
    // The filter travels as text and is not turned into a number, unlike the power-off and
    // backlight times.
    return sendOne(ctx, live::filterCommand(text), [&](LiveReader &r) { return r.setFilter(text); });
}

int runBluetoothOff(Context &ctx)
{
    if (!ctx.args.isEmpty())
        return usageError(QStringLiteral("bluetooth-off takes no arguments"), QStringLiteral("bluetooth-off"));
    return sendOne(ctx, protocol::kBluetoothOff, [](LiveReader &r) { return r.bluetoothOff(); });
}

const Registrar kReadCommand(
    {QStringLiteral("read"), kReadUsage,
     QStringLiteral(
         "connect and print N readings (default 1, every 600 ms) as the "
         "real-time window shows them. With several gauges (or --csv): a "
         "header line naming each gauge by its port, then a row a reading: "
         "the time and each gauge's reading in its unit, tab separated, "
         "-- for a gauge that gave none (every row of one that did not connect); --csv prints the rows as CSV "
         "(time, then each gauge's pressure and unit, empty for none). "
         "A gauge that does not answer is told on stderr with its port "
         "and makes the exit code 1; the others are read"),
     runRead, true});
const Registrar kBatteryCommand({QStringLiteral("battery"), QStringLiteral("battery"),
                                 QStringLiteral("print the gauge's battery text"), runBattery});
const Registrar kZeroCommand({QStringLiteral("zero"), QStringLiteral("zero"),
                              QStringLiteral("zero the gauge's pressure"), runZero});
const Registrar kClockCommand({QStringLiteral("set-clock"), kClockUsage,
                               QStringLiteral("set the gauge's clock (the computer's clock when omitted)"),
                               runSetClock});
const Registrar kPowerCommand({QStringLiteral("set-power"), QStringLiteral("set-power MIN"),
                               QStringLiteral("set the automatic power-off time, 0 to 100 minutes"), runSetPower});
const Registrar kFilterCommand({QStringLiteral("set-filter"), QStringLiteral("set-filter TEXT"),
                                QStringLiteral("set the gauge's filter (0, 3 to 15)"), runSetFilter});
const Registrar kBacklightCommand({QStringLiteral("set-backlight"), QStringLiteral("set-backlight SEC"),
                                   QStringLiteral("set the backlight-off time, 1 to 5000 seconds"), runSetBacklight});
const Registrar kBluetoothCommand({QStringLiteral("bluetooth-off"), QStringLiteral("bluetooth-off"),
                                   QStringLiteral("switch the gauge's Bluetooth off"), runBluetoothOff});

} // namespace

} // namespace yltx::cli
