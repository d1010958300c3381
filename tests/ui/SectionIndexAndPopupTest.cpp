/*
 * Drives the section index strip with simulated touches, and takes a popup through opening, a
 * theme change and closing. The strip's fixture puts 26 letters on a strip 520 high and collects
 * each index its callback reports, so the tests can compare whole sequences. The popup test works
 * out its frames on a fixed 1024 by 768 window and moves the harness's time forward to finish each
 * animation.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/ViewController.h"
#include "ui/containers/FVPopupContainerController.h"
#include "ui/controls/FVSectionIndexView.h"

#include <QPointer>

using filvano::test::ScreenHarness;

namespace {

QStringList alphabet()
{
    QStringList letters;
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    return letters;
}

struct SectionIndexTest : UiTest {
    void SetUp() override
    {
        UiTest::SetUp();
        screen = std::make_unique<ScreenHarness>();
        auto *root = new platform::ViewController;
        strip = new FVSectionIndexView;
        // 520 over 26 letters gives bands of 20, so a touch at y falls in band floor(y / 20).
        strip->setFrame(QRectF(370, 100, 20, 520));
        root->view()->addSubview(strip);
        strip->setIndexes(alphabet());
        // Appends in order and keeps repeats, so a doubled report would show.
        strip->setCallback([this](int index) { reported << index; });
        screen->show(root);
    }
    void TearDown() override
    {
        // The screen goes first, while what the base fixture set up is still there.
        screen.reset();
        UiTest::TearDown();
    }
    std::unique_ptr<ScreenHarness> screen;
    FVSectionIndexView *strip = nullptr;
    QList<int> reported;
};

} // namespace

TEST_F(SectionIndexTest, BandsSpreadOverTheHeightAndEachIndexIsReportedOncePerPass)
{
    EXPECT_DOUBLE_EQ(strip->indexHeight(), 20);
    EXPECT_EQ(strip->labels().at(2)->frame(), QRectF(0, 40, 20, 20));
    // 45 / 20 falls in band 2, the letter C.
    screen->tap(strip, QPointF(10, 45));
    EXPECT_EQ(reported, QList<int>{2});
    EXPECT_FALSE(strip->highlighted());
    // Lifting the finger forgets the band, which is why the same tap reports again below.
    EXPECT_EQ(strip->currentIndex(), -1);
    screen->tap(strip, QPointF(10, 45)); // touching the same title again reports it again
    EXPECT_EQ(reported, (QList<int>{2, 2}));

    reported.clear();
    platform::EventSimulator::press(strip, QPointF(10, 5));
    EXPECT_TRUE(strip->highlighted());
    // Steps of 5 up to 65 touch several points in each of bands 0 to 3, yet each is reported once.
    // Going back to 25 then reports band 1 again, since the band changed.
    for (double y = 5; y < 70; y += 5)
        platform::EventSimulator::move(strip, QPointF(10, y));
    platform::EventSimulator::move(strip, QPointF(10, 25));
    platform::EventSimulator::move(strip, QPointF(10, -30)); // above the strip: silent
    platform::EventSimulator::move(strip, QPointF(10, 600)); // below it: silent
    platform::EventSimulator::release(strip, QPointF(10, 600));
    EXPECT_EQ(reported, (QList<int>{0, 1, 2, 3, 1}));
}

TEST_F(SectionIndexTest, EqualTitlesKeepTheLabelsAndGesturesAreRefused)
{
    const QList<platform::Label *> before = strip->labels();
    strip->setIndexes(alphabet());
    // Compares pointers: equal titles must keep the very same labels, not build new ones that look
    // alike.
    EXPECT_EQ(strip->labels(), before);
    platform::PanGestureRecognizer pan;
    EXPECT_FALSE(strip->gestureRecognizerShouldBegin(&pan));

    // With no titles there is no band to hit, so a touch neither reports nor highlights.
    strip->setIndexes({});
    screen->tap(strip, QPointF(10, 45));
    EXPECT_TRUE(reported.isEmpty());
    EXPECT_FALSE(strip->highlighted());
}

TEST_F(UiTest, PopupBoxFrameAndCloseButtonOnATabletScreenAndOneCallbackAfterRemoval)
{
    ScreenHarness screen(ScreenHarness::Device::Tablet, ScreenHarness::Theme::Black, true);
    screen.window().setSize(QSizeF(1024, 768));
    auto *root = new BackdropController;
    screen.show(root);
    int calls = 0;
    auto popup = std::make_unique<FVPopupContainerController>([&] { ++calls; });
    auto *content = new platform::ViewController;
    content->view()->setBackgroundColor(Qt::darkCyan);
    popup->showInView(root->view(), content);
    // 500 by 400 centred: (1024 - 500) / 2 = 262 and (768 - 400) / 2 = 184.
    EXPECT_EQ(popup->containerFrame(), QRectF(262, 184, 500, 400));
    // The container grown by 15 on every side: 262 - 15 = 247 and 500 + 30 = 530.
    EXPECT_EQ(popup->maskFrame(), QRectF(247, 169, 530, 430));
    // 777 is the mask's right edge, 247 + 530. The button starts 27 left of it and 17 above the
    // mask's top, so it overhangs the corner.
    EXPECT_EQ(popup->closeButton()->frame(), QRectF(777 - 27, 169 - 17, 44, 44));
    // In the container's own coordinates, hence the origin at zero.
    EXPECT_EQ(content->view()->frame(), QRectF(0, 0, 500, 400));
    EXPECT_TRUE(popup->animationView()->isShowingSnapshot()); // zooming in
    screen.advance(1000);
    EXPECT_TRUE(popup->animationView()->transform().isIdentity());
    // The snapshot stands in only during the zoom; the live view is back once it ends.
    EXPECT_FALSE(popup->animationView()->isShowingSnapshot());
    EXPECT_NEAR(popup->backgroundView()->alpha(), 0.33, 1e-9);
    screen.saveScreenshot(QStringLiteral("popup"));
    screen.setTheme(ScreenHarness::Theme::White);
    root->applicationThemeDidChange();
    screen.settle();
    screen.saveScreenshot(QStringLiteral("popup"));

    screen.tap(popup->closeButton());
    popup->hide(); // while hiding: nothing more
    screen.advance(1000);
    // The tap and the extra hide() together make one callback.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(popup->view()->superview(), nullptr);
    // The popup still holds its content after leaving the screen.
    EXPECT_EQ(popup->containerController(), content);
}
