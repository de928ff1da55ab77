#pragma once

// A simulated gauge plugged into the in-process loopback ports, for tests of
// the live reading and recording paths.
#include "device/LoopbackPorts.h"
#include "sim/GaugeSim.h"

#include <QPointer>

namespace yltx::test {

enum class Answers
{
    Yes,
    Never // a gauge that is plugged in but silent
};

// A simulated gauge of this model on the line the host opens, reading
// pressure (the simulator's own when empty; range 0 to rangeHigh, 100 kPa
// unless given as the gauge sends it) in unit (the simulator's own when
// empty); *sim follows it when given.
inline LoopbackPorts::Attach loopbackGauge(const QString &model, const QString &pressure = {},
                                           QPointer<sim::GaugeSim> *sim = nullptr, Answers answers = Answers::Yes,
                                           const QString &rangeHigh = QStringLiteral("100"), const QString &unit = {})
{
    return [=](LoopbackTransport &line) -> QObject * {
        sim::SimOptions o;
        o.model = model;
        if (!pressure.isEmpty())
            o.pressure = pressure;
        if (!unit.isEmpty())
            o.unit = unit;
        o.rangeHigh = rangeHigh; // 100: shown in kPa
        o.silent = answers == Answers::Never;
        o.quietLog = true;
        auto *g = new sim::GaugeSim(o);
        g->start(line, nullptr);
        if (sim)
            *sim = g;
        return g;
    };
}

} // namespace yltx::test
