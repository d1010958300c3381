#pragma once

#include <QProcess>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace filvano::test {

// A program a test starts ends with the test process, whatever way that goes: a crash or an
// abort skips the fixture's teardown, and a service left running would hold its port and state.
inline void endWithTheTest(QProcess &process)
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have died between the fork and the line above.
        if (::getppid() != test)
            ::_exit(1);
    });
}

} // namespace filvano::test
