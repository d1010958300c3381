#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QImage>
#include <QWidget>
#include <functional>

namespace filvano::test {

// Runs the event loop until the condition holds. A web page loads in the engine's own processes,
// beyond the controlled clock; the deadline only keeps a broken engine from hanging the run.
[[nodiscard]] inline bool waitForWebEngine(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

// A page paints some frames after loading: until the top of the engine's view shows more than
// its blank background.
[[nodiscard]] inline bool waitForPagePainted(QWidget *engineView)
{
    return waitForWebEngine([engineView] {
        const QImage shown = engineView->grab().toImage();
        for (int y = 0; y < qMin(80, shown.height()); ++y)
            for (int x = 0; x < qMin(200, shown.width()); ++x)
                if (shown.pixelColor(x, y) != shown.pixelColor(0, 0))
                    return true;
        return false;
    });
}

} // namespace filvano::test
