// StopSignals on POSIX: the signal handlers write into a pipe the event loop watches.
#include "cli/StopSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

namespace yltx::cli {

namespace {
// The handler only writes the signal's number into a pipe that the event
// loop watches.
int g_pipe[2] = {-1, -1};

// May use only async-signal-safe calls, such as write(); emitting a Qt signal here could deadlock
// or corrupt state.
void onSignal(int sig)
{
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}
} // namespace

struct StopSignals::Platform
{
    std::unique_ptr<QSocketNotifier> notifier;
    struct sigaction oldInt = {};
    struct sigaction oldTerm = {};
};

StopSignals::StopSignals(QObject *parent) : QObject(parent), m_platform(std::make_unique<Platform>())
{
    if (::pipe(g_pipe) != 0)
        return;
    m_platform->notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
    connect(m_platform->notifier.get(), &QSocketNotifier::activated, this, [this] {
        char c = 0;
        if (::read(g_pipe[0], &c, 1) == 1)
            Q_EMIT stopRequested(int(c) == SIGINT ? QStringLiteral("Ctrl-C") : QStringLiteral("SIGTERM"));
    });
    struct sigaction sa = {};
    sa.sa_handler = &onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, &m_platform->oldInt);
    ::sigaction(SIGTERM, &sa, &m_platform->oldTerm);
}

StopSignals::~StopSignals()
{
    // No notifier means the pipe failed and no handler was installed.
    if (!m_platform->notifier)
        return;
    ::sigaction(SIGINT, &m_platform->oldInt, nullptr);
    ::sigaction(SIGTERM, &m_platform->oldTerm, nullptr);
    // Goes after the old handlers are back and before the descriptors it watches are closed.
    m_platform->notifier.reset();
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

} // namespace yltx::cli
