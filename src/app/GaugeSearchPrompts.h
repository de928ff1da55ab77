#pragma once
// The questions and notices of a search for the gauge on the other serial
// ports, and the port saved when the user takes the one found.

#include "device/GaugeSearch.h"
#include "device/PortCatalog.h"

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace yltx {

class AppDialogs;
class AppSettings;

class GaugeSearchPrompts
{
    Q_DECLARE_TR_FUNCTIONS(yltx::GaugeSearchPrompts)
public:
    enum class Result
    {
        NothingToOffer, // no other port, or only the remembered adapter was silent: the reason stands
        Told,           // the user has been told (or declined); nothing more to say
        UsePort,        // the port found is saved (or used for this run): connect there
    };

    // window: the parent of the questions.
    GaugeSearchPrompts(AppSettings &settings, AppDialogs &dialogs, QWidget *window);

    // After 联机 found no gauge (reason: what the user is to be told), with
    // the ports present: asks the remembered adapter under its present name,
    // then asks the user before the adapters are written to, and again
    // before the computer's own ports, naming each port; the wait notice
    // shows while ports are asked. The gauge found is offered (the
    // remembered adapter taken without a question) and its port saved.
    Result offer(const QString &reason, const QList<PortEntry> &present);

    // The questions of a search, one per stage, each naming the ports it
    // would write to: lead opens the first question, noneOnAdapters the
    // one about the computer's own ports once the adapters were searched.
    GaugeSearch::Consent consent(const QString &lead, const QString &noneOnAdapters, const QList<PortEntry> &present);
    // The ports passed over that the user should hear of (not opened, only echoing).
    static QStringList notes(const QList<GaugeSearch::PassedPort> &passed);

private:
    bool askToSearch(const QString &text, const QString &searchButton);
    // One line per port, with its kind and the system's description.
    static QString portListText(const QStringList &ports, const QList<PortEntry> &present);

    AppSettings &m_settings;
    AppDialogs &m_dialogs;
    QWidget *m_window;
};

} // namespace yltx
