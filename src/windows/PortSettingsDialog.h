#pragma once
// The port settings dialog (串口设定).

#include "device/PortCatalog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace yltx {

class AppSettings;

// The port settings dialog "串口设定": the serial devices present first (on
// Linux, with their descriptions), then the port numbers 1 to 100 (on Linux
// with the device each stands for). OK writes 串口号 to the settings;
// cancel changes nothing.
class PortSettingsDialog : public QDialog
{
    Q_OBJECT
public:
    // lister gives the devices present (the system's; tests give their own).
    explicit PortSettingsDialog(AppSettings &settings, QWidget *parent = nullptr,
                                PortLister lister = systemPortLister());

    // Fills the list and shows the configured port as current.
    void fillPorts();
    // 确定: saves the port chosen and closes the dialog with OK.
    void okClicked();
    // 取消: closes the dialog, nothing saved.
    void cancelClicked();

    QLabel *portLabel() const { return m_portLabel; }
    QComboBox *portBox() const { return m_portBox; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

private:
    QLabel *m_portLabel = nullptr;
    QComboBox *m_portBox = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    AppSettings &m_settings;
    PortLister m_lister;
};

} // namespace yltx
