#pragma once
// For tests about an archive's write lock held elsewhere: whether a thread of
// this test is waiting for that lock right now, so that the holder lets it go
// only once the waiting has begun. A file's connection waits in SQLite's busy
// handler, which sleeps between its tries; nothing else these threads do
// sleeps. The kernel names the system call a thread is in (Linux).

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <sys/syscall.h>
#include <unistd.h>

namespace yltx::test {

// The calling thread's id, as /proc/self/task names it.
inline long threadId()
{
    return long(::gettid());
}

// Whether thread tid of this process is asleep in a timed sleep just now.
inline bool sleepsNow(long tid)
{
    if (tid <= 0)
        return false;
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // "230 0x0 ..." while in a system call, "running" otherwise.
    bool number = false;
    const long call = f.readAll().split(' ').value(0).trimmed().toLong(&number);
#ifdef SYS_nanosleep
    if (number && call == SYS_nanosleep)
        return true;
#endif
    return number && call == SYS_clock_nanosleep;
}

// Waits, without the event loop (for a thread of its own), until waiting()
// holds or deadlineMs have passed; whether it held.
template <typename Waiting> bool waitUntil(Waiting &&waiting, int deadlineMs = 30000)
{
    const QDeadlineTimer deadline(deadlineMs);
    while (!waiting()) {
        if (deadline.hasExpired())
            return false;
        QThread::yieldCurrentThread();
    }
    return true;
}

} // namespace yltx::test
