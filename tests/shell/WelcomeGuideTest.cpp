/*
 * Tests the five-page welcome guide: turning its pages, the layout and greeting of the first, the
 * choice of country, language and theme, and what ending it reports. A test calls showGuide, which
 * stores the appearance type, shows a new guide in a navigation controller and counts its endings
 * through a callback. It then fetches a page's controller by class with page, or moves there with
 * goToPage. Choices are made on a page's controls, followed by a call to their handler where
 * needed, and are read back from the settings that the guide shares with the rest of the
 * application.
 */
#include "ShellFixture.h"

#include "service/APIRequest.h"
#include "settings/UserDefaultsManager.h"
#include "shell/FVWelcomePages.h"
#include "shell/FVWelcomeViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/FVThemeManager.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

class WelcomeGuideTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    }
    // The appearance type is stored before the controller is built, so it is there whenever the
    // guide reads it. A second call shows another guide, and callers go on with the pointer it
    // returns. ended isn't reset, so endings add up over a test.
    FVWelcomeViewController *showGuide(qint64 appearanceType = 1)
    {
        settings().setWellcomeControllerAppearanceType(appearanceType);
        auto *guide = new FVWelcomeViewController;
        guide->setCallback([this] { ++ended; });
        harness.show(new FVBaseNavigationController(guide));
        harness.settle();
        return guide;
    }
    // Returns the first child controller that is of the class Page, or null if there is none. The
    // pages are children from the start, so this also finds one that was never scrolled to, such
    // as the fourth in the theme test.
    template <typename Page>
    static Page *page(FVWelcomeViewController *guide)
    {
        for (platform::ViewController *child : guide->childViewControllers())
            if (auto *typed = dynamic_cast<Page *>(child))
                return typed;
        return nullptr;
    }
    // Pages lie side by side, each as wide as the scroll view: at a width of 400, page 3 starts at
    // offset 1200. scrollViewDidScroll comes after the offset is set, so the guide works with the
    // new position.
    static void goToPage(FVWelcomeViewController *guide, int index)
    {
        guide->scrollView()->setContentOffset(QPointF(guide->scrollView()->bounds().width() * index, 0));
        guide->scrollViewDidScroll(guide->scrollView());
    }
    int ended = 0;
};

TEST_F(WelcomeGuideTest, SkipIsHiddenOnlyOnTheLastPageAndAResizeKeepsThePage)
{
    FVWelcomeViewController *guide = showGuide();
    // Goes to the last page and then back to 2, which shows that Skip returns after being hidden
    // and leaves the guide on a middle page for the resize.
    for (int index : {0, 3, 4, 2}) {
        SCOPED_TRACE(index);
        goToPage(guide, index);
        EXPECT_EQ(guide->currentPage(), index);
        EXPECT_EQ(guide->skipButton()->isHidden(), index == 4);
    }
    harness.setDevice(ScreenHarness::Device::Tablet);
    harness.window().applyDeviceSize();
    // An offset belongs to the old width: page 2 of a 400 wide view lies at 800, which would be
    // page 1 once the view is 800 wide. The guide therefore has to move its offset along with the
    // size.
    guide->viewWillTransitionToSize(harness.window().bounds().size());
    harness.settle();
    EXPECT_EQ(guide->currentPage(), 2);
}

TEST_F(WelcomeGuideTest, ArrowKeysTurnThePages)
{
    FVWelcomeViewController *guide = showGuide();
    auto press = [&](int key) {
        // The focused widget is looked up at each press, as focus may move when a page turns. With
        // no focus anywhere, the key goes to the window.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &harness.window();
        harness.pressKey(target, key);
        harness.settle();
    };
    press(Qt::Key_Right);
    EXPECT_EQ(guide->currentPage(), 1);
    press(Qt::Key_Right);
    EXPECT_EQ(guide->currentPage(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(guide->currentPage(), 1);
    press(Qt::Key_End);
    EXPECT_EQ(guide->currentPage(), 4);
    // The ends don't wrap round: Right on the last page stays there, as does Left on the first
    // further down.
    press(Qt::Key_Right);
    EXPECT_EQ(guide->currentPage(), 4);
    press(Qt::Key_Home);
    EXPECT_EQ(guide->currentPage(), 0);
    press(Qt::Key_Left);
    EXPECT_EQ(guide->currentPage(), 0);
}

TEST_F(WelcomeGuideTest, TheFirstPageGreetsByWhatTheAccountHeld)
{
    struct Case {
        qint64 type;
        const char *header;
    };
    for (const Case &c : {Case{0, "New device, or upgrading?"}, Case{1, "New to Filvano?"}}) {
        FVWelcomeViewController *guide = showGuide(c.type);
        auto *first = page<FVWelcomePage1ViewController>(guide);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->topHeaderLabel()->text(), QStringLiteral("Welcome to Filvano 3"));
        EXPECT_EQ(first->bottomHeaderLabel()->text(), QString::fromLatin1(c.header));
    }
}

// The first page used to keep its greeting at the top and its texts at the bottom, with an
// empty middle between them.
TEST_F(WelcomeGuideTest, APageWithoutControlsShowsItsTextsAsOneCentredBlock)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(int(device));
        harness.setDevice(device);
        auto *first = page<FVWelcomePage1ViewController>(showGuide());
        ASSERT_TRUE(first);
        // A header and its message are joined into one rectangle, so the checks below deal with
        // two halves and the gap between them.
        const QRectF top = first->topHeaderLabel()->frame().united(first->topMessageLabel()->frame());
        const QRectF bottom = first->bottomHeaderLabel()->frame().united(first->bottomMessageLabel()->frame());
        // The two checks belong together: overlapping halves would give a negative gap, which
        // passes the limit of 40 but fails the second check.
        EXPECT_LE(bottom.top() - top.bottom(), 40);
        EXPECT_GT(bottom.top(), top.bottom());
        // As much room above the block as between it and the page dots' row.
        const double dots = first->view()->bounds().height() - 96;
        // With a view 800 high, dots is 704. A block reaching from 200 to 504 then has 200 above
        // it and 704 - 504 = 200 below it.
        EXPECT_NEAR(top.top(), dots - bottom.bottom(), 1);
    }
}

// The guide showed no country and language when none was stored, and a country chosen in it was
// not the one the title search then used.
TEST_F(WelcomeGuideTest, OneCountryShownInTheGuideAndUsedBySearchAndAdding)
{
    // Nothing stored: the guide shows the device's country and language and stores them.
    settings().setSettingsCountry({});
    settings().setAddItemCountry({});
    settings().setScannerCountry({});
    settings().setSettingsLanguage({});
    // Built only after the four values are cleared, because the guide turns to the device's
    // country and language when it finds none stored.
    FVWelcomeViewController *guide = showGuide();
    auto *second = page<FVWelcomePage2ViewController>(guide);
    ASSERT_TRUE(second);
    const QString shownCountry = settings().settingsCountry().value(QStringLiteral("name_localized")).toString();
    EXPECT_FALSE(shownCountry.isEmpty());
    EXPECT_EQ(second->countryButton()->currentTitle(), shownCountry);
    // Showing the guide is enough to bring the two countries together, before anything has been
    // chosen.
    EXPECT_EQ(settings().addItemCountry(), settings().settingsCountry());
    const QString shownLanguage = settings().settingsLanguage().value(QStringLiteral("name_localized")).toString();
    EXPECT_FALSE(shownLanguage.isEmpty());
    EXPECT_EQ(second->languageButton()->currentTitle(), shownLanguage);
    second->countryButtonDidPress();
    harness.settle();
    // The chooser may be presented by the page or by the navigation controller around the guide,
    // so both are tried. Either way it is the top screen of a navigation controller of its own.
    auto *navigation = dynamic_cast<platform::NavigationController *>(second->presentedViewController()
                                                                          ? second->presentedViewController()
                                                                          : guide->navigationController()->presentedViewController());
    ASSERT_TRUE(navigation);
    auto *chooser = dynamic_cast<Chooser *>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    const QVariantMap before = settings().settingsCountry();
    int row = 0;
    // Stops at the first row that differs from the present country, so the choice really changes
    // something: row 0, or row 1 if the present country is listed first. Past the end, value gives
    // an empty map, which differs from a stored country and ends the loop.
    while (chooser->items().value(row).toMap() == before)
        ++row;
    const QVariantMap chosen = chooser->items().value(row).toMap();
    chooser->didSelectRowAtIndexPath(chooser->tableView(), platform::IndexPath(0, row));
    harness.settle();
    // One choice has to reach three stored countries: the general one, the scanner's and the one
    // used for adding.
    EXPECT_EQ(settings().settingsCountry().value(QStringLiteral("name_localized")), chosen.value(QStringLiteral("name_localized")));
    EXPECT_EQ(settings().scannerCountry().value(QStringLiteral("name_localized")), chosen.value(QStringLiteral("name_localized")));
    EXPECT_EQ(settings().addItemCountry().value(QStringLiteral("name_localized")), chosen.value(QStringLiteral("name_localized")))
        << "the title search asks for the chosen country";
    EXPECT_EQ(second->countryButton()->currentTitle(), chosen.value(QStringLiteral("name_localized")).toString());
}

TEST_F(WelcomeGuideTest, WhiteRethemesTheApplicationButNotTheGuide)
{
    settings().setApplicationTheme(FVThemeManager::blackTheme);
    FVWelcomeViewController *guide = showGuide();
    auto *fourth = page<FVWelcomePage4ViewController>(guide);
    ASSERT_TRUE(fourth);
    EXPECT_FALSE(fourth->useSystemThemeContainer()->isHidden());
    // The segment is selected before the handler is called, so that the handler finds the new
    // choice. Segment 1 stands for white.
    fourth->themeSelectionSC()->setSelectedSegmentIndex(1);
    fourth->themeSelectionSCValueDidChange();
    harness.settle();
    EXPECT_EQ(settings().applicationTheme(), FVThemeManager::whiteTheme);
    // The stored theme is white by now, yet the guide and its page still report black: their own
    // theme doesn't follow the setting.
    EXPECT_EQ(guide->applicationTheme(), FVThemeManager::blackTheme);
    EXPECT_EQ(fourth->applicationTheme(), FVThemeManager::blackTheme);
    EXPECT_EQ(fourth->themeSelectionSC()->selectedSegmentIndex(), 1);

    fourth->useSystemThemeSwitch()->setOn(true);
    fourth->useSystemThemeSwitchValueDidChange();
    EXPECT_TRUE(settings().useSystemApplicationTheme());
    // While the system's theme is followed, a choice between the two themes would have no effect,
    // so the control is disabled.
    EXPECT_FALSE(fourth->themeSelectionSC()->isEnabled());
    settings().setUseSystemApplicationTheme(false);
    settings().setApplicationTheme(FVThemeManager::blackTheme);
}

TEST_F(WelcomeGuideTest, EndingTellsTheServiceAndGoesOnEvenWhenItIsDown)
{
    FVWelcomeViewController *guide = showGuide();
    harness.tap(guide->skipButton());
    // Checked before any waiting: the guide ends without the service's reply. The events
    // themselves are looked for only after the request queue is idle and the main queue has run.
    EXPECT_EQ(ended, 1);
    guide = showGuide();
    goToPage(guide, 4);
    harness.tap(page<FVWelcomePage5ViewController>(guide)->getStartedButton());
    EXPECT_EQ(ended, 2);
    APIRequest::waitUntilQueueIsIdle();
    drain();
    EXPECT_EQ(service->account(username).userEvents, QStringList({"GuideSkipped", "GuideCompleted"}));

    // The command is dropped from here on. Ending still calls back at once, and the failure shows
    // only as a log line, matched by its beginning because the error text after the colon may
    // vary.
    service->setCommandFault(QStringLiteral("RegisterUserEvent"), FakeTitleService::CommandFault::Drop);
    guide = showGuide();
    guide->skipGuide();
    EXPECT_EQ(ended, 3);
    APIRequest::waitUntilQueueIsIdle();
    drain();
    EXPECT_TRUE(std::any_of(log().cbegin(), log().cend(), [](const QString &line) {
        return line.startsWith(QStringLiteral("Error registering event GuideSkipped: "));
    }));
}

TEST_F(WelcomeGuideTest, Screenshots)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        harness.setDevice(device);
        // One theme is enough, since the guide stays black even when the application turns white.
        harness.setTheme(ScreenHarness::Theme::Black);
        // The choices a user in Denmark would confirm.
        settings().setSettingsCountry({{QStringLiteral("name_localized"), QStringLiteral("Denmark")}});
        settings().setSettingsLanguage({{QStringLiteral("name_localized"), QStringLiteral("Danish")}});
        // Created after the country and language are stored, so that the second page has them to
        // show.
        FVWelcomeViewController *guide = showGuide();
        for (int index = 0; index < 5; ++index) {
            goToPage(guide, index);
            harness.settle();
            // File names count from 1: index 0 is saved as welcome-page1 and index 4 as
            // welcome-page5, which makes ten images over the two devices.
            EXPECT_TRUE(harness.window().grab().toImage().save(ScreenHarness::screenshotPath(
                QStringLiteral("welcome-page%1").arg(index + 1), device, ScreenHarness::Theme::Black)));
        }
    }
}

} // namespace
} // namespace filvano::test
