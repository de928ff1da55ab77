// Several simulated gauges in one process (see SimGauges.h): their command
// line, their seeds, and the lines they are on.
#include "sim/SimGauges.h"

#include "device/LoopbackPorts.h"

#include <QRandomGenerator>

#include <map>

namespace yltx::sim {

namespace {

const QString kGauges = QStringLiteral("--gauges");
const QString kGauge = QStringLiteral("--gauge");

// A gauge number of --gauges or --gauge: a whole number from 1 to most.
std::optional<int> gaugeNumber(const QStringList &args, qsizetype at, int most)
{
    if (at + 1 >= args.size())
        return std::nullopt;
    bool ok = false;
    const int n = args.at(at + 1).toInt(&ok);
    if (!ok || n < 1 || n > most)
        return std::nullopt;
    return n;
}

// The value of option in args (the last one given); empty when absent.
QString valueOf(const QStringList &args, const QString &option)
{
    QString value;
    for (qsizetype i = 0; i + 1 < args.size(); ++i) {
        if (args.at(i) == option)
            value = args.at(++i);
        else if (SimOptions::takesValue(args.at(i)))
            ++i;
    }
    return value;
}

// args without the options named (and their values).
QStringList without(const QStringList &args, const QStringList &options)
{
    QStringList out;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const bool value = SimOptions::takesValue(args.at(i)) && i + 1 < args.size();
        if (options.contains(args.at(i))) {
            i += value ? 1 : 0;
            continue;
        }
        out << args.at(i);
        if (value)
            out << args.at(++i);
    }
    return out;
}

} // namespace

bool SimGauges::asksForSeveral(const QStringList &args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == kGauges || args.at(i) == kGauge)
            return true;
        if (SimOptions::takesValue(args.at(i)))
            ++i;
    }
    return false;
}

quint64 SimGauges::gaugeSeed(quint64 common, int k)
{
    // splitmix64 of the common seed stepped k times: streams far apart.
    quint64 z = common + quint64(k) * 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::optional<QList<SimOptions>> SimGauges::parse(const QStringList &args, QString *error, quint64 *commonSeed)
{
    const auto fail = [&](const QString &why) -> std::optional<QList<SimOptions>> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    int count = 0;
    int current = 0; // the gauge whose options are being read; 0: every gauge's
    QStringList common;
    std::map<int, QStringList> own;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == kGauges) {
            if (count > 0 || current > 0)
                return fail(QStringLiteral("give --gauges N once, before any --gauge K"));
            const auto n = gaugeNumber(args, i++, kMaxGauges);
            if (!n)
                return fail(QStringLiteral("--gauges needs a number of gauges from 1 to %1").arg(kMaxGauges));
            count = *n;
        } else if (a == kGauge) {
            if (count == 0)
                return fail(QStringLiteral("give --gauges N before --gauge K"));
            const auto k = gaugeNumber(args, i++, count);
            if (!k)
                return fail(QStringLiteral("--gauge needs a gauge number from 1 to %1").arg(count));
            if (own.count(*k))
                return fail(QStringLiteral("--gauge %1 is given twice; give all of its options after one").arg(*k));
            current = *k;
            own[current];
        } else {
            QStringList &to = current == 0 ? common : own[current];
            to << a;
            if (SimOptions::takesValue(a) && i + 1 < args.size())
                to << args.at(++i);
        }
    }
    if (count == 0)
        return fail(QStringLiteral("--gauges N is missing"));
    for (const char *single : {"--control", "--log"}) {
        if (count > 1 && common.contains(QLatin1String(single)))
            return fail(QStringLiteral("%1 names one file: give it to one gauge (--gauge K %1 PATH)")
                            .arg(QLatin1String(single)));
    }
    // The common seed: given, or drawn once for the run.
    quint64 seed = QRandomGenerator::system()->generate64() >> 16;
    if (const QString given = valueOf(common, QStringLiteral("--seed")); !given.isEmpty()) {
        bool ok = false;
        seed = given.toULongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("option --seed needs a valid value"));
    }
    common = without(common, {QStringLiteral("--seed")});
    if (commonSeed)
        *commonSeed = seed;
    QList<SimOptions> out;
    for (int k = 1; k <= count; ++k) {
        const QStringList &mine = own[k];
        QStringList line = common;
        if (mine.contains(QStringLiteral("--programme")) || mine.contains(QStringLiteral("--programme-file")))
            line = without(line, {QStringLiteral("--programme"), QStringLiteral("--programme-file")});
        line << mine;
        if (!mine.contains(QStringLiteral("--seed")))
            line << QStringLiteral("--seed") << QString::number(gaugeSeed(seed, k));
        QString why;
        std::optional<SimOptions> o = SimOptions::parse(line, &why);
        if (!o)
            return fail(QStringLiteral("gauge %1: %2").arg(k).arg(why));
        o->name = QStringLiteral("gauge %1").arg(k);
        out << *o;
    }
    return out;
}

SimGauges::SimGauges(const QList<SimOptions> &options, QObject *parent) : QObject(parent)
{
    for (const SimOptions &o : options) {
        auto g = std::make_unique<GaugeSim>(o);
        connect(g.get(), &GaugeSim::hungUp, this, [this] {
            if (++m_hungUp == count())
                Q_EMIT allHungUp();
        });
        m_gauges.push_back(std::move(g));
    }
}

SimGauges::~SimGauges()
{
    if (m_ports) {
        for (const QString &name : std::as_const(m_names))
            m_ports->unplug(name);
    }
}

bool SimGauges::start(QString *error)
{
    for (qsizetype i = 0; i < count(); ++i) {
        QString why;
        if (!gauge(i).start(&why)) {
            if (error)
                *error = QStringLiteral("gauge %1: %2").arg(i + 1).arg(why);
            return false;
        }
    }
    return true;
}

QStringList SimGauges::devicePaths() const
{
    QStringList out;
    for (const auto &g : m_gauges)
        out << g->devicePath();
    return out;
}

bool SimGauges::plugInto(LoopbackPorts &ports, const QStringList &names, QString *error)
{
    m_ports = &ports;
    m_names = names.mid(0, count());
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        QString why;
        if (!gauge(i).startDetached(&why)) {
            if (error)
                *error = QStringLiteral("gauge %1: %2").arg(i + 1).arg(why);
            return false;
        }
        plugOne(i);
    }
    return true;
}

void SimGauges::plugOne(qsizetype i)
{
    // The gauge stays this object's: the ports get no far side to delete.
    GaugeSim *g = &gauge(i);
    m_ports->plug(m_names.at(i), [g](LoopbackTransport &line) -> QObject * {
        g->attach(line);
        return nullptr;
    });
}

void SimGauges::pull(qsizetype i)
{
    if (!m_ports || i >= m_names.size())
        return;
    gauge(i).detach();
    m_ports->unplug(m_names.at(i));
}

void SimGauges::plugBack(qsizetype i)
{
    if (m_ports && i < m_names.size())
        plugOne(i);
}

} // namespace yltx::sim
