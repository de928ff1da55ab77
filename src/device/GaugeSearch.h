#pragma once
// Looking for the gauge on the other serial devices, in the order that
// writes to no device the user has not agreed to.

#include "device/GaugeFinder.h"
#include "device/PortCatalog.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace yltx {

// The search that follows a connection attempt without a gauge: the ports
// planPortSearch() offers, in stages. The remembered adapter (the configured
// one under another name) is asked first, without a question; then the USB
// and Bluetooth adapters, and only then the computer's own ports, each stage
// only once its consent says yes, and only while no gauge has answered. The
// window asks the user for that consent; yltx-cli --find-port gives it for
// every stage. Waits with the event loop running until it is over.
class GaugeSearch : public QObject
{
    Q_OBJECT
public:
    enum class Stage
    {
        Remembered, // never asked for: it is the configured adapter
        Adapters,
        BuiltIn,
    };
    Q_ENUM(Stage)

    // Whether the ports of a stage may be written to; nothing has been
    // sent to them when it is asked.
    using Consent = std::function<bool(Stage stage, const QStringList &ports)>;

    struct PassedPort
    {
        QString port;
        GaugeFinder::PassedOver why;
    };
    struct Outcome
    {
        PortSearchPlan plan;
        // The port of the gauge that answered, its model and the adapter's
        // serial number (as the catalog lists it); empty when none answered.
        QString port;
        QString model;
        QString serialNumber;
        // A stage beyond the remembered adapter was searched.
        bool searchedOthers = false;
        // The stage whose consent said no (the search ended there).
        std::optional<Stage> declined;
        // Every port asked without a gauge, and why, in the order asked.
        QList<PassedPort> passedOver;

        bool found() const { return !port.isEmpty(); }
    };

    explicit GaugeSearch(QObject *parent = nullptr);
    ~GaugeSearch() override;

    // How ports are reached and how long each has to answer (see GaugeFinder).
    void setTransportFactory(GaugeFinder::TransportFactory factory);
    void setDeadlineMs(int ms);
    // Without a consent every stage is searched.
    void setConsent(Consent consent) { m_consent = std::move(consent); }

    // Searches the ports present other than configured (rememberedSerial:
    // 串口序列号) until a gauge answers or a consent says no.
    Outcome run(const QList<PortEntry> &present, const QString &configured, const QString &rememberedSerial);

Q_SIGNALS:
    // The ports of a stage are about to be asked, and have been.
    void searching(yltx::GaugeSearch::Stage stage, const QStringList &ports);
    void searched(yltx::GaugeSearch::Stage stage);
    void trying(const QString &port);
    void passedOver(const QString &port, yltx::GaugeFinder::PassedOver why);

private:
    // Asks ports with the finder until one answers or none is left.
    void probe(Stage stage, const QStringList &ports, Outcome &outcome);

    GaugeFinder m_finder;
    Consent m_consent;
};

} // namespace yltx
