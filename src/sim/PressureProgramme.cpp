// The simulated gauge's pressure programme: its commands read from text, laid
// out on its clock as stretches that hold or ramp, and evaluated at any
// moment (see PressureProgramme.h).
#include "sim/PressureProgramme.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace yltx::sim {

namespace {

constexpr double kLargestValue = 1e9;             // any value, amplitude or rate
constexpr qint64 kLongestMs = 366LL * 86'400'000; // any one duration
constexpr int kMostSteps = 1000;

using Kind = ProgrammeCommand::Kind;

// How each command is written, for the message when one is not.
struct CommandForm
{
    const char *name;
    Kind kind;
    const char *usage;
};

const CommandForm kForms[] = {
    {"set", Kind::Set, "set VALUE, e.g. set 100"},
    {"ramp", Kind::Ramp, "ramp VALUE DURATION, e.g. ramp 800 20s"},
    {"hold", Kind::Hold, "hold DURATION, e.g. hold 5s"},
    {"steps", Kind::Steps, "steps FROM TO COUNT DWELL with 2 to 1000 steps, e.g. steps 0 1600 5 30s"},
    {"noise", Kind::Noise, "noise AMPLITUDE (0 or more; 0 ends it), e.g. noise 0.05"},
    {"drift", Kind::Drift, "drift RATE (per minute; 0 ends it), e.g. drift 0.5"},
    {"signal", Kind::SignalFixed, "signal VALUE, signal follow or signal follow LOW HIGH (two different values)"},
    {"repeat", Kind::Repeat, "repeat (nothing after it)"},
};

std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::abs(v) > kLargestValue)
        return std::nullopt;
    return v;
}

// 500ms, 5s, 1.5s, 2m (or 2min), 1h.
std::optional<qint64> duration(const QString &text)
{
    static const QRegularExpression kDuration(QStringLiteral("^(\\d+(?:\\.\\d+)?)(ms|s|m|min|h)$"));
    const QRegularExpressionMatch m = kDuration.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QString unit = m.captured(2);
    const double scale = unit == u"ms" ? 1 : unit == u"s" ? 1000 : unit == u"h" ? 3'600'000 : 60'000;
    const double ms = m.captured(1).toDouble() * scale;
    if (!(ms <= double(kLongestMs)))
        return std::nullopt;
    return qint64(std::llround(ms));
}

// The command's arguments read into c; false when they are not what its form says.
bool readArguments(const QStringList &a, ProgrammeCommand &c)
{
    const auto num = [&](qsizetype i, double *out) {
        const auto v = i < a.size() ? number(a.at(i)) : std::nullopt;
        if (v)
            *out = *v;
        return v.has_value();
    };
    const auto dur = [&](qsizetype i) {
        const auto d = i < a.size() ? duration(a.at(i)) : std::nullopt;
        if (d)
            c.durationMs = *d;
        return d.has_value();
    };
    switch (c.kind) {
    case Kind::Set:
        return a.size() == 1 && num(0, &c.value);
    case Kind::Ramp:
        return a.size() == 2 && num(0, &c.value) && dur(1);
    case Kind::Hold:
        return a.size() == 1 && dur(0);
    case Kind::Steps: {
        bool ok = false;
        c.count = a.size() == 4 ? a.at(2).toInt(&ok) : 0;
        return ok && c.count >= 2 && c.count <= kMostSteps && num(0, &c.value) && num(1, &c.to) && dur(3);
    }
    case Kind::Noise:
        return a.size() == 1 && num(0, &c.value) && c.value >= 0;
    case Kind::Drift:
        return a.size() == 1 && num(0, &c.value);
    case Kind::SignalFixed:
    case Kind::SignalFollow:
        if (!a.isEmpty() && a.at(0).compare(u"follow", Qt::CaseInsensitive) == 0) {
            c.kind = Kind::SignalFollow;
            c.rangeGiven = a.size() == 3;
            return a.size() == 1 || (a.size() == 3 && num(1, &c.value) && num(2, &c.to) && c.value != c.to);
        }
        return a.size() == 1 && num(0, &c.value);
    case Kind::Repeat:
        return a.isEmpty();
    }
    return false;
}

std::optional<ProgrammeCommand> readCommand(const QString &text, QString *why)
{
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    const QString name = words.takeFirst().toLower();
    const auto form = std::find_if(std::begin(kForms), std::end(kForms),
                                   [&](const CommandForm &f) { return name == QLatin1String(f.name); });
    if (form == std::end(kForms)) {
        *why = QStringLiteral("no such command; the commands are set, ramp, hold, steps, noise, drift, signal "
                              "and repeat");
        return std::nullopt;
    }
    ProgrammeCommand c;
    c.kind = form->kind;
    c.text = text;
    if (!readArguments(words, c)) {
        *why = QStringLiteral("write it as %1; values are numbers within ±1e9, durations such as 500ms, 5s, 2m "
                              "or 1h (up to 366 days)")
                   .arg(QLatin1String(form->usage));
        return std::nullopt;
    }
    return c;
}

} // namespace

std::optional<QList<ProgrammeCommand>> PressureProgramme::parse(const QString &text, QString *error, bool lineNumbers)
{
    QList<ProgrammeCommand> out;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).section(u'#', 0, 0);
        const QString where = lineNumbers ? QStringLiteral("line %1: ").arg(i + 1) : QString();
        for (const QString &piece : line.split(u';')) {
            const QString written = piece.simplified();
            if (written.isEmpty())
                continue;
            QString why;
            const auto c = readCommand(written, &why);
            if (!c) {
                if (error)
                    *error = QStringLiteral("%1\"%2\": %3").arg(where, written, why);
                return std::nullopt;
            }
            if (!out.isEmpty() && out.last().kind == Kind::Repeat) {
                if (error)
                    *error = QStringLiteral("%1\"%2\": nothing may follow repeat, which starts the programme "
                                            "again from its first command")
                                 .arg(where, written);
                return std::nullopt;
            }
            out.append(*c);
        }
    }
    return out;
}

std::optional<PressureProgramme> PressureProgramme::begin(const QList<ProgrammeCommand> &commands,
                                                          const ProgrammeState &from, const ProgrammeGauge &gauge,
                                                          QString *error)
{
    const auto fail = [&](const QString &why) -> std::optional<PressureProgramme> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (commands.isEmpty())
        return fail(QStringLiteral("no command: give at least one (yltx-sim --help lists them)"));
    PressureProgramme p;
    ProgrammeState s = from;
    if (s.signal == ProgrammeState::Signal::AsGiven && gauge.followsAtStart && gauge.rangeLow && gauge.rangeHigh) {
        s.signal = ProgrammeState::Signal::Follows;
        s.signalLow = *gauge.rangeLow;
        s.signalHigh = *gauge.rangeHigh;
    }
    p.m_start = s;
    for (const ProgrammeCommand &c : commands) {
        QString why;
        if (!p.append(c, s, gauge, &why))
            return fail(QStringLiteral("\"%1\": %2").arg(c.text, why));
    }
    p.m_end = s;
    if (p.m_repeat && p.m_lengthMs == 0)
        return fail(QStringLiteral("\"repeat\": the programme takes no time to run; give it a hold, a ramp or "
                                   "steps to repeat"));
    return p;
}

bool PressureProgramme::append(const ProgrammeCommand &c, ProgrammeState &s, const ProgrammeGauge &gauge,
                               QString *error)
{
    switch (c.kind) {
    case Kind::Set:
        s.value = c.value;
        break;
    case Kind::Ramp:
        if (!s.value) {
            *error = QStringLiteral("a ramp starts from the reading, and the reading as given is no number; set "
                                    "a value first");
            return false;
        }
        if (c.durationMs > 0) {
            m_segments.append({m_lengthMs, m_lengthMs + c.durationMs, s, c.value});
            m_lengthMs += c.durationMs;
        }
        s.value = c.value;
        break;
    case Kind::Hold:
        stay(s, c.durationMs);
        break;
    case Kind::Steps:
        for (int i = 0; i < c.count; ++i) {
            s.value = i + 1 == c.count ? c.to : c.value + (c.to - c.value) * i / (c.count - 1);
            stay(s, c.durationMs);
        }
        break;
    case Kind::Noise:
        s.noise = c.value;
        break;
    case Kind::Drift:
        s.driftPerMinute = c.value;
        break;
    case Kind::SignalFollow:
        if (!gauge.currentSignal) {
            *error = QStringLiteral("the signal follows the pressure only as a 4-20 mA current (a gauge with "
                                    "--signal-kind 3)");
            return false;
        }
        if (!c.rangeGiven && !(gauge.rangeLow && gauge.rangeHigh)) {
            *error = QStringLiteral("the gauge's --range is not two different numbers; name the range: signal "
                                    "follow LOW HIGH");
            return false;
        }
        s.signal = ProgrammeState::Signal::Follows;
        s.signalLow = c.rangeGiven ? c.value : *gauge.rangeLow;
        s.signalHigh = c.rangeGiven ? c.to : *gauge.rangeHigh;
        break;
    case Kind::SignalFixed:
        s.signal = ProgrammeState::Signal::Fixed;
        s.signalValue = c.value;
        break;
    case Kind::Repeat:
        m_repeat = true;
        break;
    }
    return true;
}

void PressureProgramme::stay(ProgrammeState &s, qint64 durationMs)
{
    if (durationMs <= 0)
        return;
    m_segments.append({m_lengthMs, m_lengthMs + durationMs, s, std::nullopt});
    m_lengthMs += durationMs;
    if (s.value)
        *s.value += s.driftPerMinute * double(durationMs) / 60'000.0;
}

ProgrammeState PressureProgramme::stateAt(qint64 ms) const
{
    ms = std::max<qint64>(ms, 0);
    if (m_repeat && m_lengthMs > 0)
        ms %= m_lengthMs;
    if (ms >= m_lengthMs) {
        ProgrammeState s = m_end;
        if (s.value)
            *s.value += s.driftPerMinute * double(ms - m_lengthMs) / 60'000.0;
        return s;
    }
    // The stretches follow one another from 0 to the programme's length.
    const auto after = std::upper_bound(m_segments.cbegin(), m_segments.cend(), ms,
                                        [](qint64 t, const Segment &g) { return t < g.startMs; });
    const Segment &g = *std::prev(after);
    ProgrammeState s = g.state;
    const double into = double(ms - g.startMs);
    if (g.rampTo)
        s.value = *g.state.value + (*g.rampTo - *g.state.value) * into / double(g.endMs - g.startMs);
    else if (s.value)
        *s.value += s.driftPerMinute * into / 60'000.0;
    return s;
}

QString PressureProgramme::commandsHelp()
{
    return QStringLiteral("  set VALUE              the reading is VALUE from now\n"
                          "  ramp VALUE DURATION    straight from the reading to VALUE over DURATION\n"
                          "  hold DURATION          the reading stays (drifting, if a drift is set) for DURATION\n"
                          "  steps FROM TO N DWELL  N values evenly from FROM to TO (both included), each held DWELL\n"
                          "  noise AMPLITUDE        every reading from now drawn within ±AMPLITUDE of the value\n"
                          "                         (from the seed; 0 ends it)\n"
                          "  drift RATE             the value creeps by RATE per minute from now while it does not\n"
                          "                         ramp (0 ends it)\n"
                          "  signal follow [LOW HIGH]  the signal is a 4-20 mA current linear in the pressure from\n"
                          "                         LOW to HIGH (default: --range); with --signal-kind 3 only\n"
                          "  signal VALUE           the signal reading is VALUE\n"
                          "  repeat                 last: the programme starts again as it began\n"
                          "  Durations: 500ms, 5s, 1.5s, 2m, 1h (up to 366 days). Commands are separated by ';' or\n"
                          "  line ends; '#' starts a comment. After its last command the reading stays (drifting).\n");
}

QByteArray displayText(double value, int decimals)
{
    QByteArray s = QString::number(value, 'f', QLocale::FloatingPointShortest).toLatin1();
    const bool negative = s.startsWith('-');
    if (negative)
        s.remove(0, 1);
    const qsizetype point = s.indexOf('.');
    QByteArray whole = point < 0 ? s : s.left(point);
    QByteArray fraction = point < 0 ? QByteArray() : s.mid(point + 1);
    if (fraction.size() <= decimals) {
        fraction += QByteArray(decimals - fraction.size(), '0');
    } else {
        const bool up = fraction.at(decimals) >= '5';
        fraction.truncate(decimals);
        if (up) {
            QByteArray digits = whole + fraction;
            qsizetype i = digits.size() - 1;
            for (; i >= 0 && digits.at(i) == '9'; --i)
                digits[i] = '0';
            if (i < 0)
                digits.prepend('1');
            else
                digits[i] = char(digits.at(i) + 1);
            whole = digits.left(digits.size() - decimals);
            fraction = digits.right(decimals);
        }
    }
    QByteArray out = decimals > 0 ? whole + '.' + fraction : whole;
    const bool zero = std::all_of(out.cbegin(), out.cend(), [](char ch) { return ch == '0' || ch == '.'; });
    if (negative && !zero)
        out.prepend('-');
    return out;
}

} // namespace yltx::sim
