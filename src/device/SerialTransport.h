#pragma once
// The byte channel to a gauge on a serial port.

#include "device/Transport.h"

class QSerialPort;

namespace yltx {

// The gauge on a serial port (QSerialPort): a COM port, a USB or Bluetooth
// serial adapter, or a pseudo-terminal.
class SerialTransport : public Transport
{
    Q_OBJECT
public:
    explicit SerialTransport(QObject *parent = nullptr);
    ~SerialTransport() override;

    bool open(const QString &name, QString *error) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray &bytes) override;

private:
    void onError(int error);

    QSerialPort *m_port = nullptr;
    bool m_lossPending = false;
};

} // namespace yltx
