// A child process ended with its parent (POSIX; on Linux by the kernel's
// parent-death signal, so a killed program leaves no simulator behind).
#include "app/DemoGauge.h"

#include <csignal>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace yltx {

void endWithThisProcess(QProcess &child)
{
#ifdef Q_OS_LINUX
    const pid_t parent = ::getpid();
    child.setChildProcessModifier([parent] {
        // In the child, before it becomes the simulator: SIGTERM when this
        // parent goes; a parent already gone meanwhile ends it at once.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
#else
    // Without a parent-death signal the simulator ends with its program's
    // normal end (DemoGauge's destructor).
    Q_UNUSED(child);
#endif
}

} // namespace yltx
