#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <functional>

namespace filvano::test {

// Runs the event loop until the condition holds. A web page loads in the engine's own processes,
// beyond the controlled clock; the deadline only keeps a broken engine from hanging the run.
inline bool waitForWebEngine(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

} // namespace filvano::test
