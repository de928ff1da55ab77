// The simulated gauge's pressure programme: what its live reading does over
// time (set, ramp, hold, staircases, noise, drift, the signal channel), read
// from text and evaluated at any moment of the programme's own clock.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace yltx::sim {

// Where a programme stands at one moment, and what it begins from.
struct ProgrammeState
{
    // The pressure without noise; nothing while the gauge sends its reading
    // text as it was given (which need not be a number).
    std::optional<double> value;
    double noise = 0;          // amplitude: each reading is drawn from value ± noise
    double driftPerMinute = 0; // the value's creep while it is not ramping
    enum class Signal
    {
        AsGiven, // the signal text as it was given
        Follows, // 4–20 mA linear in the pressure from signalLow to signalHigh
        Fixed,   // signalValue
    };
    Signal signal = Signal::AsGiven;
    double signalLow = 0;
    double signalHigh = 0;
    double signalValue = 0;
};

// What the gauge a programme runs on allows besides the pressure.
struct ProgrammeGauge
{
    // Its signal channel is a current that may follow the pressure.
    bool currentSignal = false;
    // The range a current follows over unless a command names another (both
    // ends numbers, apart), and whether the current follows from the start.
    std::optional<double> rangeLow;
    std::optional<double> rangeHigh;
    bool followsAtStart = false;
};

// One command of a programme.
struct ProgrammeCommand
{
    enum class Kind
    {
        Set,          // set VALUE
        Ramp,         // ramp VALUE DURATION
        Hold,         // hold DURATION
        Steps,        // steps FROM TO COUNT DWELL
        Noise,        // noise AMPLITUDE
        Drift,        // drift RATE (per minute)
        SignalFollow, // signal follow [LOW HIGH]
        SignalFixed,  // signal VALUE
        Repeat,       // repeat
    };
    Kind kind = Kind::Set;
    double value = 0;        // set, ramp's target, steps' first, noise, drift, the fixed signal, follow's low end
    double to = 0;           // steps' last, follow's high end
    int count = 0;           // steps
    qint64 durationMs = 0;   // ramp, hold, steps' dwell on each
    bool rangeGiven = false; // signal follow LOW HIGH
    QString text;            // the command as written, for messages
};

// A programme: commands run one after another from its start. A programme
// given while another runs begins where that one stands (its value, noise,
// drift and signal at that moment).
class PressureProgramme
{
public:
    // The constant programme: the reading as given, for ever.
    PressureProgramme() = default;

    // The commands of a text: separated by ';' or line ends, '#' to the end
    // of a line a comment. Nothing and the reason (naming the command, and
    // with lineNumbers its line) when a command is not valid.
    static std::optional<QList<ProgrammeCommand>> parse(const QString &text, QString *error, bool lineNumbers = false);
    // The programme of these commands begun from `from` on that gauge;
    // nothing and the reason when it cannot run from there (a ramp from a
    // reading that is no number, a current that cannot follow).
    static std::optional<PressureProgramme> begin(const QList<ProgrammeCommand> &commands, const ProgrammeState &from,
                                                  const ProgrammeGauge &gauge, QString *error);

    // Where the programme stands ms after its start (before it: at its start).
    ProgrammeState stateAt(qint64 ms) const;
    // How long it runs before it stays (or starts again); 0 for a constant one.
    qint64 lengthMs() const { return m_lengthMs; }
    bool repeats() const { return m_repeat; }

    // The help text of the commands (yltx-sim --help).
    static QString commandsHelp();

private:
    // A stretch of time: the value ramps to rampTo at its end, or else stays
    // (drifting).
    struct Segment
    {
        qint64 startMs = 0;
        qint64 endMs = 0;
        ProgrammeState state; // at its start
        std::optional<double> rampTo;
    };
    bool append(const ProgrammeCommand &c, ProgrammeState &s, const ProgrammeGauge &gauge, QString *error);
    void stay(ProgrammeState &s, qint64 durationMs);

    ProgrammeState m_start;
    QList<Segment> m_segments;
    ProgrammeState m_end; // once it has run
    qint64 m_lengthMs = 0;
    bool m_repeat = false;
};

// A value as the gauge's display shows it: rounded half away from zero to
// `decimals` places of its shortest decimal form, never "-0".
QByteArray displayText(double value, int decimals);

} // namespace yltx::sim
