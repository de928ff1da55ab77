#pragma once
// Ctrl-C and SIGTERM as a signal of the event loop, for yltx-cli log.

#include <QObject>
#include <QString>

#include <memory>

namespace yltx::cli {

// The user's stop for a command that runs until told: Ctrl-C and SIGTERM
// (Ctrl-C and Ctrl-Break on Windows) arrive as stopRequested from the event
// loop, never inside a signal handler. The previous handling returns when the
// object goes. One at a time.
class StopSignals : public QObject
{
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    // how: "Ctrl-C" or "SIGTERM" (or "Ctrl-Break").
    void stopRequested(const QString &how);

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};

} // namespace yltx::cli
