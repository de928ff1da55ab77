// 串口设定: the serial devices present in an editable list, what was chosen
// or typed tried before it is kept as 串口号.
#include "windows/PortSettingsDialog.h"

#include "config/AppSettings.h"
#include "device/PortCheck.h"
#include "device/PortProblem.h"
#include "ui/FitToText.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace yltx {

namespace {

// One setting, however it is written: /dev/ttyS0 and 1 are the same port.
bool samePort(const PortSetting &a, const PortSetting &b)
{
    return PortSetting::ofDeviceName(a.deviceName()) == PortSetting::ofDeviceName(b.deviceName());
}

// Two names of one device: the same name, or links that lead to one device.
bool sameDevice(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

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
    // The list shows each device with its description; the box holds the
    // device alone, and takes any other path or number typed into it.
    m_ports = new QStandardItemModel(0, 2, this);
    m_portBox->setModel(m_ports);
    auto *view = new QTreeView(m_portBox);
    view->setObjectName(QStringLiteral("portList"));
    view->setHeaderHidden(true);
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setAllColumnsShowFocus(true);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_portBox->setView(view);
    m_portBox->setModelColumn(ColDevice);
    m_portBox->setEditable(true);
    m_portBox->setInsertPolicy(QComboBox::NoInsert);
    // A path is typed whole; completing it from the list would change it.
    m_portBox->setCompleter(nullptr);
    // Wide enough for an adapter's stable name (usb-FTDI_FT232R_USB_UART_…-if00-port0).
    m_portBox->setMinimumWidth(440);
    m_portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portLabel->setBuddy(m_portBox);

#ifdef Q_OS_WIN
    auto *hint = new QLabel(tr("从列表中选择串口，或输入端口名或端口号：\nCOM3，或 3"), this);
#else
    // The examples on a line of their own: a path is never broken in two.
    auto *hint = new QLabel(tr("从列表中选择串口，或输入设备的路径或端口号：\n"
                               "/dev/ttyUSB0、/dev/pts/2；端口号 1 即 /dev/ttyS0"),
                            this);
#endif
    hint->setObjectName(QStringLiteral("portHint"));
    hint->setWordWrap(true);
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("portProblem"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #B00000;"));
    m_problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problem->hide();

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
    layout->addWidget(hint);
    layout->addWidget(m_problem);
    layout->addLayout(buttons);

    connect(m_okButton, &QPushButton::clicked, this, &PortSettingsDialog::okClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &PortSettingsDialog::cancelClicked);
    // A reason belongs to what it was about: a new choice clears it.
    connect(m_portBox, &QComboBox::editTextChanged, this, [this] { showProblem({}); });
    fillPorts();
}

void PortSettingsDialog::addPort(int row, const QString &device, const QString &description, const PortSetting &setting)
{
    auto *name = new QStandardItem(device);
    // What 串口号 becomes: a number for the computer's own ports, else the path.
    name->setData(setting.device.isEmpty() ? QVariant(setting.number) : QVariant(setting.device), Qt::UserRole);
    name->setToolTip(device);
    auto *about = new QStandardItem(description);
    about->setToolTip(description);
    m_ports->insertRow(row, {name, about});
}

void PortSettingsDialog::fillPorts()
{
    const PortSetting configured = m_settings.port();
    m_ports->removeRows(0, m_ports->rowCount());
    int current = -1;
    int row = 0;
    for (const PortEntry &p : m_lister ? m_lister() : QList<PortEntry>{}) {
        const QString device = shownName(p);
        const PortSetting setting = PortSetting::ofDeviceName(device);
        QStringList about;
        if (!p.description.isEmpty())
            about << p.description;
        if (setting.device.isEmpty())
            about << tr("串口号 %1").arg(setting.number);
        if (current < 0 && samePort(setting, configured))
            current = row;
        addPort(row++, device, about.join(QStringLiteral("，")), setting);
    }
    // A configured port the system does not list (a pseudo-terminal, an
    // unplugged adapter) comes first, so that OK keeps it.
    if (current < 0) {
        QString about = m_settings.portIsForThisRun() ? tr("只在这次运行中使用") : tr("当前设定");
        if (configured.device.isEmpty())
            about = tr("%1，串口号 %2").arg(about).arg(configured.number);
        addPort(0, configured.deviceName(), about, configured);
        current = 0;
    }
    m_portBox->setCurrentIndex(current);
    auto *view = static_cast<QTreeView *>(m_portBox->view());
    view->resizeColumnToContents(ColDevice);
    view->setColumnWidth(ColDevice, view->columnWidth(ColDevice) + 2 * fontMetrics().averageCharWidth());
    view->resizeColumnToContents(ColDescription);
    // The list as wide as its rows, the descriptions included.
    view->setMinimumWidth(view->columnWidth(ColDevice) + view->columnWidth(ColDescription) + 24);
    showProblem({});
}

std::optional<PortSetting> PortSettingsDialog::chosenPort() const
{
    const QString text = m_portBox->currentText().trimmed();
    const int row = m_portBox->currentIndex();
    // A row of the list stands for its setting (the number of a computer's
    // own port); anything typed is read as 串口号 would be.
    if (row >= 0 && m_portBox->itemText(row) == text) {
        const QVariant v = m_portBox->itemData(row);
        return v.typeId() == QMetaType::Int ? PortSetting::ofNumber(v.toInt()) : PortSetting::ofDevice(v.toString());
    }
    return PortSetting::ofTyped(text);
}

void PortSettingsDialog::okClicked()
{
    const QString text = m_portBox->currentText().trimmed();
    const std::optional<PortSetting> port = chosenPort();
    if (!port) {
        showProblem(text.isEmpty() ? tr("请从列表中选择串口，或输入设备的路径或端口号。")
                                   : tr("“%1”既不是端口号，也不是设备的路径。请从列表中选择串口，"
                                        "或输入设备的路径（如 /dev/ttyUSB0）或端口号（如 1）。")
                                         .arg(text));
        return;
    }
    // The port of this run only (a demo's simulated gauge) stays out of the file.
    if (m_settings.portIsForThisRun() && samePort(*port, m_settings.port())) {
        accept();
        return;
    }
    const QString device = port->deviceName();
    if (!sameDevice(device, m_portInUse)) {
        const PortCheck check = checkPort(device);
        if (!check.opens) {
            showProblem(portProblemText(device, check.reason));
            return;
        }
    }
    if (!m_settings.writePort(*port)) {
        showProblem(tr("配置文件 %1 不能写入，串口号没有保存。").arg(QDir::toNativeSeparators(m_settings.fileName())));
        return;
    }
    accept();
}

void PortSettingsDialog::cancelClicked()
{
    reject();
}

void PortSettingsDialog::showProblem(const QString &text)
{
    m_problem->setText(text);
    m_problem->setVisible(!text.isEmpty());
    if (!text.isEmpty())
        growToFitText(this);
}

} // namespace yltx
