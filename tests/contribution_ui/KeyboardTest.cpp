/*
 * Exercises the contribution screens with keys and clicks sent through the window, the way a
 * person at a desktop would use them. The first two tests press Escape over the help that covers a
 * screen and check that the help closes while the screen below stays on top. The last one edits a
 * value, contributes it with a message and types that message without clicking into the prompt
 * first. Its result is read from the document that the fake service received, so keystrokes that
 * went astray show up there.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionAddEpisodeViewController.h"
#include "contribution-ui/ContributionInputTextViewController.h"
#include "model/SerieItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/Window.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVBaseViewController.h"

namespace filvano::test {
namespace {

// Adds two ways of clicking, on an alert's button and on a row of the contribution list. Both
// settle the harness afterwards, so callers can check the result at once.
class ContributionKeyboardTest : public ContributionUiTest {
protected:
    // The button of the topmost alert with this title, clicked where it is drawn.
    bool clickAlertButton(const QString &title)
    {
        platform::View *overlay = harness().window().topOverlay();
        // Without an overlay the loop runs over an empty list and the function returns false, as
        // it does when no visible button has the title.
        for (platform::Button *button : overlay ? overlay->findChildren<platform::Button *>() : QList<platform::Button *>())
            if (button->currentTitle() == title && button->isVisible()) {
                // The function returns right after this click instead of going on, since closing
                // the alert may take the buttons still in the list with it.
                harness().clickInWindow(button);
                harness().settle();
                return true;
            }
        return false;
    }
    void openRow(ContributionMainViewController *entry, const QString &title)
    {
        const int row = rowTitled(entry->tableView(), 0, title);
        // A title that isn't in the list gives a negative row, which must not be passed on to
        // cellAt().
        ASSERT_GE(row, 0) << title.toStdString();
        harness().clickInWindow(ScreenHarness::cellAt(entry->tableView(), 0, row));
        harness().settle();
    }
};

// The help overlays used to close only with a click: Escape did nothing, and a keyboard user was
// stuck under the text.
TEST_F(ContributionKeyboardTest, EscapeClosesTheHelpOfTheListAndOfAnEditor)
{
    auto disc = storedDisc();
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(theme == ScreenHarness::Theme::White ? "white" : "black");
        newHarness(ScreenHarness::Device::Phone, theme, true);
        // With false as the second argument the help is still open when openEntry() returns, as
        // the next line requires.
        ContributionMainViewController *entry = openEntry(disc, false);
        ASSERT_TRUE(help(entry));
        harness().pressKeyInWindow(Qt::Key_Escape);
        harness().settle();
        EXPECT_FALSE(entry->presentedViewController()) << "Escape closes the help";
        ASSERT_TRUE(entry->navigationController());
        EXPECT_EQ(entry->navigationController()->presentingViewController(), nullptr);
        EXPECT_TRUE(harness().layoutIsSound());

        openRow(entry, QStringLiteral("Subtitles"));
        platform::ViewController *editor = entry->navigationController()->topViewController();
        // Makes sure that an editor was opened; otherwise the checks below would run on the list a
        // second time.
        ASSERT_NE(editor, entry);
        ASSERT_TRUE(help(editor));
        harness().pressKeyInWindow(Qt::Key_Escape);
        harness().settle();
        EXPECT_FALSE(editor->presentedViewController());
        EXPECT_EQ(entry->navigationController()->topViewController(), editor) << "only the help goes";
        EXPECT_TRUE(harness().layoutIsSound());
    }
}

// The add-episode screen opens its help over itself as it loads: Escape closes that one too.
TEST_F(ContributionKeyboardTest, EscapeClosesTheHelpOfTheAddEpisodeScreen)
{
    // One object saves the series and a second one is loaded from the database, both through
    // offMain().
    auto added = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return added->addToCollection(); }).ok());
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
    ASSERT_TRUE(offMain([&] { return serie->loadFromDatabase(); }).ok());
    newHarness(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
    auto *screen = platform::Registry::shared().make<ContributionAddEpisodeViewController>(
        ContributionAddEpisodeScreens::identifier, ContributionAddEpisodeScreens::storyboard);
    // The options have to be set before the screen is pushed, because it loads then and opens its
    // help by itself.
    screen->setupWithOptions({serie, QStringLiteral("Neutral"), QStringLiteral("en"), 1, 4});
    // An empty controller lies at the bottom, so the screen under test is pushed onto a navigation
    // that is already on show.
    harness().show(new FVBaseNavigationController(new FVBaseViewController));
    auto *navigation = dynamic_cast<platform::NavigationController *>(harness().window().rootViewController());
    ASSERT_TRUE(navigation);
    navigation->pushViewController(screen, true);
    harness().settle();
    ASSERT_TRUE(help(screen));
    harness().pressKeyInWindow(Qt::Key_Escape);
    harness().settle();
    EXPECT_FALSE(screen->presentedViewController()) << "Escape closes the help";
    // Escape must be used up by the help and must not also leave the screen beneath it.
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(harness().layoutIsSound());
}

// "Yes, include a message" showed the prompt with no field holding the focus: what the person
// typed next went nowhere, and the contribution went out with an empty message.
TEST_F(ContributionKeyboardTest, TheMessagePromptTakesTheTypingAtOnce)
{
    auto disc = storedDisc();
    newHarness(ScreenHarness::Device::Phone, ScreenHarness::Theme::Black, true);
    // The second argument is left at its default here, so the list can be used straight away
    // without closing its help first.
    ContributionMainViewController *entry = openEntry(disc);
    openRow(entry, QStringLiteral("Edition"));
    auto *editor = dynamic_cast<ContributionInputTextViewController *>(entry->navigationController()->topViewController());
    ASSERT_TRUE(editor);
    ASSERT_FALSE(editor->valueTextFields().isEmpty());
    harness().clickInWindow(editor->valueTextFields().first());
    harness().typeInWindow(QStringLiteral("Special Edition"));
    // The button is checked after Return, when the typed edition has been entered.
    harness().pressKeyInWindow(Qt::Key_Return);
    harness().settle();
    ASSERT_TRUE(editor->contributeBarButtonItem()->isEnabled());

    harness().clickInWindow(editor->contributeBarButtonItem()->view());
    harness().settle();
    ASSERT_TRUE(alertShows(QStringLiteral("Include Message?")));
    ASSERT_TRUE(clickAlertButton(QStringLiteral("Yes")));
    ASSERT_TRUE(alertShows(QStringLiteral("Please enter contribution message.")));
    EXPECT_TRUE(harness().layoutIsSound());
    // Typed with no click into the field before it. Such a click would set the focus and hide the
    // very thing being tested.
    harness().typeInWindow(QStringLiteral("From the front cover"));
    ASSERT_TRUE(clickAlertButton(QStringLiteral("OK")));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for your contribution")));

    const auto contribution = lastContribution();
    // The two typed texts must arrive apart, the message in UserMessage and the edition in
    // DataValue.
    EXPECT_EQ(contribution.document.value("UserMessage"), u"From the front cover");
    EXPECT_EQ(contribution.document.value("DataValue"), u"Special Edition");
}

} // namespace
} // namespace filvano::test
