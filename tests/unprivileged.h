#pragma once
// For tests about files that cannot be written: permission bits do not stop
// root, so a test program started as root runs itself again as the
// unprivileged user nobody (65534) through setpriv.

#include <QByteArray>

#include <climits>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace yltx::test {

inline constexpr const char *kUnprivilegedMark = "YLTX_TEST_REEXEC_UNPRIVILEGED";

// Called first in main. As root, replaces this process with itself run as
// nobody, with the same arguments and environment; returns only when that is
// not possible (no setpriv) or not needed (not root).
inline void reexecUnprivileged(char **argv)
{
    if (::geteuid() != 0 || std::getenv(kUnprivilegedMark))
        return;
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return;
    self[n] = '\0';
    ::setenv(kUnprivilegedMark, "1", 1);
    std::vector<char *> args{const_cast<char *>("setpriv"),
                             const_cast<char *>("--reuid=65534"),
                             const_cast<char *>("--regid=65534"),
                             const_cast<char *>("--clear-groups"),
                             const_cast<char *>("--"),
                             self};
    for (char **a = argv + 1; *a; ++a)
        args.push_back(*a);
    args.push_back(nullptr);
    ::execv("/usr/bin/setpriv", args.data());
    ::unsetenv(kUnprivilegedMark); // setpriv is missing: stay as we are
}

// Whether permission bits apply to this process (the tests skip otherwise).
inline bool bitsApply()
{
    return ::geteuid() != 0;
}

} // namespace yltx::test
