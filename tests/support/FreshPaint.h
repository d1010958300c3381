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

// The window shows what a fresh paint of its present state draws, each colour channel within
// `tolerance` levels (exactly, by default). On a difference both pictures are saved in the
// screenshot folder under `faultName`.
::testing::AssertionResult showsAFreshPaint(platform::Window &window, const QString &step,
                                            const QString &faultName = QStringLiteral("scrolled-pixels-fault"),
                                            int tolerance = 0);

} // namespace filvano::test
