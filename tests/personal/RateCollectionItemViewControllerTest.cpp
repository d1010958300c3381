/*
 * Drives the two-rating screen through a harness: builds it from a set of inputs, taps its star
 * strips, triggers the right bar button and compares the pair of ratings that reaches the
 * callback. The fixture refills the shared registry before each test, because making the screen
 * without its scene aborts the process. Results collect in one recorder per test, so a test that
 * shows several screens clears it between rounds or reads the last entry.
 */
#include "PersonalScreenFixture.h"

#include "personal/PersonalScreens.h"
#include "personal/RateCollectionItemViewController.h"
#include "ui/controls/RatingView.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "platform/views/StackView.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace filvano::test {
namespace {

using Ratings = std::pair<std::optional<double>, std::optional<double>>;

// Keeps each reported pair in order. An empty optional in a pair means that this rating did not
// change or was not there to rate.
class RecordingRatings {
public:
    void didSelectRatings(std::optional<double> first, std::optional<double> second) { heard.append({first, second}); }
    QList<Ratings> heard;
};

class TwoRatingsTest : public PersonalScreenTest {
protected:
    void SetUp() override
    {
        PersonalScreenTest::SetUp();
        // The registry is shared by the whole process, so what another test left in it goes before
        // the personal screens are added.
        platform::Registry::shared().clear();
        registerPersonalScreens();
        delegate = std::make_shared<RecordingRatings>();
    }
    void TearDown() override
    {
        platform::Registry::shared().clear();
        PersonalScreenTest::TearDown();
    }
    RateCollectionItemViewController::Inputs inputs(std::optional<double> first, std::optional<double> second, bool follow)
    {
        RateCollectionItemViewController::Inputs given;
        // The callback holds its own shared_ptr, so the recorder lives as long as a screen can
        // report to it. Inside the lambda, first and second are the reported ratings; below it
        // they are the starting ones.
        given.chosen = [heard = delegate](std::optional<double> first, std::optional<double> second) {
            heard->didSelectRatings(first, second);
        };
        given.firstRating = first;
        given.secondRating = second;
        given.shouldSecondRatingFollowFirst = follow;
        return given;
    }
    // Taps the stars of a 280-point strip at the given rating.
    static void rate(ScreenHarness &harness, RatingView *view, double rating)
    {
        const QRectF strip = view->bwStars()->frame();
        // One point short of the right edge of star N is still on that star: rating 7 gives 280 *
        // 7 / 10 - 1 = 195, and star 7 covers 168 to 196.
        harness.tap(view, QPointF(strip.left() + strip.width() * rating / 10 - 1, strip.center().y()));
    }
    std::shared_ptr<RecordingRatings> delegate;
};

TEST_F(TwoRatingsTest, DoneReportsOnlyTheChangedRatings)
{
    struct Step {
        const char *name;
        std::optional<double> first, second;
        bool follow;
        std::optional<double> tapFirst, tapSecond, tapFirstAgain;
        Ratings reported;
    };
    // A rating is reported when what the stars show at the end differs from what was given, not
    // when it was touched. So 6 tapped to 2 and back to 6 reports nothing, while a given -1 and
    // 6.4, shown as 0 and 6, are reported without a tap. The second moves along with the first
    // only until it is tapped itself.
    const Step steps[] = {
        {"nothing touched", 6, 8, false, {}, {}, {}, {std::nullopt, std::nullopt}},
        {"the second follows the first", 6, 6, true, 7, {}, {}, {7.0, 7.0}},
        {"touching the second ends following", 6, 6, true, {}, 3, 9, {9.0, 3.0}},
        {"no following from the start", 6, 6, false, 8, {}, {}, {8.0, std::nullopt}},
        {"changed and back is no change", 6, 4, false, 2, {}, 6, {std::nullopt, std::nullopt}},
        {"a stored rating the stars cannot show", -1, 6.4, false, {}, {}, {}, {0.0, 6.0}},
        {"only a first rating", 5, {}, true, 9, {}, {}, {9.0, std::nullopt}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        ScreenHarness harness;
        // The recorder outlives each step's screen; without this the count of one below would fail
        // from the second step on.
        delegate->heard.clear();
        auto *screen = RateCollectionItemViewController::make(inputs(step.first, step.second, step.follow));
        EXPECT_EQ(screen->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
        harness.show(new platform::NavigationController(screen));
        EXPECT_EQ(screen->secondStackView()->isHidden(), !step.second.has_value());
        if (step.tapFirst)
            rate(harness, screen->firstRatingView(), *step.tapFirst);
        if (step.tapSecond)
            rate(harness, screen->secondRatingView(), *step.tapSecond);
        if (step.tapFirstAgain)
            rate(harness, screen->firstRatingView(), *step.tapFirstAgain);
        screen->navigationItem()->rightBarButtonItem()->trigger();
        ASSERT_EQ(delegate->heard.size(), 1);
        EXPECT_EQ(delegate->heard.first(), step.reported);
    }
}

TEST_F(TwoRatingsTest, HiddenRowsCollapseInThePopover)
{
    auto given = inputs(7, 7, true);
    given.firstTitle = QStringLiteral("Disc");
    given.secondTitle = QStringLiteral("Movie");
    given.subtitle = QStringLiteral("The disc title and its movie were rated alike; the movie follows the disc until you rate it.");
    // Never presented, so the test owns the navigation controller, and screen only points into it.
    std::unique_ptr<platform::NavigationController> both(RateCollectionItemViewController::makeForPopover(given));
    auto *screen = static_cast<RateCollectionItemViewController *>(both->topViewController());
    const QSizeF full = screen->preferredContentSize();
    EXPECT_EQ(full.width(), 320);
    EXPECT_EQ(both->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);

    // The second title stays set, which is why its container still counts as visible inside the
    // hidden row.
    given.secondRating.reset();
    given.firstTitle.reset();
    std::unique_ptr<platform::NavigationController> one(RateCollectionItemViewController::makeForPopover(given));
    auto *single = static_cast<RateCollectionItemViewController *>(one->topViewController());
    EXPECT_TRUE(single->firstTitleContainer()->isHidden());
    EXPECT_FALSE(single->secondTitleContainer()->isHidden()) << "a hidden rating row keeps its own title's state";
    EXPECT_TRUE(single->secondStackView()->isHidden());
    EXPECT_LT(single->preferredContentSize().height(), full.height());
    EXPECT_GT(single->preferredContentSize().height(), 28);
}

// A press anywhere on star N rates N: the rating used to be rounded, so the left half of
// star 7 (its middle, give or take a point) gave 6.
TEST_F(TwoRatingsTest, APressAnywhereOnAStarRatesThatStar)
{
    for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        ScreenHarness harness(ScreenHarness::Device::Phone, theme);
        auto *screen = RateCollectionItemViewController::make(inputs(2, std::nullopt, false));
        harness.show(new platform::NavigationController(screen));
        RatingView *stars = screen->firstRatingView();
        const QRectF strip = stars->bwStars()->frame();
        const double star = strip.width() / 10;
        // Offsets are in points from the strip's left edge. On a 280-point strip a star is 28
        // wide, so a point left of the middle of star 7 is 181, and 181 / 28 = 6.46 has to go up
        // to 7.
        const struct {
            const char *where;
            double x;
            double rating;
        } presses[] = {
            {"star 7, left edge", 6 * star + 1, 7},  {"star 7, a point left of its middle", 6.5 * star - 1, 7},
            {"star 7, middle", 6.5 * star, 7},       {"star 7, right edge", 7 * star - 1, 7},
            {"star 3, middle", 2.5 * star, 3},       {"star 1, middle", 0.5 * star, 1},
            {"star 10, middle", 9.5 * star, 10},     {"left of the strip", -10, 0},
        };
        for (const auto &press : presses) {
            SCOPED_TRACE(press.where);
            harness.tap(stars, QPointF(strip.left() + press.x, strip.center().y()));
            EXPECT_EQ(stars->rating(), press.rating);
        }
        // The last press in the table left the rating at 0, so 7 is tapped again for the
        // screenshot and the report.
        harness.tap(stars, QPointF(strip.left() + 6.5 * star, strip.center().y()));
        harness.settle();
        harness.saveScreenshot(QStringLiteral("rating-7"));
        screen->navigationItem()->rightBarButtonItem()->trigger();
        ASSERT_FALSE(delegate->heard.isEmpty());
        // The recorder spans both themes, so the second round finds two pairs here and only the
        // last is its own.
        EXPECT_EQ(delegate->heard.last().first, std::optional<double>(7));
    }
}

TEST_F(TwoRatingsTest, AMissingSceneStops)
{
    // Undoes the registration from SetUp, so make has no scene to build from.
    platform::Registry::shared().clear();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(RateCollectionItemViewController::make({}), "Controller is nil.");
}

TEST_F(TwoRatingsTest, SavesScreenshots)
{
    forEachDeviceAndTheme([this](ScreenHarness &harness) {
        auto given = inputs(8, 6, false);
        given.firstTitle = QStringLiteral("Disc title");
        given.secondTitle = QStringLiteral("Movie");
        given.subtitle = QStringLiteral("Rate the disc title and the movie it holds.");
        // A tablet shows the screen as a popover over a plain root, a phone shows it in full. The
        // popover gets its anchor view and rect before it is presented.
        if (harness.device() == ScreenHarness::Device::Tablet) {
            auto *root = new FVBaseViewController;
            harness.show(new platform::NavigationController(root));
            platform::NavigationController *popover = RateCollectionItemViewController::makeForPopover(given);
            popover->popoverPresentationController()->setSourceView(root->view());
            popover->popoverPresentationController()->setSourceRect(QRectF(150, 120, 40, 30));
            root->present(popover, false);
        } else {
            harness.show(new platform::NavigationController(RateCollectionItemViewController::make(given)));
        }
        harness.settle();
        harness.saveScreenshot(QStringLiteral("two-ratings"));
    });
}

} // namespace
} // namespace filvano::test
