// 联机: the connection attempt on the configured port and what the user is
// told of it.
#include "app/GaugeConnector.h"

#include "app/GaugeSearchPrompts.h"
#include "config/AppSettings.h"
#include "device/Connection.h"
#include "device/DeviceLink.h"
#include "device/PortProblem.h"
#include "ui/AppDialogs.h"

#include <QGuiApplication>
#include <QScopeGuard>

namespace yltx {

GaugeConnector::GaugeConnector(std::function<DeviceLink &()> link, AppSettings &settings, AppDialogs &dialogs,
                               QWidget *window)
    : QObject(window), m_link(std::move(link)), m_settings(settings), m_dialogs(dialogs), m_window(window)
{
}

GaugeConnector::GaugeConnector(DeviceLink &link, AppSettings &settings, AppDialogs &dialogs, QWidget *window)
    : GaugeConnector([&link]() -> DeviceLink & { return link; }, settings, dialogs, window)
{
}

GaugeConnector::~GaugeConnector() = default;

QString GaugeConnector::noAnswerText(const QString &port)
{
    return tr("仪表无应答（端口 %1）：请检查连接线、仪表电源和串口设定。").arg(port);
}

void GaugeConnector::connectGauge()
{
    DeviceLink &link = m_link();
    Connection connection(link);
    QString why;
    Connection::Result result = Connection::Result::NoAnswer;
    {
        // The attempt waits for the gauge's reply; show that it runs.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        result = connection.identify(m_settings.port().deviceName(), &why);
    }
    // The port as configured, the way the system names it.
    const QString port = link.portName();
    QString reason;
    switch (result) {
    case Connection::Result::Connected:
        m_dialogs.infoBox(tr("联机成功，仪表型号：") + link.state().modelCode);
        connection.decideKind();
        Q_EMIT gaugeAnswered(true);
        // The range reply sets the title, scale and format whenever it comes.
        connection.requestRange();
        return;
    case Connection::Result::NoAnswer:
        reason = noAnswerText(port);
        break;
    case Connection::Result::EchoOnly:
        reason = Connection::echoOnlyText(port);
        break;
    case Connection::Result::PortError:
        reason = portProblemText(port, why);
        break;
    }
    Q_EMIT gaugeAnswered(false);
    if (m_finding) {
        m_dialogs.infoBox(reason);
        return;
    }
    // A port the search saves reads the gauge list again: link and
    // connection are not used after this point.
    GaugeSearchPrompts prompts(m_settings, m_dialogs, m_window);
    switch (prompts.offer(reason, m_lister())) {
    case GaugeSearchPrompts::Result::NothingToOffer:
        m_dialogs.infoBox(reason);
        return;
    case GaugeSearchPrompts::Result::Told:
        return;
    case GaugeSearchPrompts::Result::UsePort: {
        m_finding = true;
        const auto done = qScopeGuard([this] { m_finding = false; });
        connectGauge();
        return;
    }
    }
}

} // namespace yltx
