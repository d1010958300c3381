// A window too large for its screen is drawn scaled through a graphics view; a view's alpha is a
// graphics effect, which Qt clips and fills as if the painter were not scaled, and a rounded fill
// drawn in pieces meets on device pixels only when nothing scales it.
#include "Contrast.h"
#include "ScreenHarness.h"
#include "WindowInput.h"

#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/ScrollView.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QColor>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QScreen>
#include <QSizeF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// As a 1600 x 1300 screen shows the tablet's 1024 x 1366 window, about 0.93.
const QSizeF kSmallScreen(1600, 1276);

QGraphicsView *hostOf(platform::Window &window)
{
    QGraphicsProxyWidget *proxy = window.graphicsProxyWidget();
    return proxy ? proxy->scene()->views().value(0) : nullptr;
}

int difference(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The pixels of `rect` (window points) in the scaled picture that differ clearly from the same
// window drawn at scale 1 and scaled down, with a pixel's leeway for how either smooths an edge.
int pixelsOffFromUnscaled(const QImage &scaled, const QImage &unscaled, double scale, const QRectF &rect)
{
    const QImage expected = unscaled.scaled(scaled.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRect inside = QRectF(rect.topLeft() * scale, rect.size() * scale).toAlignedRect().adjusted(2, 2, -2, -2);
    int off = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
        {
            int nearest = 765;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    nearest = std::min(nearest, difference(scaled.pixelColor(x, y), expected.pixelColor(x + dx, y + dy)));
            if (nearest > 60)
                ++off;
        }
    return off;
}

// What the host last put on the screen, repaints left out included.
QImage shownByHost(ScreenHarness &screen, QGraphicsView *host)
{
    screen.settle();
    QScreen *shownOn = host->screen() ? host->screen() : QGuiApplication::primaryScreen();
    return shownOn->grabWindow(host->winId()).toImage();
}

// Where `area` holds text: its pixels clearly darker than the white behind it.
QRect inkIn(const QImage &image, const QRect &area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 235)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

class ScaledTranslucencyTest : public ::testing::Test {
protected:
    ScreenHarness screen{ScreenHarness::Device::Tablet};
    platform::ViewController *root = new platform::ViewController;

    void SetUp() override
    {
        screen.show(root);
        root->view()->setBackgroundColor(Qt::white);
    }
    // The window as it is now at scale 1, then shown scaled to fit the small screen.
    QImage grabUnscaledThenScaleDown()
    {
        screen.settle();
        const QImage unscaled = screen.window().grab().toImage();
        screen.window().showFitting(kSmallScreen);
        screen.settle();
        return unscaled;
    }
};

// The title search's dimming started about 18 x 39 points right of and below its place, an
// undimmed band along its left and top; a translucent view inside it drew clipped the same way.
TEST_F(ScaledTranslucencyTest, AHalfTransparentViewOverContentIsDrawnInPlaceWhenTheWindowIsScaled)
{
    auto *sheet = new platform::View(QRectF(242, 373, 540, 620), root->view());
    sheet->setBackgroundColor(Qt::white);
    auto *band = new platform::View(QRectF(0, 300, 540, 40), sheet);
    band->setBackgroundColor(Qt::blue);
    auto *dimming = new platform::View(QRectF(0, 100, 540, 520), sheet);
    dimming->setBackgroundColor(Qt::black);
    dimming->setAlpha(0);
    auto *inner = new platform::View(QRectF(300, 120, 100, 100), dimming);
    inner->setBackgroundColor(Qt::yellow);
    inner->setAlpha(0.5);
    // A person's click dims, as the search field's editing does.
    auto *button = new platform::Button(platform::Button::Type::System, sheet);
    button->setTitle(QStringLiteral("Dim"));
    button->setFrame(QRectF(20, 20, 120, 44));
    button->addAction(platform::Control::TouchUpInside,
                      [dimming](platform::Control *) { platform::View::animate(0.1, [dimming] { dimming->setAlpha(0.5); }); });
    const QImage unscaledBefore = grabUnscaledThenScaleDown();
    Q_UNUSED(unscaledBefore);
    QGraphicsView *host = hostOf(screen.window());
    ASSERT_NE(host, nullptr);
    const double scale = host->transform().m11();
    ASSERT_LT(scale, 0.95);
    WindowInput::click(&screen.window(), button->convertRectTo(button->bounds(), &screen.window()).center());
    screen.settle();
    ASSERT_DOUBLE_EQ(dimming->alpha(), 0.5);
    EXPECT_TRUE(screen.layoutIsSound());

    const QImage scaled = host->grab().toImage();
    // The same window at scale 1.
    auto *unscaledWindow = &screen.window();
    const QImage unscaled = unscaledWindow->grab().toImage();
    const QRectF dimmed = dimming->convertRectTo(dimming->bounds(), unscaledWindow);
    // With what lies around it, undimmed.
    EXPECT_EQ(pixelsOffFromUnscaled(scaled, unscaled, scale, dimmed.adjusted(-30, -30, 30, 30)), 0);
    // Half black over white, where the band was left undimmed.
    const QColor corner = scaled.pixelColor(QPointF((dimmed.topLeft() + QPointF(4, 4)) * scale).toPoint());
    EXPECT_NEAR(corner.lightness(), 128, 8) << qPrintable(corner.name());
}

// The store-type picker's items fade with their distance from the middle: each one a translucent
// holder with its label inside, in a scrolled strip. Scaled, the labels were clipped away.
TEST_F(ScaledTranslucencyTest, TheLabelsOfFadedItemsInAScrolledStripAreDrawnWhenTheWindowIsScaled)
{
    auto *strip = new platform::ScrollView(QRectF(242, 500, 540, 44), root->view());
    strip->setContentSize(QSizeF(6000, 44));
    auto *content = new platform::View(QRectF(0, 0, 6000, 44), strip);
    QList<platform::View *> holders;
    const QList<double> alphas{0.2, 0.6, 1.0, 0.6, 0.2};
    for (qsizetype i = 0; i < alphas.size(); ++i) {
        auto *holder = new platform::View(QRectF(3000 + 108 * double(i), 0, 108, 44), content);
        holder->setAlpha(alphas.at(i));
        auto *label = new platform::Label(QStringLiteral("Blu-ray"), holder);
        label->setTextColor(Qt::black);
        label->setFrame(QRectF(10, 10, 88, 24));
        holders << holder;
    }
    strip->setContentOffset(QPointF(3000, 0));
    const QImage unscaled = grabUnscaledThenScaleDown();
    QGraphicsView *host = hostOf(screen.window());
    ASSERT_NE(host, nullptr);
    const double scale = host->transform().m11();
    EXPECT_TRUE(screen.layoutIsSound());
    const QImage scaled = host->grab().toImage();
    for (qsizetype i = 0; i < holders.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF rect = holders.at(i)->convertRectTo(holders.at(i)->bounds(), &screen.window());
        // The label's text where the window at scale 1 shows it, within a pixel.
        const QImage expected = unscaled.scaled(scaled.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRect drawn = QRectF(rect.topLeft() * scale, rect.size() * scale).toAlignedRect();
        const QRect ink = inkIn(scaled, drawn);
        const QRect expectedInk = inkIn(expected, drawn);
        ASSERT_FALSE(expectedInk.isEmpty());
        ASSERT_FALSE(ink.isEmpty()) << "no text drawn";
        for (const auto &[seen, wanted] : {std::pair{ink.left(), expectedInk.left()}, std::pair{ink.top(), expectedInk.top()},
                                            std::pair{ink.right(), expectedInk.right()}, std::pair{ink.bottom(), expectedInk.bottom()}})
            EXPECT_LE(std::abs(seen - wanted), 1) << seen << " for " << wanted;
    }
}

// Rounded fills are drawn as their corner bands and a middle between them, which meet on device
// pixels only when nothing scales them: under the host's scale each seam blended twice with what
// lay below, a dark line across the sign-in buttons, the add help's bubbles and the alerts.
TEST_F(ScaledTranslucencyTest, RoundedViewsShowNoSeamWhenTheWindowIsScaled)
{
    const QColor dark(0x11, 0x11, 0x11);
    const QColor orange(0xff, 0x9f, 0x0a);
    root->view()->setBackgroundColor(dark);
    QList<platform::View *> shapes;
    for (int i = 0; i < 6; ++i) {
        // Sizes of the sign-in buttons (radius 5) and of an alert (radius 13), at rows that fall
        // between device pixels.
        auto *shape = new platform::View(QRectF(282, 213.5 + 131.3 * i, 460, i < 3 ? 48 : 120), root->view());
        shape->setBackgroundColor(orange);
        shape->setCornerRadius(i < 3 ? 5 : 13);
        auto *label = new platform::Label(QStringLiteral("Log In"), shape);
        label->setTextColor(Qt::white);
        label->setFrame(QRectF(200, 10, 60, 20));
        shapes << shape;
    }
    grabUnscaledThenScaleDown();
    QGraphicsView *host = hostOf(screen.window());
    ASSERT_NE(host, nullptr);
    const double scale = host->transform().m11();
    ASSERT_LT(scale, 0.95);
    EXPECT_TRUE(screen.layoutIsSound());
    const QImage shown = shownByHost(screen, host);
    ASSERT_FALSE(shown.isNull());
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE(i);
        const QRectF inWindow = shapes.at(i)->convertRectTo(shapes.at(i)->bounds(), &screen.window());
        // A column clear of the rounded corners and the label, from a device pixel below the
        // top edge to one above the bottom.
        const int x = int((inWindow.left() + 60) * scale);
        int seams = 0;
        for (int y = int(std::ceil(inWindow.top() * scale)) + 1; y < int(inWindow.bottom() * scale) - 1; ++y)
            if (strongestLightnessDifference(shown, QRect(x, y, 1, 1), orange) > 12)
                ++seams;
        EXPECT_EQ(seams, 0) << "device rows off the fill's colour";
    }
}

} // namespace
} // namespace filvano::test
