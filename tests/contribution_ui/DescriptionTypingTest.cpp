/*
 * Sends clicks, long presses and key events to the description row of three screens and checks
 * that the typed text ends up in the contribution sent. The fixture opens a screen in a fresh
 * harness and first makes the choice that goes with the text, so that typing is the step left
 * before contributing. The test then follows one path for each case: focus the row, type,
 * contribute, and look for the text in the last contribution's document. The order matters,
 * because the keys go to whichever widget has the focus at that moment.
 */
#include "ContributionUiFixture.h"
#include "WindowInput.h"

#include "contribution-ui/ContributionDescriptionDiscItemViewController.h"
#include "contribution-ui/ContributionDescriptionMovieItemViewController.h"
#include "contribution-ui/ContributionDescriptionRow.h"
#include "contribution-ui/ContributionParentalRatingViewController.h"
#include "platform/views/BarButtonItem.h"

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

// The description screens driven as a person does: a click (or a long press) on the
// description row, keys to whatever then has the focus, Contribute.
class DescriptionTypingTest : public ContributionUiTest {
protected:
    enum class Screen { discDescription, movieDescription, parentalRating };

    // What the test needs from a screen whatever its class: the base pointer for the table and the
    // button, the row for its editor, and the section in which that row sits. The pointers start
    // as null, so the test can assert them before use.
    struct Opened {
        BaseContributionViewController *screen = nullptr;
        ContributionDescriptionRow *row = nullptr;
        int section = 0;
    };

    // Replaces the harness on each call, so focus and screens from one case do not carry over to
    // the next.
    Opened open(Screen kind)
    {
        newHarness(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
        Opened opened;
        switch (kind) {
        case Screen::discDescription: {
            auto *screen = openScreen<ContributionDescriptionDiscItemViewController>(
                ContributionStoryboard::descriptionDiscItemSegue, storedDisc(),
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Description"), Type::descriptionDiscItem));
            // The section is looked up in the screen's own list, so the test follows the order in
            // which the screen shows its sections.
            opened = {screen, screen->descriptionRow(),
                      int(screen->sections().indexOf(ContributionDescriptionDiscItemViewController::SectionType::description))};
            break;
        }
        case Screen::movieDescription: {
            auto *screen = openScreen<ContributionDescriptionMovieItemViewController>(
                ContributionStoryboard::descriptionMovieItemSegue, storedMovie(),
                std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Description"), Type::descriptionMovieItem));
            // A description needs its source: "Manual".
            for (int row = 0; row < screen->items()->size(); ++row) {
                if (screen->items()->at(row)->value().toString() == u"Manual") {
                    EXPECT_TRUE(harness().tapRow(screen->tableView(), 0, row));
                }
            }
            // The movie screen lists its sources in section 0, so the description row is in
            // section 1.
            opened = {screen, screen->descriptionRow(), 1};
            break;
        }
        case Screen::parentalRating: {
            auto *screen = openScreen<ContributionParentalRatingViewController>(
                ContributionStoryboard::parentalRatingSegue, storedDisc(),
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Par. Rating"), Type::parentalRating));
            using Section = ContributionParentalRatingViewController::SectionType;
            // Picks the second row of the values section, so that a rating is chosen before its
            // description is typed.
            EXPECT_TRUE(harness().tapRow(screen->tableView(), int(screen->sections().indexOf(Section::values)), 1));
            opened = {screen, screen->descriptionRow(), int(screen->sections().indexOf(Section::description))};
            break;
        }
        }
        return opened;
    }
};

// A click on the description row used to land on the editor and leave the keyboard focus
// nowhere: the typed text was lost and the contribution went out without it.
TEST_F(DescriptionTypingTest, AClickOnTheDescriptionRowTakesTheKeysIntoTheContribution)
{
    // Each screen is covered by a click and by one other way in: a long press on the disc screen,
    // Tab on the other two.
    const struct Case {
        const char *name;
        Screen screen;
        enum { click, longPress, tab } input;
    } cases[] = {
        {"disc description", Screen::discDescription, Case::click},
        {"movie description", Screen::movieDescription, Case::click},
        {"parental rating", Screen::parentalRating, Case::click},
        {"disc description, long press", Screen::discDescription, Case::longPress},
        {"movie description, Tab", Screen::movieDescription, Case::tab},
        {"parental rating, Tab", Screen::parentalRating, Case::tab},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        const Opened opened = open(each.screen);
        ASSERT_TRUE(opened.screen && opened.row);
        // The pointer events go to the cell and not to the text view, so the focus check below
        // shows that the row passes the focus on to its editor.
        platform::TableViewCell *cell = ScreenHarness::cellAt(opened.screen->tableView(), opened.section, 0);
        ASSERT_TRUE(cell);
        harness().settle();
        if (each.input == Case::longPress)
            WindowInput::longPress(cell, WindowInput::center(cell));
        else if (each.input == Case::click)
            WindowInput::click(cell);
        else
            WindowInput::key(Qt::Key_Tab);
        harness().settle();
        // Checked before typing, so a failure here separates focus that never arrived from text
        // that was lost later.
        EXPECT_EQ(WindowInput::focusWidget(), opened.row->textView()->editor());
        const QString typed = QStringLiteral("Typed on the keys");
        WindowInput::type(typed);
        harness().settle();
        EXPECT_EQ(opened.row->textView()->text(), typed);
        EXPECT_EQ(WindowInput::focusWidget(), opened.row->textView()->editor()) << "typing keeps the focus";

        ASSERT_TRUE(opened.screen->contributeBarButtonItem()->isEnabled());
        const QStringList commands = contributeWithoutMessage(opened.screen);
        // An empty list means nothing was sent, and then lastContribution would have nothing of
        // this case to show.
        ASSERT_FALSE(commands.isEmpty());
        // Searches the document's values and not a named key, so one check serves all three
        // screens whichever key each of them writes to.
        EXPECT_TRUE(lastContribution().document.values().contains(typed)) << QStringList(lastContribution().document.values()).join(u'|').toStdString();
        answer(QStringLiteral("OK"));
    }
}

} // namespace
} // namespace filvano::test
