#pragma once
// Getting a lost gauge back: the same device opened again until the same
// gauge answers.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include "device/DeviceLink.h"
#include "device/PortCatalog.h"

#include <memory>

namespace yltx {

// Keeps a session with its gauge through a cable that drops: when the port
// is lost (or the reader says the gauge stopped answering), it opens the same
// device again every kRetryMs and asks the gauge who it is and its range.
// The same model code with the same range resumes the session; another model,
// or the same model with another range (another gauge of the kind), ends it.
// A USB adapter that comes back under another device name is found again by
// its serial number.
// Readings are never invented: the caller marks the gap between
// connectionLost and reconnected. Event-driven: it never waits.
class Reconnector : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;

    explicit Reconnector(DeviceLink &link, QObject *parent = nullptr);
    ~Reconnector() override;

    void setRetryMs(int ms) { m_retryMs = ms; }
    // How long each request of an attempt waits for its reply.
    void setDeadlineMs(int ms) { m_deadlineMs = ms; }
    // Where present devices are listed (the system by default).
    void setPortLister(PortLister lister) { m_lister = std::move(lister); }
    const PortLister &portLister() const { return m_lister; }

    // Watches the session on portName (a device path or a port name) with
    // the gauge modelCode and the range the link last heard from it (none
    // yet: the range is not compared); serialNumber is the USB adapter's, if
    // known.
    void watch(const QString &portName, const QString &modelCode, const QString &serialNumber = {});
    void stop();
    bool isWatching() const { return m_watching; }
    bool isReconnecting() const { return m_reconnecting; }
    // The port the session is on now (another name after a renamed adapter).
    QString portName() const { return m_port; }

    // The reader's word: the gauge no longer answers on an open port.
    void gaugeSilent();

Q_SIGNALS:
    // The gap begins.
    void connectionLost(const QString &reason);
    // One attempt to get the gauge back.
    void retrying(int attempt);
    // The same gauge answers again; the gap lasted gapMs.
    void reconnected(qint64 gapMs);
    // Another gauge answers on the port: the session must end. range is
    // empty when the model differs; otherwise the model is the same and the
    // range ("low～high", as the gauge gave it) is not the one watched.
    void otherGauge(const QString &modelCode, const QString &range);

public:
    // The range of the gauge watched, "low～high" (empty when not known).
    QString watchedRange() const;

private:
    void lose(const QString &reason);
    void attempt();
    void onIdentified(DeviceLink::Answer answer);
    void onRange(DeviceLink::Answer answer);
    void retryLater();

    DeviceLink &m_link;
    PortLister m_lister;
    int m_retryMs = kRetryMs;
    int m_deadlineMs = DeviceLink::kReplyDeadlineMs;
    bool m_watching = false;
    bool m_reconnecting = false;
    QString m_port;
    QString m_model;
    QString m_rangeLow;
    QString m_rangeHigh;
    QString m_serial;
    int m_attempts = 0;
    QTimer m_retry;
    std::unique_ptr<LinkRequest> m_request;
    QElapsedTimer m_gap;
};

} // namespace yltx
