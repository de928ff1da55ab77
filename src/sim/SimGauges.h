// Several simulated gauges in one process: each its own GaugeSim with its
// own options and seed, on a pseudo-terminal of its own (yltx-sim --gauges
// N) or on a named in-process port (tests, benches).
#pragma once

#include "device/LoopbackPorts.h"
#include "sim/GaugeSim.h"
#include "sim/SimOptions.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace yltx::sim {

// N simulated gauges, numbered from 1 as yltx-sim's command line names
// them. Their options come from one command line:
//
//   yltx-sim --gauges 3 [options of every gauge] [--gauge K options of gauge K]...
//
// The options before the first --gauge are every gauge's; those after
// --gauge K, up to the next --gauge, are gauge K's alone and are read after
// the common ones (a value given there wins; a --programme or
// --programme-file there replaces the common programme). Each gauge draws
// from a seed of its own: its --seed when it has one, else one derived
// from the common seed (given or drawn) and its number, so a run repeats
// from the one seed it prints. A file or pipe only one gauge can have
// (--control, --log) is given per gauge.
class SimGauges : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxGauges = 64;

    // Whether a command line asks for several gauges (--gauges, or a --gauge K).
    static bool asksForSeveral(const QStringList &args);
    // The options of each gauge of a --gauges command line, each named
    // "gauge K" and seeded; nothing and the reason when an option is not
    // valid (the gauge named) or the gauges are not given as above.
    // *commonSeed, when asked for, is the run's common seed.
    static std::optional<QList<SimOptions>> parse(const QStringList &args, QString *error,
                                                  quint64 *commonSeed = nullptr);
    // The seed of gauge k (from 1) of a run with this common seed.
    static quint64 gaugeSeed(quint64 common, int k);

    explicit SimGauges(const QList<SimOptions> &options, QObject *parent = nullptr);
    ~SimGauges() override;

    qsizetype count() const { return qsizetype(m_gauges.size()); }
    // Gauge i, counted from 0.
    GaugeSim &gauge(qsizetype i) { return *m_gauges.at(size_t(i)); }

    // Opens a pseudo-terminal for every gauge, in order; false and the
    // reason (naming the gauge) when one cannot start.
    bool start(QString *error);
    // The device path of each gauge, in order.
    QStringList devicePaths() const;

    // Plugs gauge i into ports under names[i] instead (the far side of the
    // line a host opens there); false and the reason when one cannot start.
    bool plugInto(LoopbackPorts &ports, const QStringList &names, QString *error);
    // Gauge i's cable is pulled: its port is gone, a host that has it open
    // loses it, and opening it fails until plugBack(i). The gauge keeps its
    // records, programme and clock meanwhile.
    void pull(qsizetype i);
    void plugBack(qsizetype i);

Q_SIGNALS:
    // Every gauge has hung up (as --hangup-after asked).
    void allHungUp();

private:
    void plugOne(qsizetype i);

    std::vector<std::unique_ptr<GaugeSim>> m_gauges;
    QPointer<LoopbackPorts> m_ports;
    QStringList m_names;
    int m_hungUp = 0;
};

} // namespace yltx::sim
