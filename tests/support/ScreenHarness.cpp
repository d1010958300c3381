/*
 * Drives a window with simulated input on a controlled clock, checks its layout and saves pictures
 * of it. A harness takes the clock and sets process-wide device and animation state when made;
 * closing it resets the device profile and restores the animation flag. Gestures go either
 * straight to a view through EventSimulator or as mouse events through WindowInput, and what they
 * start may still be moving until settle() has run. The layout check, screen grab and screenshot
 * settle first, so they see a window at rest.
 */
#include "ScreenHarness.h"
#include "WindowInput.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/views/EventClock.h"
#include "platform/views/Button.h"
#include "platform/views/DeviceOrientation.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "settings/ThemeSettings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QSaveFile>
#include <QScreen>
#include <algorithm>
#include <gtest/gtest.h>

namespace filvano::test {

QString screenshotFolder()
{
    // The resources are copied to <build>/resources; the shots go beside them.
    const QString folder = QFileInfo(QStringLiteral(FILVANO_BUILD_RESOURCE_DIR)).absolutePath() + QStringLiteral("/screenshots");
    // mkpath also succeeds when the folder already exists, so each call can repeat it.
    QDir().mkpath(folder);
    return folder;
}

namespace {
// A plain int without a lock, so holders must be made and destroyed on one thread.
int g_clockHolders = 0; // a harness inside a test that holds the clock as well
} // namespace

ControlledClock::ControlledClock()
{
    // Only the step from 0 to 1 switches the clock. A harness made while the test holds the clock
    // takes the count from 1 to 2 and changes nothing.
    if (g_clockHolders++ == 0)
        platform::EventClock::setControlled(true);
}

ControlledClock::~ControlledClock()
{
    // Counted down before the comparison: 2 becomes 1 and the clock stays controlled, 1 becomes 0
    // and the real clock returns.
    if (--g_clockHolders == 0)
        platform::EventClock::setControlled(false);
}

void ControlledClock::advance(int milliseconds)
{
    platform::EventClock::advance(milliseconds);
}

void ControlledClock::settle()
{
    platform::EventClock::runUntilIdle();
}

// m_clock is declared before m_window, so the clock is controlled before the window is made and
// released after it is destroyed. The animation flag is read here because the body overwrites it.
ScreenHarness::ScreenHarness(Device device, Theme theme, bool animated)
    : m_window(std::make_unique<platform::Window>()), m_device(device), m_theme(theme),
      m_animationsWereEnabled(platform::View::areAnimationsEnabled())
{
    platform::View::setAnimationsEnabled(animated);
    // A blinking text cursor would make a screenshot depend on when it was taken.
    QApplication::setCursorFlashTime(0);
    // Sizes the window, so it needs m_window to exist already.
    setDevice(device);
    // A fixture's harness is made between two tests' data roots; the set-up's fresh settings
    // would drop the theme anyway.
    if (!platform::Paths::isDataRootClosed())
        setTheme(theme);
}

ScreenHarness::~ScreenHarness() { close(); }

// The check on the reason is not fatal: without one the test fails, but animations still go off.
void ScreenHarness::turnAnimationsOff(const char *why)
{
    EXPECT_TRUE(why && *why) << "a test turns animations off only with a reason";
    // Animations already under way run to their end on the clock before the flag changes.
    settle();
    platform::View::setAnimationsEnabled(false);
}

void ScreenHarness::close()
{
    // A null window marks a closed harness, so the destructor can follow a close() made by the
    // test. Methods that use the window must not be called after that.
    if (!m_window)
        return;
    // Work still queued may refer to the window's views, so it runs while they exist.
    platform::EventSimulator::drainMainQueue();
    m_window.reset();
    // Runs what taking the window down has queued itself, before the global state changes.
    platform::EventSimulator::drainMainQueue();
    platform::View::setAnimationsEnabled(m_animationsWereEnabled);
    platform::Device::resetIdiom();
    platform::Device::setPhoneScreen(platform::Device::PhoneScreen::Default);
    platform::DeviceOrientation::reset();
    platform::ScreenMetrics::reset();
}

void ScreenHarness::setDevice(Device device)
{
    m_device = device;
    platform::Device::setIdiom(device == Device::Tablet ? platform::Device::Idiom::Pad : platform::Device::Idiom::Phone);
    // Set for tablets too, so a switch from SmallPhone to Tablet leaves no four-inch screen
    // behind.
    platform::Device::setPhoneScreen(device == Device::SmallPhone ? platform::Device::PhoneScreen::FourInch
                                                                  : platform::Device::PhoneScreen::Default);
    m_window->applyDeviceSize();
}

// The theme goes into the shared application settings, while m_theme names the screenshots. A
// harness made while the data root is closed has only m_theme, so the setting needs a call here
// once a root is set.
void ScreenHarness::setTheme(Theme theme)
{
    m_theme = theme;
    ThemeSettings::shared().setApplicationTheme(theme == Theme::Black ? FVThemeManager::blackTheme
                                                                                   : FVThemeManager::whiteTheme);
}

void ScreenHarness::show(platform::ViewController *root)
{
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();
    settle();
}

void ScreenHarness::tap(platform::View *view)
{
    tap(view, view->bounds().center());
}

// Does not settle, so a test can look at the screen while the tap's effects are still moving;
// tapRow settles as well.
void ScreenHarness::tap(platform::View *view, const QPointF &point, int taps)
{
    platform::EventSimulator::tap(view, point, taps);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::longPress(platform::View *view, const QPointF &point, double seconds)
{
    platform::EventSimulator::longPress(view, point, seconds);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::drag(platform::View *view, const QPointF &from, const QPointF &to, double seconds)
{
    // With the default 0.4 seconds this is one step every 20 ms.
    const int steps = 20;
    platform::EventSimulator::drag(view, from, to, steps, seconds);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::fling(platform::View *view, const QPointF &from, const QPointF &to)
{
    // Six steps in 0.06 seconds: a stroke of 300 points moves at 5000 points a second, against 750
    // for drag() with its default time.
    platform::EventSimulator::drag(view, from, to, 6, 0.06);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::type(QWidget *widget, const QString &text)
{
    platform::EventSimulator::typeText(widget, text);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::pressKey(QWidget *widget, int key)
{
    platform::EventSimulator::pressKey(widget, key);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::wheel(platform::View *view, const QPointF &point, const QPoint &angleDelta)
{
    platform::EventSimulator::wheel(view, point, angleDelta);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::clickInWindow(platform::View *view)
{
    clickInWindow(view, view->bounds().center());
}

// The window input helpers do the sending (through a scaled window's graphics view too); the
// harness adds the main queue drained after each step.
void ScreenHarness::clickInWindow(platform::View *view, const QPointF &point)
{
    // The press may run a handler that deletes the view; the guard then turns null and the
    // release, which needs the view to place its point, is left out.
    QPointer<platform::View> guard(view);
    WindowInput::press(view, point);
    platform::EventSimulator::drainMainQueue();
    if (guard)
        WindowInput::release(view, point);
    platform::EventSimulator::drainMainQueue();
}

void ScreenHarness::dragInWindow(platform::View *view, const QPointF &from, const QPointF &to, int steps)
{
    // Event times step as the clock does, so the stroke has the speed of a steady hand; it is
    // held still at its end before the release, so it never ends as a fling.
    constexpr int stepMs = 20;
    QPointer<platform::View> guard(view);
    WindowInput::press(view, from);
    // Zero or a negative count would break the division below.
    steps = qMax(1, steps);
    // With 12 steps the loop runs 15 times: move 3 is a quarter of the way, move 12 reaches the
    // end, and moves 13 to 15 repeat it, which is the hold before the release.
    for (int i = 1; i <= steps + 3 && guard; ++i) {
        ControlledClock::advance(stepMs);
        WindowInput::move(view, from + (to - from) * (double(qMin(i, steps)) / steps));
    }
    ControlledClock::advance(stepMs);
    if (guard)
        WindowInput::release(view, to);
    platform::EventSimulator::drainMainQueue();
}

QWidget *ScreenHarness::focusWidget()
{
    return WindowInput::focusWidget();
}

void ScreenHarness::typeInWindow(const QString &text)
{
    WindowInput::type(text);
}

void ScreenHarness::pressKeyInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    WindowInput::key(key, modifiers);
}

QStringList ScreenHarness::overlayTexts() const
{
    // The search goes through all descendants and does not ask whether a label is visible, so
    // hidden labels count too. Without an overlay the list is empty.
    QStringList texts;
    if (platform::View *overlay = m_window->topOverlay())
        for (platform::Label *label : overlay->findChildren<platform::Label *>())
            texts << label->text();
    return texts;
}

bool ScreenHarness::overlayShows(const QString &start) const
{
    const QStringList texts = overlayTexts();
    // Compares the start of each label with case; an empty `start` matches as soon as there is one
    // label.
    return std::any_of(texts.cbegin(), texts.cend(), [&start](const QString &text) { return text.startsWith(start); });
}

bool ScreenHarness::tapOverlayButton()
{
    platform::View *overlay = m_window->topOverlay();
    const auto buttons = overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>();
    // Two or more buttons also give false, since nothing here tells which one is meant.
    if (buttons.size() != 1)
        return false;
    tap(buttons.first());
    return true;
}

platform::TableViewCell *ScreenHarness::cellAt(platform::TableView *table, int section, int row)
{
    const platform::IndexPath path(section, row);
    // Scrolled without animation, so the row is in place at once; the layout pass must come before
    // the lookup, which finds cells only for rows in view.
    table->scrollToRowAtIndexPath(path, platform::TableView::ScrollPosition::Middle, false);
    table->layoutIfNeeded();
    return table->cellForRowAtIndexPath(path);
}

bool ScreenHarness::tapRow(platform::TableView *table, int section, int row)
{
    platform::TableViewCell *cell = cellAt(table, section, row);
    if (!cell)
        return false;
    tap(cell);
    settle();
    return true;
}

void ScreenHarness::settle()
{
    // Queued work may start timers or animations, so it runs before the clock does; what those
    // queue as they end is drained next, and layout comes last to take in all the changes.
    platform::EventSimulator::drainMainQueue();
    ControlledClock::settle();
    platform::EventSimulator::drainMainQueue();
    m_window->layoutIfNeeded();
}

QString ScreenHarness::screenshotPath(const QString &name, Device device, Theme theme)
{
    const QString deviceName = device == Device::Tablet       ? QStringLiteral("-tablet")
                               : device == Device::SmallPhone ? QStringLiteral("-phone-small")
                                                              : QStringLiteral("-phone");
    // For example "login" on SmallPhone in Black ends in login-phone-small-black.png.
    return screenshotFolder() + u'/' + name + deviceName
           + (theme == Theme::Black ? u"-black" : u"-white") + QStringLiteral(".png");
}

::testing::AssertionResult ScreenHarness::layoutIsSound(const QList<LayoutExemption> &exemptions)
{
    settle();
    // Qualified, because the bare name would find this member instead of the free function.
    return filvano::test::layoutIsSound(*m_window, exemptions);
}

QImage ScreenHarness::shownOnScreen()
{
    settle();
    QScreen *screen = m_window->screen();
    // The image is null when the window has no screen.
    return screen ? screen->grabWindow(m_window->winId()).toImage() : QImage();
}

QString ScreenHarness::saveScreenshot(const QString &name, const QList<LayoutExemption> &exemptions)
{
    // This also settles the window before the grab. A failed check does not stop the picture from
    // being written, so it can be looked at.
    EXPECT_TRUE(layoutIsSound(exemptions)) << "on screenshot " << qPrintable(name);
    const QString path = screenshotPath(name, m_device, m_theme);
    const QImage shot = m_window->grab().toImage();
    EXPECT_FALSE(shot.isNull()) << qPrintable(name);
    // Renamed into place whole: another run writing the same screenshot never leaves a reader
    // half a file.
    QSaveFile file(path);
    // commit() runs only after a complete save; otherwise QSaveFile drops its temporary file and
    // an earlier picture stays as it was.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && shot.save(&file, "PNG") && file.commit()) << qPrintable(path);
    return path;
}

} // namespace filvano::test
