/*
 * Covers the window as the host of a root controller, of overlays and of the device's size and
 * scale. Root swaps are checked through the calls the controllers log, with animations off or with
 * a clock moved by hand, so nothing waits for real time. Idiom, scale, the animation switch and an
 * environment variable belong to the whole process, so the tests that change them put them back.
 */
#include "ScreenHarness.h"

#include "RecordingController.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Window.h"

#include <QByteArray>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <QtGlobal>
#include <gtest/gtest.h>

using namespace platform;
using filvano::test::ControlledClock;

namespace {

struct WindowTest : ::testing::Test {
    ControlledClock clock;
    void SetUp() override { View::setAnimationsEnabled(false); }
    void TearDown() override
    {
        View::setAnimationsEnabled(true);
        // Left at Pad, the idiom would make applyDeviceSize() give later tests 1024 x 1366.
        Device::setIdiom(Device::Idiom::Phone);
    }
    QStringList log;
};

// Notes the sizes announced to a controller and still passes them on to the base class, so the
// usual handling is not cut off.
class SizeWatcher : public ViewController {
public:
    QList<QSizeF> sizes;
    void viewWillTransitionToSize(const QSizeF &size) override
    {
        sizes << size;
        ViewController::viewWillTransitionToSize(size);
    }
};

} // namespace

TEST_F(WindowTest, RootSwapRunsAppearanceAndDeletesTheOldRoot)
{
    Window window;
    EXPECT_EQ(window.frame().size(), QSizeF(390, 844));
    auto *first = new RecordingController(QStringLiteral("first"), &log);
    window.setRootViewController(first);
    // Nothing appears before the window is shown.
    EXPECT_EQ(log, QStringList{QStringLiteral("first.load")});
    window.makeKeyAndVisible();
    EXPECT_EQ(Window::keyWindow(), &window);
    EXPECT_EQ(first->view()->frame(), window.bounds());

    log.clear();
    // A QPointer turns null when its object is deleted, which lets the test ask about the old root
    // without touching freed memory.
    QPointer<RecordingController> old(first);
    auto *second = new RecordingController(QStringLiteral("second"), &log);
    bool completed = false;
    // Asks for an animated swap, but the fixture has animations off, so the swap and its callback
    // are done before the call returns.
    window.setRootViewController(second, true, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_EQ(window.rootViewController(), second);
    // The new view loads before the old one is told anything. Then both hear their will calls
    // before either hears a did, with the outgoing controller first each time.
    EXPECT_EQ(log, (QStringList{QStringLiteral("second.load"), QStringLiteral("first.willDisappear"),
                                QStringLiteral("second.willAppear"), QStringLiteral("first.didDisappear"),
                                QStringLiteral("second.didAppear")}));
    EXPECT_EQ(window.subviews(), QList<View *>{second->view()});
    // The old root may be deleted on a later turn of the main queue, so the queue is drained
    // before the pointer is checked.
    EventSimulator::drainMainQueue();
    EXPECT_TRUE(old.isNull());
}

TEST_F(WindowTest, AnimatedRootSwapCrossDissolves)
{
    // Undoes the fixture's setting for this test, since the dissolve itself is under test.
    View::setAnimationsEnabled(true);
    Window window;
    window.setRootViewController(new RecordingController(QStringLiteral("first"), &log));
    window.makeKeyAndVisible();
    auto *second = new RecordingController(QStringLiteral("second"), &log);
    bool completed = false;
    window.setRootViewController(second, true, [&] { completed = true; });
    // Nothing has moved the clock yet, so neither the callback nor the final appearance call may
    // have come.
    EXPECT_FALSE(completed);
    EXPECT_FALSE(log.contains(QStringLiteral("second.didAppear")));
    // Stops as soon as the callback has run and gives up after 100 steps, so a dissolve that never
    // ends fails the test instead of hanging it.
    for (int i = 0; i < 100 && !completed; ++i)
        ControlledClock::advance(10);
    EXPECT_TRUE(completed);
    EXPECT_TRUE(log.contains(QStringLiteral("second.didAppear")));
}

TEST_F(WindowTest, OverlaysStackByLevel)
{
    Window window;
    window.setRootViewController(new ViewController);
    auto *alert = new View, *progress = new View, *sheet = new View, *secondAlert = new View;
    // Added out of order on purpose. The list must come out by level, presentation below progress
    // below alert, and the two alerts of equal level stay in the order they were added, which
    // leaves the second on top.
    window.addOverlay(alert, Window::LevelAlert);
    window.addOverlay(progress, Window::LevelProgress);
    window.addOverlay(sheet, Window::LevelPresentation);
    window.addOverlay(secondAlert, Window::LevelAlert);
    View *root = window.rootViewController()->view();
    EXPECT_EQ(window.subviews(), (QList<View *>{root, sheet, progress, alert, secondAlert}));
    EXPECT_EQ(window.topOverlay(), secondAlert);
    // A new root still goes under every overlay.
    window.setRootViewController(new ViewController);
    EXPECT_EQ(window.subviews().first(), window.rootViewController()->view());
    EXPECT_EQ(window.levelOf(progress), Window::LevelProgress);
}

TEST_F(WindowTest, SizeFollowsTheDeviceAndTellsScreensFirst)
{
    Window window;
    auto *root = new SizeWatcher;
    window.setRootViewController(root);
    QList<QSizeF> signalled;
    QObject::connect(&window, &Window::sizeChanged, [&](const QSizeF &size) { signalled << size; });
    Device::setIdiom(Device::Idiom::Pad);
    // The size changes on this explicit call. Each list below must then hold the new size exactly
    // once.
    window.applyDeviceSize();
    EXPECT_EQ(root->sizes, QList<QSizeF>{QSizeF(1024, 1366)});
    EXPECT_EQ(signalled, QList<QSizeF>{QSizeF(1024, 1366)});
    EXPECT_EQ(root->view()->frame().size(), QSizeF(1024, 1366));
}

// The device scale used to stay at 2 on every screen: covers were made at twice the drawn size
// on a 1x screen and scaled down at every paint.
TEST_F(WindowTest, AWindowThatFitsTheScreenTakesItsScaleAndFollowsAMoveToAnotherScreen)
{
    int changes = 0;
    const NotificationToken token = NotificationCenter::defaultCenter().addObserver(
        Device::scaleDidChangeNotification, nullptr, [&changes](const Notification &) { ++changes; });
    for (const bool fits : {false, true}) {
        SCOPED_TRACE(fits ? "fits the screen" : "design size");
        // Starts from a scale the window did not choose, so the fitting window has something to
        // change and the other one can be seen to leave it alone.
        Device::setScale(3);
        changes = 0;
        Window window;
        window.setFitsScreen(fits);
        window.show();
        // The native window exists once the widget has been shown, and the screen is found through
        // it.
        ASSERT_TRUE(window.windowHandle());
        QScreen *screen = window.windowHandle()->screen();
        ASSERT_TRUE(screen);
        EXPECT_EQ(Device::scale(), fits ? screen->devicePixelRatio() : 3.0);
        // The fitting window announces one change when shown; a window at its design size leaves
        // the scale at 3 and announces none.
        EXPECT_EQ(changes, fits ? 1 : 0);
        if (!fits)
            continue;
        // As if it came from a screen of another scale.
        Device::setScale(3);
        // Emits Qt's signal by hand with the same screen, so the move can be tested on a machine
        // that has just one.
        Q_EMIT window.windowHandle()->screenChanged(screen);
        EXPECT_EQ(Device::scale(), screen->devicePixelRatio());
        // One from showing the window and one from the move; setting the scale by hand in between
        // adds none.
        EXPECT_EQ(changes, 2);
    }
    // Puts the process-wide scale back to 2 for the tests that follow.
    Device::setScale(2);
}

namespace {

// A web view drawn by the GPU in a scaled window made the window a native one of its own, unscaled
// over the graphics view, and the screen stopped changing (the tablet's trailer popup on a desktop
// smaller than the tablet). Web views of a scaled window draw in software.
TEST_F(WindowTest, AScaledWindowsWebViewsDrawInSoftware)
{
    // The variable belongs to the whole process, so its value is kept and put back at the end. It
    // is cleared first, so that a value from outside cannot pass for one set by the window.
    const QByteArray saved = qgetenv("QT_QUICK_BACKEND");
    qunsetenv("QT_QUICK_BACKEND");
    {
        Window fits;
        fits.setFrame(QRectF(0, 0, 390, 844));
        // 390 x 844 fits within 1600 x 1200, so the window is not scaled. This case comes before
        // the scaled one, which sets the variable.
        fits.showFitting(QSizeF(1600, 1200));
        EXPECT_TRUE(qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) << "a window at its own size keeps the GPU";
    }
    {
        Window scaled;
        scaled.setFrame(QRectF(0, 0, 1024, 1366));
        // The height of 1366 exceeds the 1200 available, so this window has to be scaled down.
        scaled.showFitting(QSizeF(1600, 1200));
        EXPECT_EQ(qgetenv("QT_QUICK_BACKEND"), QByteArray("software"));
    }
    // qgetenv() gives an empty array for a variable that is not set, so an empty value is put back
    // by unsetting it.
    if (saved.isEmpty())
        qunsetenv("QT_QUICK_BACKEND");
    else
        qputenv("QT_QUICK_BACKEND", saved);
}

} // namespace
