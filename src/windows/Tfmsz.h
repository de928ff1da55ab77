#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace yltx {

class Tdm;

// The port settings dialog "基本设置": the serial devices present (on Linux,
// with their descriptions) and the port numbers 1 to 100. OK writes 串口号
// through the data module; cancel changes nothing.
class Tfmsz : public QDialog
{
    Q_OBJECT
public:
    explicit Tfmsz(Tdm &dm, QWidget *parent = nullptr);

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
};

} // namespace yltx
