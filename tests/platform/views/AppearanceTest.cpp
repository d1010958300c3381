/*
 * Checks that bars, controls and windows take their colours and images from the shared appearance
 * registry, and that what an owner sets on one view outranks it. A look goes in through
 * setValues() and is read back either from the views' getters or from the pixels of a grabbed bar.
 * The registry is shared by the tests, so the fixture resets it after each one; otherwise a look
 * left behind would spoil the next test's check of the built-in colours.
 */
#include "platform/views/Appearance.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/Switch.h"
#include "platform/views/TextField.h"
#include "platform/views/Toolbar.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A single pixel is enough: the getters' checks read pixel (0, 0), and the drawing test expects
// the bar to spread that pixel over its area. The colours passed in are opaque, so the
// premultiplied format gives them back unchanged.
Image onePixel(const QColor &color)
{
    QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return Image(image);
}

// Three colours fill the whole set, so an expected colour also tells which group a view read from:
// tint for the controls, bar for backgrounds and the selected title, line for shadows and the
// navigation title.
AppearanceValues look(const QColor &tint, const QColor &bar, const QColor &line)
{
    AppearanceValues values;
    values.windowTintColor = tint;
    values.navigationBarTintColor = tint;
    values.navigationBarTitleColor = line;
    values.navigationBarBackgroundImage = onePixel(bar);
    values.navigationBarShadowImage = onePixel(line);
    values.toolbarBackgroundImage = onePixel(bar);
    values.toolbarShadowImage = onePixel(line);
    values.searchBarTintColor = tint;
    values.searchFieldTextColor = tint;
    values.switchOnTintColor = tint;
    values.segmentedTitleColor = tint;
    values.segmentedSelectedTitleColor = bar;
    values.segmentedSelectedSegmentTintColor = tint;
    return values;
}

struct AppearanceTest : ::testing::Test {
    void TearDown() override { Appearance::shared().reset(); }
};

} // namespace

TEST_F(AppearanceTest, BarsAndControlsFollowTheRegistryUnlessTheirOwnerSetsALook)
{
    const QColor blue(0, 100, 220), orange(250, 150, 10), dark(30, 30, 30), light(240, 240, 240), red(200, 0, 0);
    Window window;
    auto *bar = new NavigationBar(&window);
    bar->setFrame(QRectF(0, 0, 390, NavigationBar::height));
    auto *toolbar = new Toolbar(&window);
    toolbar->setFrame(QRectF(0, 800, 390, Toolbar::height));
    // A look has no entry for a plain view, so the tint expected of this one is the one its window
    // passes down.
    auto *plainChild = new View(QRectF(0, 100, 10, 10), &window);
    Switch toggle;
    SegmentedControl segments({QStringLiteral("A"), QStringLiteral("B")});
    // Built-in looks while the registry is empty.
    EXPECT_EQ(toggle.onTintColor(), QColor(52, 199, 89));
    EXPECT_TRUE(bar->backgroundImage().isNull());
    EXPECT_EQ(bar->titleColor(), QColor(Qt::black));
    EXPECT_EQ(segments.titleColorForState(Control::Selected), QColor(Qt::white));

    // Made before: the new look reaches them at once.
    Appearance::shared().setValues(look(blue, light, dark));
    EXPECT_EQ(window.tintColor(), blue);
    EXPECT_EQ(plainChild->tintColor(), blue);
    EXPECT_EQ(bar->tintColor(), blue);
    EXPECT_EQ(bar->titleColor(), dark);
    EXPECT_EQ(bar->backgroundImage().image().pixelColor(0, 0), light);
    EXPECT_EQ(toolbar->shadowImage().image().pixelColor(0, 0), dark);
    EXPECT_EQ(toggle.onTintColor(), blue);
    EXPECT_EQ(segments.titleColorForState(Control::Normal), blue);
    EXPECT_EQ(segments.titleColorForState(Control::Selected), light);
    EXPECT_EQ(segments.selectedSegmentTintColor(), blue);

    // Made after: they take it when made.
    SearchBar search;
    EXPECT_EQ(search.tintColor(), blue);
    EXPECT_EQ(search.textField()->editor()->palette().color(QPalette::Text), blue);

    // What an owner sets wins over later looks; an image set to none stays none.
    bar->setShadowImage(Image());
    bar->setTintColor(red);
    toggle.setOnTintColor(red);
    // Bar and line swap shades here, so a property still holding the earlier look would be
    // noticed. Overrides count per property: the bar keeps its red tint but takes the new dark
    // background.
    Appearance::shared().setValues(look(orange, dark, light));
    EXPECT_TRUE(bar->shadowImage().isNull());
    EXPECT_EQ(bar->tintColor(), red);
    EXPECT_EQ(bar->backgroundImage().image().pixelColor(0, 0), dark);
    EXPECT_EQ(toggle.onTintColor(), red);
    EXPECT_EQ(window.tintColor(), orange);
    EXPECT_EQ(search.tintColor(), orange);
    // Back to the registry.
    bar->setShadowImage(std::nullopt);
    EXPECT_EQ(bar->shadowImage().image().pixelColor(0, 0), light);
}

TEST_F(AppearanceTest, BarsDrawTheirBackgroundAndShadowImages)
{
    const QColor bar(20, 20, 20), line(200, 0, 0);
    Appearance::shared().setValues(look(Qt::blue, bar, line));
    View root(QRectF(0, 0, 200, 200));
    auto *navigationBar = new NavigationBar(&root);
    navigationBar->setFrame(QRectF(0, 0, 200, NavigationBar::height));
    auto *toolbar = new Toolbar(&root);
    toolbar->setFrame(QRectF(0, 100, 200, Toolbar::height));
    root.show();
    EventSimulator::drainMainQueue();

    // Each bar is grabbed by itself, so the coordinates are its own, and the toolbar's top row is
    // 0 although it stands at y 100 in the root.
    const QImage top = navigationBar->grab().toImage();
    EXPECT_EQ(top.pixelColor(100, 10), bar);
    EXPECT_EQ(top.pixelColor(100, top.height() - 1), line); // the hairline along the bottom
    const QImage bottom = toolbar->grab().toImage();
    EXPECT_EQ(bottom.pixelColor(100, 0), line);             // and along a toolbar's top
    EXPECT_EQ(bottom.pixelColor(100, 20), bar);
}
