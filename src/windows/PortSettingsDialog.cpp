// 串口设定: the ports offered, the choice, and the setting saved.
#include "windows/PortSettingsDialog.h"

#include "config/AppSettings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yltx {

PortSettingsDialog::PortSettingsDialog(AppSettings &settings, QWidget *parent, PortLister lister)
    : QDialog(parent), m_settings(settings), m_lister(std::move(lister))
{
    setObjectName(QStringLiteral("fmsz"));
    setWindowTitle(tr("串口设定"));
    setModal(true);

    m_portLabel = new QLabel(tr("串口号"), this);
    m_portLabel->setObjectName(QStringLiteral("Label1"));
    m_portBox = new QComboBox(this);
    m_portBox->setObjectName(QStringLiteral("RzComboBox1"));
    m_portBox->setEditable(false);
    m_portBox->setMinimumWidth(220);
    m_portLabel->setBuddy(m_portBox);
    m_okButton = new QPushButton(tr("确定"), this);
    m_okButton->setObjectName(QStringLiteral("RzBitBtn1"));
    m_okButton->setDefault(true);
    m_cancelButton = new QPushButton(tr("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("RzBitBtn2"));

    auto *row = new QHBoxLayout;
    row->addWidget(m_portLabel);
    row->addWidget(m_portBox, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_okButton);
    buttons->addWidget(m_cancelButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &PortSettingsDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &PortSettingsDialog::cancelClicked);
    fillPorts();
}

void PortSettingsDialog::fillPorts()
{
    const PortSetting configured = m_settings.port();
    m_portBox->clear();
    // Each item's data is what 串口号 becomes: a device path or a number.
#ifndef Q_OS_WIN
    // The devices present first (USB and Bluetooth adapters before the
    // others), each with the system's description.
    for (const PortEntry &p : m_lister ? m_lister() : QList<PortEntry>{}) {
        QString text = p.name;
        if (!p.description.isEmpty())
            text += QStringLiteral("  ") + p.description;
        m_portBox->addItem(text, p.name);
    }
    // A configured device the system does not list (a pseudo-terminal, an
    // unplugged adapter) is still offered, so that OK keeps it.
    if (!configured.device.isEmpty() && m_portBox->findData(configured.device) < 0)
        m_portBox->insertItem(0, configured.device, configured.device);
#endif
    // The numbers say which device they stand for where that is not plain.
    for (int n = 1; n <= 100; ++n) {
#ifdef Q_OS_WIN
        m_portBox->addItem(QString::number(n), n);
#else
        m_portBox->addItem(QStringLiteral("%1 (%2)").arg(n).arg(PortSetting::ofNumber(n).deviceName()), n);
#endif
    }
    const int current =
        configured.device.isEmpty() ? m_portBox->findData(configured.number) : m_portBox->findData(configured.device);
    m_portBox->setCurrentIndex(current >= 0 ? current : m_portBox->findData(1));
}

void PortSettingsDialog::okClicked()
{
    const QVariant v = m_portBox->currentData();
    m_settings.writePort(v.typeId() == QMetaType::Int ? PortSetting::ofNumber(v.toInt())
                                                      : PortSetting::ofDevice(v.toString()));
    accept();
}

void PortSettingsDialog::cancelClicked()
{
    reject();
}

} // namespace yltx
