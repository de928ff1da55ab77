#pragma once

#include "device/PortCatalog.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace yltx {

class Tdm;

// The port settings dialog "串口设定": the serial devices present first (on
// Linux, with their descriptions), then the port numbers 1 to 100 (on Linux
// with the device each stands for). OK writes 串口号 through the data
// module; cancel changes nothing.
class Tfmsz : public QDialog
{
    Q_OBJECT
public:
    // lister gives the devices present (the system's; tests give their own).
    explicit Tfmsz(Tdm &dm, QWidget *parent = nullptr, PortLister lister = systemPortLister());

    // Fills the list and shows the configured port as current.
    void FormShow();
    void RzBitBtn1Click(); // 确定
    void RzBitBtn2Click(); // 取消

    QLabel *Label1 = nullptr;
    QComboBox *RzComboBox1 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;

private:
    Tdm &m_dm;
    PortLister m_lister;
};

} // namespace yltx
