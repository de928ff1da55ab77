#pragma once
// The byte channel to the gauge, as the link uses it.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace yltx {

// A byte channel to the gauge: the serial port in the program, an in-process
// pair (LoopbackTransport) in tests. Bytes from the gauge arrive through the
// event loop, never inside a call of the host's.
class Transport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~Transport() override;

    // Opens the named port with the gauge's line settings (9600 baud, 8N1, no
    // flow control) and empty buffers. On failure returns false with the
    // system's reason in error; the port is then closed.
    virtual bool open(const QString &name, QString *error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // Writes all of bytes; false when the port is not open or refuses them.
    virtual bool write(const QByteArray &bytes) = 0;

Q_SIGNALS:
    void bytesArrived(const QByteArray &bytes);
    // The open port failed (device unplugged, link dropped, other end gone);
    // it has been closed. Emitted once per loss, from the event loop.
    void lost(const QString &reason);
};

} // namespace yltx
