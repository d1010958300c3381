/*
 * Compares what a window has on screen with a new paint of the same state, to find areas left
 * stale. showsAFreshPaint() gets the first picture from shownNow() and the second from grab(),
 * then compares them pixel by pixel. A failure gives the bounds of the difference and where the
 * pictures were saved.
 */
#include "FreshPaint.h"

#include "ScreenHarness.h"

#include "platform/views/EventSimulator.h"
#include "platform/views/Window.h"

#include <QPixmap>
#include <QRect>
#include <QRgb>
#include <QScreen>

#include <cstdlib>

namespace filvano::test {

// Gives a null image when the window has no screen; its size differs from that of any non-empty
// grab, so the comparison fails.
QImage shownNow(platform::Window &window)
{
    platform::EventSimulator::drainMainQueue();
    QScreen *screen = window.screen();
    return screen ? screen->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32) : QImage();
}

namespace {

bool within(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

} // namespace

::testing::AssertionResult showsAFreshPaint(platform::Window &window, const QString &step, const QString &faultName,
                                            int tolerance)
{
    const QImage shown = shownNow(window);
    const QImage fresh = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The loop below uses the first picture's bounds for both, so unequal sizes must end here.
    if (shown.size() != fresh.size())
        return ::testing::AssertionFailure() << qPrintable(step) << ": sizes differ";
    QRect wrong;
    int count = 0;
    QRgb firstShown = 0, firstFresh = 0;
    for (int y = 0; y < shown.height(); ++y) {
        // ARGB32 holds one QRgb per pixel, which makes the cast valid.
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            if (a[x] != b[x] && !within(a[x], b[x], tolerance)) {
                if (count++ == 0) {
                    firstShown = a[x];
                    firstFresh = b[x];
                }
                // Grows to the smallest rectangle around the differences: pixels (2,3) and (10,3)
                // give 9 x 1 at (2,3).
                wrong |= QRect(x, y, 1, 1);
            }
    }
    if (count == 0)
        return ::testing::AssertionSuccess();
    const QString base = screenshotFolder() + QLatin1Char('/') + faultName + QLatin1Char('-');
    // A later failure with the same faultName overwrites these files.
    shown.save(base + QStringLiteral("shown.png"));
    fresh.save(base + QStringLiteral("fresh.png"));
    return ::testing::AssertionFailure() << qPrintable(step) << ": " << count << " pixels differ from a fresh paint in ("
                                         << wrong.x() << ", " << wrong.y() << ", " << wrong.width() << " x "
                                         << wrong.height() << "), the first shows #" << QString::number(firstShown, 16).toStdString()
                                         << " for #" << QString::number(firstFresh, 16).toStdString() << "; both saved as "
                                         << qPrintable(base) << "*.png";
}

} // namespace filvano::test
