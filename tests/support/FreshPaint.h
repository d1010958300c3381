#pragma once

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace platform {
class Window;
} // namespace platform

namespace filvano::test {

// What the window shows now: the posted repaints run, then its backing store is read. Unlike
// the window's grab(), which paints everything afresh, it keeps what Qt left unpainted.
QImage shownInWindowNow(platform::Window &window);

// The window shows what a fresh paint of the same state draws: nothing stale of an earlier
// frame stays. On failure both pictures go to <build>/screenshots/<name>-shown.png and
// <name>-fresh.png.
::testing::AssertionResult showsAFreshPaint(platform::Window &window, const QString &step,
                                            const QString &name = QStringLiteral("fresh-paint-fault"));

} // namespace filvano::test
