#pragma once

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace platform {
class Window;
} // namespace platform

namespace filvano::test {

// What the window shows now: the posted repaints run (a widget just shown asks for its paint
// a turn later), then its backing store is read. A window's grab() would paint everything
// afresh and hide a stale strip.
QImage shownNow(platform::Window &window);

// The window shows exactly what a fresh paint of its present state draws. On a difference both
// pictures are saved in the screenshot folder under `faultName`.
::testing::AssertionResult showsAFreshPaint(platform::Window &window, const QString &step,
                                            const QString &faultName = QStringLiteral("scrolled-pixels-fault"));

} // namespace filvano::test
