#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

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

// The environment for running one case of this test program again as a child: without the
// shard of the parent's run, which would leave the child's filter nothing to run.
inline QProcessEnvironment childTestEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

} // namespace filvano::test
