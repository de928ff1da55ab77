// The user's say in a search for the gauge on other ports.
#include "app/GaugeSearchPrompts.h"

#include "config/AppSettings.h"
#include "device/Connection.h"
#include "ui/AppDialogs.h"

#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace yltx {

GaugeSearchPrompts::GaugeSearchPrompts(AppSettings &settings, AppDialogs &dialogs, QWidget *window)
    : m_settings(settings), m_dialogs(dialogs), m_window(window)
{
}

QString GaugeSearchPrompts::portListText(const QStringList &ports, const QList<PortEntry> &present)
{
    QStringList lines;
    for (const QString &name : ports) {
        QString line = QStringLiteral("  ") + name;
        for (const PortEntry &e : present) {
            if (e.name != name)
                continue;
            const QString kind = e.usb ? tr("USB 适配器") : e.bluetooth ? tr("蓝牙") : tr("电脑自带串口");
            line += e.description.isEmpty() ? tr("（%1）").arg(kind) : tr("（%1：%2）").arg(kind, e.description);
            break;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

QStringList GaugeSearchPrompts::notes(const QList<GaugeSearch::PassedPort> &passed)
{
    QStringList out;
    for (const GaugeSearch::PassedPort &p : passed) {
        if (p.why == GaugeFinder::PassedOver::NotOpened)
            out << tr("%1 无法打开（不存在或正被其他程序使用），未向其发送任何内容").arg(p.port);
        else if (p.why == GaugeFinder::PassedOver::EchoOnly)
            out << Connection::echoOnlyText(p.port);
    }
    return out;
}

bool GaugeSearchPrompts::askToSearch(const QString &text, const QString &searchButton)
{
    QMessageBox box(QMessageBox::Question, tr("注意"), text, QMessageBox::NoButton, m_window);
    box.setObjectName(QStringLiteral("findGaugeQuestion"));
    QPushButton *search = box.addButton(searchButton, QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(tr("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(search);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == search;
}

GaugeSearch::Consent GaugeSearchPrompts::consent(const QString &lead, const QString &noneOnAdapters,
                                                 const QList<PortEntry> &present)
{
    auto adaptersSearched = std::make_shared<bool>(false);
    return [this, lead, noneOnAdapters, present, adaptersSearched](GaugeSearch::Stage stage, const QStringList &ports) {
        if (stage == GaugeSearch::Stage::Adapters) {
            *adaptersSearched =
                askToSearch(lead + u'\n' + u'\n' + tr("可以在其他串口上查找仪表，将向以下串口发送询问：") + u'\n' +
                                portListText(ports, present),
                            tr("在其他串口上查找仪表"));
            return *adaptersSearched;
        }
        const QString first = *adaptersSearched ? noneOnAdapters : lead;
        return askToSearch(first + u'\n' + u'\n' + tr("是否也在电脑自带的串口上查找？将向以下串口发送询问：") + u'\n' +
                               portListText(ports, present),
                           tr("查找电脑自带的串口"));
    };
}

GaugeSearchPrompts::Result GaugeSearchPrompts::offer(const QString &reason, const QList<PortEntry> &present)
{
    const QString configured = m_settings.port().deviceName();
    if (planPortSearch(present, configured, m_settings.portSerial()).isEmpty())
        return Result::NothingToOffer;

    GaugeSearch search;
    QObject::connect(&search, &GaugeSearch::searching, [this] { m_dialogs.showWait(); });
    QObject::connect(&search, &GaugeSearch::searched, [this] { m_dialogs.hideWait(); });
    search.setConsent(consent(reason, tr("USB 和蓝牙串口上都没有找到仪表。"), present));
    const GaugeSearch::Outcome outcome = search.run(present, configured, m_settings.portSerial());
    const QStringList passed = notes(outcome.passedOver);

    if (outcome.declined == GaugeSearch::Stage::Adapters)
        return Result::Told; // the user has been told why; nothing was sent
    if (outcome.declined == GaugeSearch::Stage::BuiltIn) {
        if (!passed.isEmpty())
            m_dialogs.infoBox(passed.join(u'\n'));
        return Result::Told;
    }
    if (!outcome.found()) {
        if (!outcome.searchedOthers && passed.isEmpty())
            return Result::NothingToOffer; // only the remembered adapter was asked
        QString text = outcome.searchedOthers ? tr("其他串口上也没有找到仪表。") : reason;
        if (!passed.isEmpty())
            text += u'\n' + passed.join(u'\n');
        m_dialogs.infoBox(text);
        return Result::Told;
    }

    const bool sameAdapter = !outcome.serialNumber.isEmpty() && outcome.serialNumber == m_settings.portSerial();
    if (!sameAdapter &&
        !m_dialogs.confirmBox(tr("在 %1 上找到仪表 %2，是否使用此端口？").arg(outcome.port, outcome.model)))
        return Result::Told; // the user has been told of the gauge; no second box
    const PortSetting port = PortSetting::ofDevice(outcome.port);
    if (!m_settings.writePort(port, outcome.serialNumber)) {
        m_dialogs.infoBox(tr("无法保存串口设置，本次仍使用 %1。").arg(outcome.port));
        m_settings.usePortForThisRun(port);
    }
    return Result::UsePort;
}

} // namespace yltx
