// The simulated gauge's control channel on a POSIX named pipe (see
// ControlPipe.h), and the removal of the pipes this process made when a
// signal ends it.
#include "sim/ControlPipe.h"

#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace yltx::sim {

namespace {

constexpr qsizetype kLongestLine = 65536;

// The pipes this process made, for a signal handler to remove: each slot is
// filled before it is marked used, and unmarked before it is reused.
struct MadePipe
{
    char path[4096];
    volatile sig_atomic_t used;
};
std::array<MadePipe, 8> g_made{};

int rememberMade(const QByteArray &path)
{
    if (path.size() >= qsizetype(sizeof g_made[0].path))
        return -1;
    for (int i = 0; i < int(g_made.size()); ++i) {
        if (!g_made[size_t(i)].used) {
            std::memcpy(g_made[size_t(i)].path, path.constData(), size_t(path.size()) + 1);
            g_made[size_t(i)].used = 1;
            return i;
        }
    }
    return -1;
}

extern "C" void removeMadeAndEnd(int sig)
{
    for (MadePipe &m : g_made) {
        if (m.used)
            ::unlink(m.path);
    }
    // The handler was reset to the default: the signal ends the process as
    // it would have, once this returns.
    ::raise(sig);
}

QString systemError(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

struct ControlPipe::Ends
{
    int read = -1;
    int write = -1; // ours, so that the pipe never reaches its end between writers
    int slot = -1;  // in g_made, when this made the pipe
    std::unique_ptr<QSocketNotifier> notifier;
};

ControlPipe::ControlPipe(QObject *parent) : QObject(parent) {}

ControlPipe::~ControlPipe()
{
    close();
}

bool ControlPipe::open(const QString &path, QString *error)
{
    close();
    const QByteArray name = QFile::encodeName(path);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        close();
        return false;
    };
    auto ends = std::make_unique<Ends>();
    struct stat st
    {
    };
    if (::lstat(name.constData(), &st) == 0) {
        if (!S_ISFIFO(st.st_mode))
            return fail(QStringLiteral("%1 is there and is not a named pipe: remove it or name another control "
                                       "path")
                            .arg(path));
    } else if (errno != ENOENT || ::mkfifo(name.constData(), 0600) != 0) {
        return fail(systemError(QStringLiteral("cannot make the control pipe %1").arg(path)));
    } else {
        m_made = true;
        ends->slot = rememberMade(name);
    }
    m_path = path;
    m_ends = std::move(ends);
    m_ends->read = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_ends->read < 0)
        return fail(systemError(QStringLiteral("cannot open the control pipe %1").arg(path)));
    m_ends->write = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_ends->write < 0)
        return fail(systemError(QStringLiteral("cannot open the control pipe %1").arg(path)));
    m_ends->notifier = std::make_unique<QSocketNotifier>(m_ends->read, QSocketNotifier::Read);
    connect(m_ends->notifier.get(), &QSocketNotifier::activated, this, &ControlPipe::readAvailable);
    return true;
}

void ControlPipe::close()
{
    if (m_ends) {
        m_ends->notifier.reset();
        if (m_ends->read >= 0)
            ::close(m_ends->read);
        if (m_ends->write >= 0)
            ::close(m_ends->write);
        if (m_ends->slot >= 0)
            g_made[size_t(m_ends->slot)].used = 0;
        m_ends.reset();
    }
    if (m_made)
        ::unlink(QFile::encodeName(m_path).constData());
    m_made = false;
    m_partial.clear();
}

void ControlPipe::removeOnTermination()
{
    struct sigaction sa
    {
    };
    sa.sa_handler = removeMadeAndEnd;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void ControlPipe::readAvailable()
{
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(m_ends->read, buf, sizeof buf);
        if (n <= 0)
            break;
        m_partial.append(buf, n);
    }
    qsizetype nl;
    while ((nl = m_partial.indexOf('\n')) >= 0) {
        QByteArray line = m_partial.left(nl);
        m_partial.remove(0, nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        Q_EMIT lineReceived(line);
    }
    if (m_partial.size() > kLongestLine) {
        m_partial.clear();
        Q_EMIT lineTooLong();
    }
}

} // namespace yltx::sim
