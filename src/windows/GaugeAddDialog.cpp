// 添加仪表: a port for one more gauge of the list.
#include "windows/GaugeAddDialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace yltx {

GaugeAddDialog::GaugeAddDialog(const QList<GaugeEntry> &listed, const QList<PortEntry> &present, QWidget *parent)
    : QDialog(parent), m_listed(listed), m_present(present)
{
    setObjectName(QStringLiteral("gaugeAddDialog"));
    setWindowTitle(tr("添加仪表"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("仪表所在的串口（可选择，也可输入端口号或设备路径）："), this));
    m_portBox = new QComboBox(this);
    m_portBox->setObjectName(QStringLiteral("gaugePortBox"));
    m_portBox->setEditable(true);
    m_portBox->setInsertPolicy(QComboBox::NoInsert);
    for (const PortEntry &e : present) {
        if (GaugeList::indexOf(listed, PortSetting::ofDeviceName(e.name)) >= 0)
            continue;
        m_portBox->addItem(e.name);
        const int i = m_portBox->count() - 1;
        m_portBox->setItemData(i, e.description.isEmpty() ? e.name : e.description, Qt::ToolTipRole);
    }
    m_portBox->setMinimumContentsLength(28);
    layout->addWidget(m_portBox);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("gaugeAddProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #B00000;"));
    m_problem->hide();
    layout->addWidget(m_problem);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(tr("确定"), this);
    m_ok->setObjectName(QStringLiteral("gaugeAddOk"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("gaugeAddCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &GaugeAddDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void GaugeAddDialog::okClicked()
{
    const QString text = m_portBox->currentText().trimmed();
    const std::optional<PortSetting> port = PortSetting::ofTyped(text);
    if (!port) {
        m_problem->setText(tr("“%1”不是串口：请输入端口号（如 1）或设备路径（如 /dev/ttyUSB1）。").arg(text));
        m_problem->show();
        return;
    }
    if (GaugeList::indexOf(m_listed, *port) >= 0) {
        m_problem->setText(tr("%1 上的仪表已在列表中。").arg(port->deviceName()));
        m_problem->show();
        return;
    }
    GaugeEntry entry{*port, {}};
    for (const PortEntry &e : std::as_const(m_present)) {
        if (e.name == port->deviceName() || (!e.stableName.isEmpty() && e.stableName == port->deviceName()))
            entry.serial = e.serialNumber;
    }
    m_chosen = entry;
    accept();
}

} // namespace yltx
