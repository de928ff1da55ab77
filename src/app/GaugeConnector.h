#pragma once
// 联机 from the main window: the gauge on the configured port, and when it
// does not answer there, the search on the other ports the user agrees to.

#include "device/PortCatalog.h"

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace yltx {

class AppDialogs;
class AppSettings;
class DeviceLink;

class GaugeConnector : public QObject
{
    Q_OBJECT
public:
    // link gives the link of the gauge 联机 connects, asked anew for each
    // attempt: the window's gauge list may have been read again (a port the
    // search saved), and with it the links. window: where the questions are shown.
    GaugeConnector(std::function<DeviceLink &()> link, AppSettings &settings, AppDialogs &dialogs, QWidget *window);
    // The same on one link that stays.
    GaugeConnector(DeviceLink &link, AppSettings &settings, AppDialogs &dialogs, QWidget *window);
    ~GaugeConnector() override;

    // Where the serial devices present are listed (the system by default).
    void setPortLister(PortLister lister) { m_lister = std::move(lister); }

    // A connection attempt with the configured port (a busy cursor while it
    // waits): "联机成功" and the range asked for; otherwise why not, and
    // when a gauge may be elsewhere, the search (GaugeSearchPrompts) and a
    // connection on the port the user takes.
    void connectGauge();

    // What the user is told when the port opened but no gauge answered (a
    // port that would not open is told by portProblemText).
    static QString noAnswerText(const QString &port);

Q_SIGNALS:
    // Whether a gauge answers now: the commands that need one follow it.
    void gaugeAnswered(bool answered);

private:
    std::function<DeviceLink &()> m_link;
    AppSettings &m_settings;
    AppDialogs &m_dialogs;
    QWidget *m_window;
    PortLister m_lister = systemPortLister();
    bool m_finding = false; // the connect that follows a search does not search again
};

} // namespace yltx
