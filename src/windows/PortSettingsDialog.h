#pragma once
// 串口设定: the port the gauge is on, picked from the serial devices present
// or typed as any device path or port number.

#include "config/PortSetting.h"
#include "device/PortCatalog.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QPushButton;
class QStandardItemModel;

namespace yltx {

class AppSettings;

// The port settings dialog "串口设定": an editable list of the serial devices
// present, each once with its description (USB adapters by their stable
// names, then Bluetooth, then the computer's own ports with their numbers),
// and room to type any device path (a pseudo-terminal, a symbolic link) or
// port number. OK tries what was chosen as a connection would open it
// (nothing is sent), tells in the dialog why it cannot be used, and only
// then writes 串口号 (a number for the computer's own ports, a path
// otherwise); cancel changes nothing.
class PortSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // lister gives the devices present (the system's; tests give their own).
    explicit PortSettingsDialog(AppSettings &settings, QWidget *parent = nullptr,
                                PortLister lister = systemPortLister());

    // The device the program has open now (the gauge connected there): it
    // works, and is not opened a second time to try it.
    void setPortInUse(const QString &device) { m_portInUse = device; }

    // Fills the list and shows the configured port as current.
    void fillPorts();
    // 确定: saves the port chosen and closes the dialog with OK; a port
    // that cannot be used is told and the dialog stays.
    void okClicked();
    // 取消: closes the dialog, nothing saved.
    void cancelClicked();

    // The setting the box's text stands for; nothing when it names no port.
    std::optional<PortSetting> chosenPort() const;

    QLabel *portLabel() const { return m_portLabel; }
    QComboBox *portBox() const { return m_portBox; }
    // Why the port chosen cannot be used, with what to do (hidden while empty).
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // The list's columns: the device, as typed into the box; its description.
    enum Column
    {
        ColDevice,
        ColDescription
    };

private:
    void addPort(int row, const QString &device, const QString &description, const PortSetting &setting);
    void showProblem(const QString &text);

    QLabel *m_portLabel = nullptr;
    QComboBox *m_portBox = nullptr;
    QStandardItemModel *m_ports = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    AppSettings &m_settings;
    PortLister m_lister;
    QString m_portInUse;
};

} // namespace yltx
