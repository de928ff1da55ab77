#include "windows/Tfmsz.h"

#include "device/Protocol.h"
#include "ui/Tdm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace yltx {

Tfmsz::Tfmsz(Tdm &dm, QWidget *parent, PortLister lister) : QDialog(parent), m_dm(dm), m_lister(std::move(lister))
{
    setObjectName(QStringLiteral("fmsz"));
    setWindowTitle(tr("串口设定"));
    setModal(true);

    Label1 = new QLabel(tr("串口号"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    RzComboBox1 = new QComboBox(this);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(false);
    RzComboBox1->setMinimumWidth(220);
    Label1->setBuddy(RzComboBox1);
    RzBitBtn1 = new QPushButton(tr("确定"), this);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setDefault(true);
    RzBitBtn2 = new QPushButton(tr("取消"), this);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));

    auto *row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(RzComboBox1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(RzBitBtn1);
    buttons->addWidget(RzBitBtn2);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(RzBitBtn1, &QPushButton::clicked, this, &Tfmsz::RzBitBtn1Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &Tfmsz::RzBitBtn2Click);
    FormShow();
}

void Tfmsz::FormShow()
{
    RzComboBox1->clear();
    // Each item's data is what 串口号 becomes: a device path or a number.
#ifndef Q_OS_WIN
    // The devices present first (USB and Bluetooth adapters before the
    // others), each with the system's description.
    for (const PortEntry &p : m_lister ? m_lister() : QList<PortEntry>{}) {
        QString text = p.name;
        if (!p.description.isEmpty())
            text += QStringLiteral("  ") + p.description;
        RzComboBox1->addItem(text, p.name);
    }
    // A configured device the system does not list (a pseudo-terminal, an
    // unplugged adapter) is still offered, so that OK keeps it.
    if (!m_dm.port_path.isEmpty() && RzComboBox1->findData(m_dm.port_path) < 0)
        RzComboBox1->insertItem(0, m_dm.port_path, m_dm.port_path);
#endif
    // The numbers say which device they stand for where that is not plain.
    for (int n = 1; n <= 100; ++n) {
#ifdef Q_OS_WIN
        RzComboBox1->addItem(QString::number(n), n);
#else
        RzComboBox1->addItem(QStringLiteral("%1 (%2)").arg(n).arg(protocol::portName(n, {})), n);
#endif
    }
    const int current =
        m_dm.port_path.isEmpty() ? RzComboBox1->findData(m_dm.port_no) : RzComboBox1->findData(m_dm.port_path);
    RzComboBox1->setCurrentIndex(current >= 0 ? current : RzComboBox1->findData(1));
}

void Tfmsz::RzBitBtn1Click()
{
    const QVariant v = RzComboBox1->currentData();
    if (v.typeId() == QMetaType::Int)
        m_dm.writePort(v.toInt());
    else
        m_dm.writePort(m_dm.port_no, v.toString());
    accept();
}

void Tfmsz::RzBitBtn2Click()
{
    reject();
}

} // namespace yltx
