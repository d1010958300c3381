#pragma once

#include "platform/views/ViewController.h"

#include <QPointer>

namespace platform {
class DelayedCalls;
class NavigationController;
} // namespace platform

// The navigation bar of a full-screen viewer: translucent while the viewer is on screen (so
// hiding it never resizes the viewer), shown on appearing and hidden shortly after, toggled by
// a tap, and back as it was when the viewer has gone. There is no status bar on this desktop;
// the viewers still answer whether they would hide it.
class ViewerBars {
public:
    static constexpr const char *hideCallName = "hideBarsAnimated";

    explicit ViewerBars(platform::ViewController &viewer);
    ViewerBars(const ViewerBars &) = delete;
    ViewerBars &operator=(const ViewerBars &) = delete;

    bool barsHidden() const { return m_hidden; }
    void setBarsHidden(bool hidden, bool animated = false);
    // Shows the bars now and hides them after `seconds`, replacing a hide still pending.
    void showBarsWithDuration(double seconds);
    void hideBarsAnimated() { setBarsHidden(true, true); }
    void toggleBarsHiddenAnimated() { setBarsHidden(!m_hidden, true); }

    // Remembers the bar's translucency and makes it translucent; `showBar` also shows it.
    void viewWillAppear(bool showBar, bool animated);
    // Gives the translucency back and cancels every pending delayed call of the viewer.
    void viewWillDisappear();
    // The bars are visible again for the screen below.
    void viewDidDisappear() { setBarsHidden(false, false); }

    platform::DelayedCalls &delayedCalls() const { return *m_calls; }
    // The screen the viewer was pushed over, as it last appeared.
    platform::ViewController *screenBelow() const { return m_screenBelow; }
    bool wasNavigationBarTranslucent() const { return m_wasTranslucent; }

private:
    platform::NavigationController *navigation() const;

    platform::ViewController &m_viewer;
    QPointer<platform::NavigationController> m_navigation;
    QPointer<platform::ViewController> m_screenBelow;
    platform::DelayedCalls *m_calls;
    bool m_hidden = false;
    bool m_wasTranslucent = false;
};
