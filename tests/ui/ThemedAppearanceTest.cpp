/*
 * Checks that a change of the application theme recolours bars and controls that already exist,
 * and that views made afterwards start in the new theme. One test sets up the appearance, builds a
 * plain stack, a stack with a fixed theme and two loose controls under white, then switches the
 * default to black and compares again. The fixed stack is the counterexample that must stay white.
 */
#include "UiTestFixture.h"

#include "platform/views/Button.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Switch.h"
#include "platform/views/TextField.h"
#include "platform/views/Toolbar.h"
#include "platform/views/Window.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QLineEdit>

namespace {
// Colours as 8-bit values: the themes give fractions, images keep bytes.
QRgb pixel(const platform::Image &image)
{
    // One pixel stands for the whole picture, so this suits images of a single colour. A missing
    // image gives 0, fully transparent, and so cannot match an opaque theme colour.
    return image.isNull() ? 0 : image.image().pixel(0, 0);
}
} // namespace

TEST_F(UiTest, ThemeChangeReachesBarsAndControlsOnScreenAndMadeLater)
{
    auto &themes = FVThemeManager::sharedManager();
    // Comes before any view is built, so the white values below are already in place at the first
    // check.
    themes.setupAppearance();
    const QString white = FVThemeManager::whiteTheme, black = FVThemeManager::blackTheme;

    platform::Window window;
    auto *plain = new platform::NavigationController(new platform::ViewController);
    window.setRootViewController(plain);
    window.makeKeyAndVisible();
    // A stack with a theme of its own keeps it whatever the application theme.
    FVBaseNavigationController fixed(new FVBaseViewController);
    fixed.setApplicationTheme(white);
    // This stack is never put in a window, so its view has to be loaded by hand.
    fixed.loadViewIfNeeded();
    platform::Switch toggle;
    platform::SegmentedControl segments({QStringLiteral("A"), QStringLiteral("B")});

    EXPECT_EQ(window.tintColor(), themeColor("kFVMainTintColor", white));
    EXPECT_EQ(plain->topViewController()->view()->tintColor(), themeColor("kFVMainTintColor", white));
    EXPECT_EQ(pixel(plain->navigationBar()->backgroundImage()), themeColor("kFVAdditionalMainBackgroundColor", white).rgba());
    EXPECT_EQ(plain->navigationBar()->titleColor(), themeColor("kFVMainTitleColor", white));
    EXPECT_EQ(pixel(plain->toolbar()->shadowImage()), themeColor("kFVLineShadowColor", white).rgba());
    EXPECT_EQ(toggle.onTintColor(), themeColor("kFVSwitchOnTintColor", white));

    // The checks follow at once without running the event loop, so the new colours must be applied
    // within this call.
    defaults().setApplicationTheme(black);
    EXPECT_EQ(window.tintColor(), themeColor("kFVMainTintColor", black));
    EXPECT_EQ(plain->topViewController()->view()->tintColor(), themeColor("kFVMainTintColor", black));
    EXPECT_EQ(pixel(plain->navigationBar()->backgroundImage()), themeColor("kFVAdditionalMainBackgroundColor", black).rgba());
    EXPECT_EQ(plain->navigationBar()->titleColor(), themeColor("kFVMainTitleColor", black));
    EXPECT_EQ(pixel(plain->toolbar()->backgroundImage()), themeColor("kFVAdditionalMainBackgroundColor", black).rgba());
    EXPECT_EQ(toggle.onTintColor(), themeColor("kFVSwitchOnTintColor", black));
    EXPECT_EQ(segments.titleColorForState(platform::Control::Selected), themeColor("kFVSegmentedControlSelectedTitleColor", black));
    // Highlighted titles are drawn at half opacity.
    EXPECT_NEAR(segments.titleColorForState(platform::Control::Highlighted).alphaF(), 0.5, 0.01);
    EXPECT_EQ(pixel(fixed.navigationBar()->backgroundImage()), themeColor("kFVAdditionalMainBackgroundColor", white).rgba());
    EXPECT_EQ(fixed.navigationBar()->tintColor(), themeColor("kFVMainTintColor", white));

    platform::SearchBar search;
    EXPECT_EQ(search.tintColor(), themeColor("kFVMainTintColor", black));
    // Looks at the palette of the inner line edit, since a tint set only on the outer bar would
    // not colour the typed text.
    EXPECT_EQ(search.textField()->editor()->palette().color(QPalette::Text), themeColor("kFVMainTintColor", black));
    EXPECT_EQ(search.cancelButton()->titleColorForState(platform::Control::Normal), themeColor("kFVMainTintColor", black));
}
