/*
 * Checks the star strip on its own and inside its rating screen. A bare view shows how a given
 * number is rounded, how wide the coloured strip gets and which images and positions follow from
 * size, colouring and content mode. In a harness, presses and drags go through real event
 * handling, with a delegate noting what it is told. The screen tests then trigger the buttons and
 * compare the numbers sent to the action.
 */
#include "PersonalScreenFixture.h"

#include "ui/controls/RatingView.h"
#include "personal/RatingViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ScrollView.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

class CountingDelegate : public RatingViewDelegate {
public:
    // Reads the rating from the view during the call, so the list holds what a delegate sees at
    // that moment.
    void ratingViewDidChangeRating(RatingView *view) override { seen.append(view->rating()); }
    QList<double> seen;
};

using RatingViewTest = PersonalScreenTest;

TEST_F(RatingViewTest, RatingsAreWholeAndNeverNegative)
{
    RatingView stars(QRectF(0, 0, 200, 20));
    stars.setContentMode(platform::ImageView::ContentMode::Left);
    ASSERT_EQ(stars.intrinsicContentSize(), QSizeF(200, 20)) << "the normal strip is 200 points wide";
    // Halves go up, also where rounding to even would not: 2.5 gives 3 and 4.5 gives 5. Each star
    // is 200 / 10 = 20 points wide, so 4 colours 80 points. There is a floor at 0 but no ceiling:
    // 12 stays 12 and colours 240 points, more than the strip has.
    const struct {
        double given, stored, colouredWidth;
    } cases[] = {{4.4, 4, 80}, {4.5, 5, 100}, {2.5, 3, 60}, {0.5, 1, 20}, {-3, 0, 0}, {12, 12, 240}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        stars.setRating(c.given);
        // The coloured width is worked out in layout, so it has to run before the frame is read.
        stars.layoutIfNeeded();
        EXPECT_EQ(stars.rating(), c.stored);
        EXPECT_EQ(stars.colorStars()->frame().width(), c.colouredWidth);
    }
}

TEST_F(RatingViewTest, SizeAndColouringAreIndependent)
{
    RatingView stars;
    stars.setIsPersonal(true);
    stars.setSize(RatingViewSize::RatingViewSizeSmall);
    EXPECT_EQ(stars.colorStars()->image().image(), platform::Image::named("StarsRedImageSmall").image());
    EXPECT_EQ(stars.bwStars()->image().size(), stars.colorStars()->image().size());
    // The size was set while the view was personal and must survive the change of colour; the next
    // step changes the size and expects the colour to survive.
    stars.setIsPersonal(false);
    EXPECT_EQ(stars.colorStars()->image().image(), platform::Image::named("StarsYellowImageSmall").image());
    stars.setSize(RatingViewSize::RatingViewSizeBig);
    EXPECT_EQ(stars.colorStars()->image().image(), platform::Image::named("StarsYellowImageBig").image());

    // Strips are centred vertically; horizontally only unless the view keeps them left.
    stars.setFrame(QRectF(0, 0, 300, 40));
    stars.layoutIfNeeded();
    // The big strip is 280 by 28 points, so centring in 300 by 40 leaves (300 - 280) / 2 = 10 and
    // (40 - 28) / 2 = 6.
    EXPECT_EQ(stars.bwStars()->frame().topLeft(), QPointF(10, 6));
    stars.setContentMode(platform::ImageView::ContentMode::Left);
    stars.layoutIfNeeded();
    EXPECT_EQ(stars.bwStars()->frame().topLeft(), QPointF(0, 6));
}

// A 200-point strip at the left of a scroll view: presses and drags set the rating, and the
// scroll view never takes the drag.
TEST_F(RatingViewTest, PressesAndDragsSetTheRatingOfAnEditableView)
{
    ScreenHarness harness;
    auto *root = new FVBaseViewController;
    harness.show(root);
    auto *scroll = new platform::ScrollView;
    scroll->setFrame(QRectF(0, 100, 390, 300));
    scroll->setContentSize(QSizeF(390, 900));
    root->view()->addSubview(scroll);
    auto *stars = new RatingView(QRectF(0, 0, 200, 20));
    stars->setContentMode(platform::ImageView::ContentMode::Left);
    scroll->addSubview(stars);
    CountingDelegate delegate;
    stars->setDelegate(&delegate);
    harness.settle();

    harness.tap(stars, QPointF(74, 10));
    EXPECT_EQ(stars->rating(), 0) << "not editable yet";
    EXPECT_TRUE(delegate.seen.isEmpty());

    stars->setIsEditable(true);
    // A position is divided by the 20-point star and rounded up: 74 / 20 = 3.7 gives 4, and 1 / 20
    // already gives 1. Only the very edge, x = 0, gives 0.
    const struct {
        double x, rating;
    } taps[] = {{74, 4}, {9, 1}, {1, 1}, {0, 0}, {199, 10}};
    for (const auto &t : taps) {
        SCOPED_TRACE(t.x);
        harness.tap(stars, QPointF(t.x, 10));
        EXPECT_EQ(stars->rating(), t.rating);
    }
    delegate.seen.clear();
    // A straight upward drag is what the scroll view would normally take, as its content is 900
    // high in a 300-point frame. The x stays at 30, and 30 / 20 = 1.5 gives 2 throughout.
    harness.drag(stars, QPointF(30, 10), QPointF(30, -200));
    EXPECT_EQ(stars->rating(), 2);
    EXPECT_GT(delegate.seen.size(), 2) << "told on every move, also when the rating stays";
    EXPECT_EQ(scroll->contentOffset(), QPointF(0, 0));

    harness.drag(stars, QPointF(100, 10), QPointF(390, 10));
    EXPECT_EQ(stars->rating(), 10) << "right of the strip is 10";
    harness.drag(stars, QPointF(100, 10), QPointF(-50, 10));
    EXPECT_EQ(stars->rating(), 0) << "left of the strip is 0";
}

TEST_F(RatingViewTest, TheRatingScreenSendsTheShownRatingOrMinusOne)
{
    // With a back button, the left bar item is absent and a button in the lower half of the view
    // clears the rating. Without one, the left bar item does that and the button does not exist.
    for (bool backButton : {false, true}) {
        SCOPED_TRACE(backButton);
        ScreenHarness harness;
        QList<double> sent;
        auto *screen = new RatingViewController(backButton);
        screen->setAction([&sent](double rating) { sent.append(rating); });
        screen->ratingView()->setRating(6);
        harness.show(new platform::NavigationController(screen));
        EXPECT_EQ(screen->navigationItem()->title(), u"Rating");
        screen->navigationItem()->rightBarButtonItem()->trigger();
        if (backButton) {
            ASSERT_TRUE(screen->noRatingButton());
            EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), nullptr);
            harness.tap(screen->noRatingButton());
            EXPECT_GT(screen->noRatingButton()->frame().center().y(), screen->view()->bounds().center().y());
        } else {
            EXPECT_EQ(screen->noRatingButton(), nullptr);
            screen->navigationItem()->leftBarButtonItem()->trigger();
        }
        // Both buttons were used on the same screen, in this order: the right one sends the shown
        // 6, the clearing one sends -1.
        EXPECT_EQ(sent, (QList<double>{6, -1}));
    }
}

TEST_F(RatingViewTest, ThePopoverIsSmallAndSavedAsScreenshots)
{
    std::unique_ptr<platform::NavigationController> popover(RatingViewController::makeForPopover());
    auto *screen = qobject_cast<RatingViewController *>(popover->topViewController());
    // qobject_cast gives null for another type, so this stops the test before screen is used.
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->preferredContentSize(), QSizeF(320, 70));
    EXPECT_EQ(popover->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
    EXPECT_EQ(screen->ratingView()->size(), RatingViewSize::RatingViewSizeBig);
    EXPECT_TRUE(screen->ratingView()->isEditable());
    popover.reset();

    // The popover is built afresh for each device and theme, since each harness presents its own.
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        auto *root = new FVBaseViewController;
        harness.show(new platform::NavigationController(root));
        platform::NavigationController *navigation = RatingViewController::makeForPopover();
        auto *rating = static_cast<RatingViewController *>(navigation->topViewController());
        rating->ratingView()->setIsPersonal(true);
        rating->ratingView()->setRating(7);
        navigation->popoverPresentationController()->setSourceView(root->view());
        navigation->popoverPresentationController()->setSourceRect(QRectF(150, 120, 40, 30));
        root->present(navigation, false);
        harness.settle();
        harness.saveScreenshot(QStringLiteral("rating-popover"));
    });
}

} // namespace
} // namespace filvano::test
