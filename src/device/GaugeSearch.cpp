// The search for the gauge on other ports, stage by stage.
#include "device/GaugeSearch.h"

#include <QEventLoop>

namespace yltx {

GaugeSearch::GaugeSearch(QObject *parent) : QObject(parent)
{
    connect(&m_finder, &GaugeFinder::trying, this, &GaugeSearch::trying);
    connect(&m_finder, &GaugeFinder::passedOver, this, &GaugeSearch::passedOver);
}

GaugeSearch::~GaugeSearch() = default;

void GaugeSearch::setTransportFactory(GaugeFinder::TransportFactory factory)
{
    m_finder.setTransportFactory(std::move(factory));
}

void GaugeSearch::setDeadlineMs(int ms)
{
    m_finder.setDeadlineMs(ms);
}

GaugeSearch::Outcome GaugeSearch::run(const QList<PortEntry> &present, const QString &configured,
                                      const QString &rememberedSerial)
{
    Outcome outcome;
    outcome.plan = planPortSearch(present, configured, rememberedSerial);
    if (!outcome.plan.remembered.isEmpty())
        probe(Stage::Remembered, {outcome.plan.remembered}, outcome);
    // Nothing is written to any other port before the consent says so: the
    // adapters first, the computer's own ports only after them.
    for (const auto &[stage, ports] :
         {std::pair{Stage::Adapters, outcome.plan.adapters}, std::pair{Stage::BuiltIn, outcome.plan.builtIn}}) {
        if (outcome.found() || ports.isEmpty())
            continue;
        if (m_consent && !m_consent(stage, ports)) {
            outcome.declined = stage;
            break;
        }
        outcome.searchedOthers = true;
        probe(stage, ports, outcome);
    }
    if (outcome.found())
        outcome.serialNumber = serialNumberOfPort(present, outcome.port);
    return outcome;
}

void GaugeSearch::probe(Stage stage, const QStringList &ports, Outcome &outcome)
{
    QEventLoop loop;
    // Connected to the loop: they end with this stage.
    connect(&m_finder, &GaugeFinder::passedOver, &loop, [&outcome](const QString &p, GaugeFinder::PassedOver why) {
        outcome.passedOver.append({p, why});
    });
    connect(&m_finder, &GaugeFinder::found, &loop, [&](const QString &p, const QString &model) {
        outcome.port = p;
        outcome.model = model;
        loop.quit();
    });
    connect(&m_finder, &GaugeFinder::notFound, &loop, &QEventLoop::quit);
    Q_EMIT searching(stage, ports);
    m_finder.find(ports);
    if (m_finder.isRunning())
        loop.exec();
    Q_EMIT searched(stage);
}

} // namespace yltx
