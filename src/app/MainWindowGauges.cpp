// The main window's gauges: the bench read from the gauge list, the link
// of the gauge the 仪表 panel selects, the panel's commands and 联机 of
// every gauge listed.
#include "app/GaugeSearchPrompts.h"
#include "app/MainWindow.h"
#include "app/SplashScreen.h"

#include "config/AppSettings.h"
#include "device/GaugeBench.h"
#include "device/Protocol.h"
#include "ui/AppDialogs.h"
#include "windows/CalibrationWindow.h"
#include "windows/GaugeAddDialog.h"
#include "windows/GaugePanel.h"
#include "windows/LiveWindow.h"
#include "windows/MultiLiveWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>

namespace yltx {

QWidget *MainWindow::buildGaugePanel(QWidget *parent)
{
    m_gaugePanel = new GaugePanel(*m_bench, parent);
    connect(m_gaugePanel, &GaugePanel::selectionChanged, this, &MainWindow::selectGauge);
    connect(m_gaugePanel, &GaugePanel::addRequested, this, &MainWindow::addGaugeClicked);
    connect(m_gaugePanel, &GaugePanel::removeRequested, this, &MainWindow::removeGaugeClicked);
    connect(m_gaugePanel, &GaugePanel::moveRequested, this, &MainWindow::moveGaugeClicked);
    connect(m_gaugePanel, &GaugePanel::findRequested, this, &MainWindow::findGaugesClicked);
    return m_gaugePanel;
}

void MainWindow::readGaugeList()
{
    QList<GaugeBench::Gauge> gauges;
    for (const GaugeEntry &e : m_settings.gauges())
        gauges.append({e.port.deviceName(), e.serial});
    // The same gauges as before: their links and what they know stay.
    bool same = m_link && gauges.size() == m_bench->count();
    for (qsizetype i = 0; same && i < gauges.size(); ++i)
        same = m_bench->gauge(i).port == gauges[i].port && m_bench->gauge(i).serial == gauges[i].serial;
    if (same)
        return;
    bool wasOpen = false;
    for (qsizetype i = 0; i < m_bench->count(); ++i)
        wasOpen = wasOpen || m_bench->link(i).isPortOpen();
    // The old links go: nothing may keep pointing at them.
    for (const QMetaObject::Connection &c : std::as_const(m_linkConnections))
        disconnect(c);
    m_linkConnections.clear();
    m_bench->setGauges(gauges);
    if (m_gaugePanel)
        m_gaugePanel->reload();
    attachLink();
    if (m_liveButton)
        setDeviceButtons(false);
    if (wasOpen)
        statusBar()->showMessage(tr("仪表列表已更改，请重新联机。"), 10000);
}

void MainWindow::attachLink()
{
    for (const QMetaObject::Connection &c : std::as_const(m_linkConnections))
        disconnect(c);
    m_linkConnections.clear();
    const qsizetype selected = m_gaugePanel ? m_gaugePanel->selected() : 0;
    m_link = &m_bench->link(std::clamp<qsizetype>(selected, 0, m_bench->count() - 1));
    m_linkConnections << connect(m_link, &DeviceLink::rangeTitleChanged, this, [this](const QString &title) {
        setWindowTitle(title);
        if (m_gaugePanel)
            m_gaugePanel->refreshRow(m_gaugePanel->selected());
    });
    // Queued: the user is told from the event loop, not from inside the port's notification.
    // Whether a download was running is decided when the loss happens; the
    // notice itself waits until the serial error handling has returned.
    m_linkConnections << connect(m_link, &DeviceLink::portLost, this, [this] {
        // A running download reports the loss itself; the real-time window,
        // while it reads continuously or records, gets the gauge back itself.
        const bool tellUser =
            !m_downloadRunning && !(m_live && m_live->keepsConnection()) && !(m_calibration && m_calibration->logger());
        QMetaObject::invokeMethod(
            this, [this, tellUser] { onPortLost(tellUser); }, Qt::QueuedConnection);
    });
}

void MainWindow::selectGauge(qsizetype)
{
    attachLink();
    setDeviceButtons(selectedAnswers());
}

bool MainWindow::selectedAnswers() const
{
    return m_link->isPortOpen() && !protocol::stripControl(m_link->state().modelCode).isEmpty();
}

void MainWindow::connectAllGauges()
{
    // The links are opened anew: nothing may work on them meanwhile.
    setDeviceButtons(false);
    m_gaugePanel->setCommandsEnabled(false);
    for (QPushButton *b : {m_connectButton, m_portButton})
        b->setEnabled(false);
    const auto done = qScopeGuard([this] {
        m_gaugePanel->setCommandsEnabled(true);
        for (QPushButton *b : {m_connectButton, m_portButton})
            b->setEnabled(true);
    });
    {
        // Every gauge's attempt runs at once; the window waits for the last.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
        QEventLoop loop;
        connect(m_bench, &GaugeBench::stateChanged, &loop, [this, &loop] {
            if (!m_bench->isConnecting())
                loop.quit();
        });
        m_bench->connectAll();
        if (m_bench->isConnecting())
            loop.exec();
    }
    setDeviceButtons(selectedAnswers());

    // One box for all: how many answered, and each gauge that did not.
    QStringList failed;
    for (qsizetype i = 0; i < m_bench->count(); ++i) {
        if (m_bench->state(i) == GaugeBench::State::Connected)
            continue;
        const QString port =
            m_bench->link(i).portName().isEmpty() ? m_bench->gauge(i).port : m_bench->link(i).portName();
        const QString reason = m_bench->reason(i);
        failed << (reason.isEmpty() ? tr("  %1：%2").arg(port, GaugeBench::stateText(m_bench->state(i)))
                                    : tr("  %1：%2（%3）").arg(port, GaugeBench::stateText(m_bench->state(i)), reason));
    }
    const qsizetype answered = m_bench->count() - failed.size();
    if (failed.isEmpty()) {
        m_dialogs.infoBox(tr("联机成功：%1 台仪表均已连接。").arg(m_bench->count()));
        return;
    }
    m_dialogs.infoBox(tr("已连接 %1 台仪表，%2 台未连接：").arg(answered).arg(failed.size()) + u'\n' +
                      failed.join(u'\n') + u'\n' + tr("请检查这些仪表的连接线、电源和串口。"));
}

void MainWindow::addGaugeClicked()
{
    GaugeAddDialog dialog(m_settings.gauges(), m_lister(), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return;
    QString error;
    if (!m_settings.addGauge(*dialog.chosen(), &error)) {
        m_dialogs.infoBox(tr("无法添加仪表：%1").arg(error));
        return;
    }
    m_gaugePanel->setSelected(m_bench->count() - 1);
}

void MainWindow::removeGaugeClicked(qsizetype gauge)
{
    if (gauge < 0 || gauge >= m_bench->count())
        return;
    if (!m_dialogs.confirmBox(tr("确定要从仪表列表中移除 %1 上的仪表吗？").arg(m_bench->gauge(gauge).port)))
        return;
    QString error;
    if (!m_settings.removeGauge(gauge, &error))
        m_dialogs.infoBox(tr("无法移除仪表：%1").arg(error));
}

void MainWindow::moveGaugeClicked(qsizetype from, qsizetype to)
{
    QString error;
    if (!m_settings.moveGauge(from, to, &error)) {
        m_dialogs.infoBox(tr("无法移动仪表：%1").arg(error));
        return;
    }
    m_gaugePanel->setSelected(to);
}

void MainWindow::findGaugesClicked()
{
    const QList<PortEntry> present = m_lister();
    GaugeSearchPrompts prompts(m_settings, m_dialogs, this);
    const GaugeSearch::Consent ask =
        prompts.consent(tr("在仪表列表以外的串口上查找仪表。"), tr("USB 和蓝牙串口上没有找到更多仪表。"), present);
    bool declined = false;
    QList<GaugeSearch::PassedPort> passed;
    QList<GaugeBench::Found> found;
    {
        m_gaugePanel->setCommandsEnabled(false);
        const auto done = qScopeGuard([this] { m_gaugePanel->setCommandsEnabled(true); });
        found = m_bench->findMore(
            [&](GaugeSearch::Stage stage, const QStringList &ports) {
                const bool yes = ask(stage, ports);
                declined = declined || !yes;
                return yes;
            },
            &passed);
    }
    const QStringList notes = GaugeSearchPrompts::notes(passed);
    if (found.isEmpty()) {
        // Declined: nothing was sent, and the user knows why nothing was found.
        if (!declined || !notes.isEmpty())
            m_dialogs.infoBox(declined ? notes.join(u'\n')
                                       : (QStringList{tr("没有找到其他仪表。")} + notes).join(u'\n'));
        return;
    }
    for (const GaugeBench::Found &f : std::as_const(found)) {
        if (!m_dialogs.confirmBox(tr("在 %1 上找到仪表 %2，是否加入仪表列表？").arg(f.port, f.model)))
            continue;
        QString error;
        if (!m_settings.addGauge(GaugeEntry{PortSetting::ofDeviceName(f.port), f.serialNumber}, &error))
            m_dialogs.infoBox(tr("无法添加仪表：%1").arg(error));
    }
    if (!notes.isEmpty())
        m_dialogs.infoBox(notes.join(u'\n'));
}

void MainWindow::multiLiveClicked()
{
    if (m_bench->connected().isEmpty())
        return;
    MultiLiveWindow window(m_settings, m_current, m_dialogs, *m_bench, m_icons, this);
    window.exec();
}

} // namespace yltx
