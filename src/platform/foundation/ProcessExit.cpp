/*
 * Ends the program normally once the worker pool is idle, or abruptly when tasks outlast the
 * grace.
 */
#include "platform/foundation/ProcessExit.h"

#include "platform/foundation/WorkerPool.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

int finishProcess(int exitCode, std::chrono::milliseconds grace, const std::function<void()> &beforeQuickExit)
{
    if (WorkerPool::waitForAllTasks(grace)) {
        WorkerPool::endIdleThreads();
        return exitCode;
    }
    if (beforeQuickExit)
        beforeQuickExit();
    // _Exit may skip flushing stdio, so it happens here.
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

} // namespace platform
