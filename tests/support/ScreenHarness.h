#pragma once

#include "LayoutCheck.h"

#include "platform/views/Window.h"

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace platform {
class TableView;
class TableViewCell;
class View;
class ViewController;
} // namespace platform

namespace filvano::test {

// <build>/screenshots, made on first use: the one place screenshots of tests go.
QString screenshotFolder();

// Gesture timers, scroll deceleration and view animations run on a clock the test moves on;
// the real clock is back when the last of these goes.
class ControlledClock {
public:
    ControlledClock();
    ~ControlledClock();
    ControlledClock(const ControlledClock &) = delete;
    ControlledClock &operator=(const ControlledClock &) = delete;
    static void advance(int milliseconds);
    // Until no timer is pending and no animation runs.
    static void settle();
};

// A window on a device profile and theme for driving a screen as a user would: input goes
// through the view layer's one input path on the controlled clock.
class ScreenHarness {
public:
    enum class Device { Phone, SmallPhone, Tablet };
    enum class Theme { White, Black };

    // Animations run, on the clock, as a person sees them; a test that passes false says why.
    explicit ScreenHarness(Device device = Device::Phone, Theme theme = Theme::White, bool animated = true);
    ~ScreenHarness();
    ScreenHarness(const ScreenHarness &) = delete;
    ScreenHarness &operator=(const ScreenHarness &) = delete;

    // Turns animations off for the rest of this test. `why` must say what in the test needs it
    // (kept for the record; a screen test runs animated unless it has a reason).
    void turnAnimationsOff(const char *why);

    platform::Window &window() { return *m_window; }
    // Puts `root` in the window (which owns it), shows the window and lets it settle.
    void show(platform::ViewController *root);
    void setDevice(Device device);
    void setTheme(Theme theme);
    // Runs what the screens left on the main queue and takes the window down, while the test's
    // data root is still there; the destructor does it otherwise.
    void close();
    Device device() const { return m_device; }
    Theme theme() const { return m_theme; }

    // Points are in `view`'s bounds; the middle of the view when left out.
    void tap(platform::View *view);
    void tap(platform::View *view, const QPointF &point, int taps = 1);
    void longPress(platform::View *view, const QPointF &point, double seconds = 0.8);
    // A steady drag that ends still (no fling).
    void drag(platform::View *view, const QPointF &from, const QPointF &to, double seconds = 0.4);
    // A quick stroke released while moving.
    void fling(platform::View *view, const QPointF &from, const QPointF &to);
    void type(QWidget *widget, const QString &text);
    void pressKey(QWidget *widget, int key);
    void wheel(platform::View *view, const QPointF &point, const QPoint &angleDelta);
    // Input through the window as a person's arrives: Qt mouse events on the window at the
    // point where `view` shows `point` (in its bounds; the middle when left out), which Qt
    // hands to the widget drawn there and which moves the keyboard focus as a click does;
    // keys go to whatever holds the focus then. Each drains the main queue after.
    void clickInWindow(platform::View *view);
    void clickInWindow(platform::View *view, const QPointF &point);
    // Pressed at `from`, moved in steps to `to`, held still there, released.
    void dragInWindow(platform::View *view, const QPointF &from, const QPointF &to, int steps = 12);
    void typeInWindow(const QString &text);
    void pressKeyInWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The widget that holds the keyboard focus, or null.
    static QWidget *focusWidget();

    // The row's cell, scrolled into view first: a row off screen has no cell.
    static platform::TableViewCell *cellAt(platform::TableView *table, int section, int row);
    // Taps the row's cell and settles; false when the row has no cell.
    bool tapRow(platform::TableView *table, int section, int row);

    // The texts of the labels in the topmost overlay (an alert while one is shown).
    QStringList overlayTexts() const;
    bool overlayShows(const QString &start) const;
    // Taps the button of the topmost overlay that has one (an alert's OK); false when none.
    bool tapOverlayButton();

    void advance(int milliseconds) { ControlledClock::advance(milliseconds); }
    // Runs the clock until nothing moves, then the main queue.
    void settle();

    // The layout check on the settled window: what a person sees is where it belongs.
    ::testing::AssertionResult layoutIsSound(const QList<LayoutExemption> &exemptions = {});

    // The settled window as the screen shows it: what was last painted into its backing store.
    // Unlike window().grab(), which paints everything afresh, it keeps a stale frame where Qt
    // left a repaint out.
    QImage shownOnScreen();

    // Writes <build>/screenshots/<name>-<phone|phone-small|tablet>-<white|black>.png and returns
    // its path, after the layout check on what the picture shows: a failed check fails the test.
    QString saveScreenshot(const QString &name, const QList<LayoutExemption> &exemptions = {});
    static QString screenshotPath(const QString &name, Device device, Theme theme);

private:
    ControlledClock m_clock;
    std::unique_ptr<platform::Window> m_window;
    Device m_device;
    Theme m_theme;
    bool m_animationsWereEnabled;
};

} // namespace filvano::test
