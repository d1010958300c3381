#pragma once

#include "platform/views/NavigationController.h"
#include "ui/theme/ThemeObserver.h"

// Themed navigation stack. Applies its theme at the end of its own viewDidLoad and again on
// every theme change.
class FVBaseNavigationController : public platform::NavigationController {
    Q_OBJECT
public:
    // Interface-orientation mask bits.
    static constexpr unsigned OrientationPortrait = 2;
    static constexpr unsigned OrientationLandscape = 24;
    static constexpr unsigned OrientationAll = 30;

    explicit FVBaseNavigationController(platform::ViewController *root = nullptr, QObject *parent = nullptr);

    bool autorotateEnabled() const { return m_autorotateEnabled; }
    void setAutorotateEnabled(bool enabled) { m_autorotateEnabled = enabled; }
    unsigned autorotateOrientations() const { return m_autorotateOrientations; }
    void setAutorotateOrientations(unsigned mask) { m_autorotateOrientations = mask; }
    bool shouldAutorotate() const { return m_autorotateEnabled; }
    unsigned supportedInterfaceOrientations() const { return m_autorotateOrientations; }
    // The status bar follows the screen on top.
    platform::ViewController *childViewControllerForStatusBarStyle() const { return topViewController(); }

    // Drops the hairline under the bar until the next theme application.
    void removeShadowLine();

    QString applicationTheme() const;
    void setApplicationTheme(const QString &theme);

    virtual void applicationThemeDidChange();

protected:
    void viewDidLoad() override;

private:
    void initialSetup();

    bool m_autorotateEnabled = false;
    unsigned m_autorotateOrientations = OrientationPortrait;
    QString m_theme;
    ThemeObserver m_themeObserver;
};
