// StopSignals on Windows: the signal handler notes Ctrl-C or Ctrl-Break; a timer reports it.
#include "cli/StopSignals.h"

#include <QTimer>

#include <atomic>
#include <csignal>

namespace yltx::cli {

namespace {
// The handler only notes the signal; a timer of the event loop reports it.
std::atomic<int> g_signal{0};

void onSignal(int sig)
{
    g_signal = sig;
    std::signal(sig, onSignal); // the C runtime resets it
}
} // namespace

struct StopSignals::Platform
{
    QTimer poll;
    void (*oldInt)(int) = nullptr;
    void (*oldBreak)(int) = nullptr;
};

StopSignals::StopSignals(QObject *parent) : QObject(parent), m_platform(std::make_unique<Platform>())
{
    g_signal = 0;
    m_platform->oldInt = std::signal(SIGINT, onSignal);
    m_platform->oldBreak = std::signal(SIGBREAK, onSignal);
    m_platform->poll.setInterval(100);
    connect(&m_platform->poll, &QTimer::timeout, this, [this] {
        const int sig = g_signal.exchange(0);
        if (sig != 0)
            Q_EMIT stopRequested(sig == SIGINT ? QStringLiteral("Ctrl-C") : QStringLiteral("Ctrl-Break"));
    });
    m_platform->poll.start();
}

StopSignals::~StopSignals()
{
    std::signal(SIGINT, m_platform->oldInt);
    std::signal(SIGBREAK, m_platform->oldBreak);
}

} // namespace yltx::cli
