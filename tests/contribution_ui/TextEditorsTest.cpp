/*
 * Opens the text, text-with-switch and switch editors over a stored movie or disc and follows one
 * path through them: input changes the state of the Contribute button, and fillCollectionItem then
 * writes the input into the item's data. Other tests measure the help header against the window
 * and the first row, and post keyboard notifications by hand to watch the table's inset. Checks
 * read the screen after the harness has settled wherever typing or a keyboard is involved. The
 * switch cell is tested by itself with a recording delegate.
 */
#include "ContributionUiFixture.h"

#include "contribution-ui/ContributionCheckboxViewController.h"
#include "contribution-ui/ContributionInputTextViewController.h"
#include "contribution-ui/ContributionWithSwitchTableViewCell.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QRectF>
#include <functional>
#include <QSizeF>

namespace filvano::test {
namespace {

using Type = ContributionMainModelType;

class TextEditorsTest : public ContributionUiTest {
protected:
    // Replaces the whole content of a field by key presses, so the screen sees the same events as
    // with a user.
    void type(platform::TextField *field, const QString &text)
    {
        // The field takes the focus first, and selecting everything makes the first key replace
        // the old text instead of adding to it.
        field->becomeFirstResponder();
        field->editor()->selectAll();
        // An empty text has no key to type, so the Delete key removes the selection.
        if (text.isEmpty())
            harness().pressKey(field->editor(), Qt::Key_Delete);
        else
            harness().type(field->editor(), text);
        // Callers read the button state right after this call, so the events have to be worked off
        // here.
        harness().settle();
    }
    static bool contributeEnabled(BaseContributionViewController *screen)
    {
        return screen->contributeBarButtonItem()->isEnabled();
    }
};

TEST_F(TextEditorsTest, TheMovieTitleRowNeedsBothFields)
{
    auto movie = storedMovie();
    // One Title row stands for two keys of the movie, title and sort_title, which is why two
    // fields are expected below.
    auto *screen = openScreen<ContributionInputTextViewController>(
        ContributionStoryboard::inputTextSegue, movie, std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Title"), Type::title),
        false);
    EXPECT_FALSE(screen->presentedViewController()) << "the help is the section header";
    ASSERT_EQ(screen->valueTextFields().size(), 2);
    EXPECT_EQ(screen->valueTextFields().at(0)->placeholder(), u"Title");
    EXPECT_EQ(screen->valueTextFields().at(1)->placeholder(), u"Sort Title");
    EXPECT_FALSE(contributeEnabled(screen));
    type(screen->valueTextFields().at(0), QStringLiteral("The Lantern Keeper"));
    // One filled field of two is not enough; the button waits for the sort title.
    EXPECT_FALSE(contributeEnabled(screen));
    type(screen->valueTextFields().at(1), QStringLiteral("Lantern Keeper, The"));
    EXPECT_TRUE(contributeEnabled(screen));
    type(screen->valueTextFields().at(1), QString());
    EXPECT_FALSE(contributeEnabled(screen)) << "deleting the text again disables the button";
    // A single space replaces the empty text. It enables the button and is later written as it
    // stands, without trimming.
    type(screen->valueTextFields().at(1), QStringLiteral(" "));
    EXPECT_TRUE(contributeEnabled(screen)) << "whitespace counts as text";
    screen->fillCollectionItem();
    EXPECT_EQ(movie->data().value(QStringLiteral("title")), QVariant(QStringLiteral("The Lantern Keeper")));
    EXPECT_EQ(movie->data().value(QStringLiteral("sort_title")), QVariant(QStringLiteral(" ")));
}

// The help above the text, text-with-switch and switch editors is shown in its own letter case
// (the table's own grouped header draws capitals), whole and inside the window.
TEST_F(TextEditorsTest, TheHelpHeaderKeepsItsLetterCase)
{
    // Both items outlive the loop, so the harness can be renewed for each theme while the same
    // data is opened again.
    auto movie = storedMovie();
    auto disc = storedDisc();
    for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        newHarness(ScreenHarness::Device::Phone, theme);
        // The editors are kept as functions so that each opens when its turn comes, inside the
        // harness of the current theme. Returning the base class lets one loop body check all
        // three, and the references they capture stay valid because they are called in the same
        // pass.
        const std::function<BaseContributionViewController *()> opens[] = {
            [&] {
                return openScreen<ContributionInputTextViewController>(
                    ContributionStoryboard::inputTextSegue, movie,
                    std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Title"), Type::title), false);
            },
            [&] {
                return openScreen<ContributionInputTextViewWithCheckboxViewController>(
                    ContributionStoryboard::inputTextWithCheckboxSegue, disc,
                    std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Extra Features"), Type::extraFeatures), false);
            },
            [&] {
                return openScreen<ContributionCheckboxViewController>(
                    ContributionStoryboard::checkboxSegue, disc,
                    std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Blu-ray 3D"), Type::bluRay3D), false);
            },
        };
        // Paired with the functions above by index, so both lists must keep the same order. The
        // names serve as trace text and as screenshot names.
        const char *const names[] = {"contribution-text-editor", "contribution-text-switch-editor", "contribution-switch-editor"};
        for (int index = 0; index < 3; ++index) {
            const char *name = names[index];
            BaseContributionViewController *screen = opens[index]();
            SCOPED_TRACE(name);
            // A missing help text becomes an empty one, which the next check refuses. Without
            // that, the label search below could match any visible label that has no text.
            const QString help = screen->contributionMainModel()->generateHelpTextForCollectionItem(*screen->collectionItem()).value_or(QString());
            ASSERT_FALSE(help.isEmpty());
            // Help written wholly in capitals would look the same after a change to capitals, and
            // the test would then prove nothing about letter case.
            ASSERT_NE(help, help.toUpper());
            platform::TableView *table = screen->tableView();
            // Found by exact, case-sensitive text among the visible labels. A header drawn in
            // capitals matches nothing and leaves the pointer null, which the check after the loop
            // reports.
            const platform::Label *shown = nullptr;
            for (const platform::Label *label : table->findChildren<platform::Label *>())
                if (label->isVisible() && label->text() == help)
                    shown = label;
            ASSERT_TRUE(shown) << "no label shows the help as written";
            // The frame and the first row's rectangle are both converted with a null target, so
            // they share one coordinate space and can be compared with each other and with the
            // window's bounds.
            const QRectF frame = shown->convertRectTo(shown->bounds(), nullptr);
            EXPECT_TRUE(harness().window().bounds().contains(frame));
            // Asks how high the text would be at the label's present width, with 10000 as a height
            // that does not limit it. The half unit allows for rounding: a text wanting 40.3
            // passes in a label of 40, one wanting 41 fails.
            EXPECT_LE(shown->sizeThatFits(QSizeF(shown->bounds().width(), 10000)).height(), shown->bounds().height() + 0.5)
                << "the help is cut off";
            EXPECT_LE(frame.bottom(), table->convertRectTo(table->rectForRowAtIndexPath(platform::IndexPath(0, 0)), nullptr).top() + 0.5)
                << "the help runs into the first row";
            // The expected colour is looked up with the screen's own theme, so the same line holds
            // for the white and the black pass.
            EXPECT_EQ(shown->textColor(), FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor, screen->applicationTheme()));
            harness().saveScreenshot(QString::fromLatin1(name));
        }
    }
}

// Only a whole number within 64 bits enables Contribute; it is written as a number.
TEST_F(TextEditorsTest, ANumberFieldTakesOnlyAWholeNumber)
{
    auto disc = storedDisc();
    auto *screen = openScreen<ContributionInputTextViewController>(
        ContributionStoryboard::inputTextSegue, disc,
        std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Production Year"), Type::productionYear), false);
    ASSERT_EQ(screen->valueTextFields().size(), 1);
    platform::TextField *field = screen->valueTextFields().first();
    // The number pad limits what can be typed, not what can be pasted, so the texts below still
    // have to be judged by the screen.
    EXPECT_EQ(field->keyboardType(), platform::TextField::KeyboardType::NumberPad);
    struct Case {
        QString text;
        bool valid;
    };
    // The long numbers sit at the edges of a signed 64-bit integer: 9223372036854775808 is one
    // above the largest value and fails, -9223372036854775808 is the smallest and passes. A
    // leading plus is accepted, a leading space is not. The valid 1999 must stay last, because
    // fillCollectionItem below writes what the field holds when the loop ends.
    const QList<Case> cases{{QStringLiteral("19.5"), false}, {QStringLiteral(" 1999"), false},
                            {QStringLiteral("9223372036854775808"), false}, {QStringLiteral("1999a"), false},
                            {QStringLiteral("-"), false}, {QStringLiteral("+1999"), true},
                            {QStringLiteral("-9223372036854775808"), true}, {QStringLiteral("1999"), true}};
    for (const Case &c : cases) {
        // Pasted, since the number pad itself offers digits only.
        field->setText(c.text);
        // The change is announced by hand, as an edit by the user would be, so that the button is
        // judged anew for each text.
        field->sendActions(platform::Control::EditingChanged);
        EXPECT_EQ(contributeEnabled(screen), c.valid) << c.text.toStdString();
    }
    screen->fillCollectionItem();
    const QVariant written = disc->data().value(QStringLiteral("production_year"));
    // The type needs its own check, because toLongLong would read 1999 from a text as well.
    EXPECT_EQ(written.typeId(), QMetaType::LongLong);
    EXPECT_EQ(written.toLongLong(), 1999);
}

TEST_F(TextEditorsTest, TheExtraFeaturesSwitchClearsAndDisablesTheField)
{
    auto disc = storedDisc();
    auto *screen = openScreen<ContributionInputTextViewWithCheckboxViewController>(
        ContributionStoryboard::inputTextWithCheckboxSegue, disc,
        std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Extra Features"), Type::extraFeatures), false);
    EXPECT_EQ(screen->extraFeaturesLabel()->text(), u"The title does not contain any extra material");
    // Neither a text nor the switch has answered the question yet, so there is nothing to
    // contribute.
    EXPECT_FALSE(contributeEnabled(screen));
    type(screen->valueTextField(), QStringLiteral("Commentary"));
    EXPECT_TRUE(contributeEnabled(screen));

    // Text is already in the field at this point, which makes the clearing visible. The switch
    // counts as an answer by itself, so the button stays enabled with an empty, disabled field.
    harness().tap(screen->extraFeaturesSwitch());
    ASSERT_TRUE(screen->extraFeaturesSwitch()->isOn());
    EXPECT_TRUE(screen->valueTextField()->text().isEmpty());
    EXPECT_FALSE(screen->valueTextField()->isEnabled());
    EXPECT_TRUE(contributeEnabled(screen));
    screen->fillCollectionItem();
    // Both keys are written: the text key holds an empty text instead of being left out, and the
    // flag says that there are no extras.
    EXPECT_EQ(disc->data().value(QStringLiteral("extra_features")), QVariant(QString("")));
    EXPECT_EQ(disc->data().value(QStringLiteral("is_no_extra")), QVariant(true));

    // Switching back does not restore the earlier text. The field can be edited again but is
    // empty, so the button is disabled as it was at the start.
    harness().tap(screen->extraFeaturesSwitch());
    EXPECT_TRUE(screen->valueTextField()->isEnabled());
    EXPECT_FALSE(contributeEnabled(screen));
}

// The inset is added once per shown keyboard and taken off once it hides.
TEST_F(TextEditorsTest, TheKeyboardInsetIsAddedOncePerShownKeyboard)
{
    auto movie = storedMovie();
    auto *screen = openScreen<ContributionInputTextViewController>(
        ContributionStoryboard::inputTextSegue, movie, std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Title"), Type::title),
        false);
    platform::TableView *table = screen->tableView();
    // The inset is compared with its starting value and not with zero, since the table may already
    // have one before any keyboard appears.
    const double bottom = table->contentInset().bottom();
    const QRectF screenRect = screen->view()->window()->rect();
    // A keyboard across the full width at the bottom edge: on a screen 800 high its top would lie
    // at 540.
    const QRectF keyboard(0, screenRect.height() - 260, screenRect.width(), 260);

    // Hiding comes first on purpose. Taking off an inset that was never added would leave the
    // bottom below its starting value.
    platform::Keyboard::postWillHide(keyboard, 0);
    harness().settle();
    EXPECT_EQ(table->contentInset().bottom(), bottom) << "a hide without a show does nothing";

    platform::Keyboard::postWillShow(keyboard, 0);
    harness().settle();
    EXPECT_TRUE(screen->keyboardOnScreen());
    const double shown = table->contentInset().bottom();
    EXPECT_GT(shown, bottom);
    // Taken after the first show, so the repeated show can be checked for a second scroll as well
    // as for a second inset.
    const QPointF offset = table->contentOffset();
    // The same keyboard is announced again without a hide between. Adding its inset twice would
    // raise the bottom above the value kept in shown, and the later hide could then not lead back
    // to the start.
    platform::Keyboard::postWillShow(keyboard, 0);
    harness().settle();
    EXPECT_EQ(table->contentInset().bottom(), shown);
    EXPECT_EQ(table->contentOffset(), offset);

    platform::Keyboard::postWillHide(keyboard, 0);
    harness().settle();
    EXPECT_FALSE(screen->keyboardOnScreen());
    EXPECT_EQ(table->contentInset().bottom(), bottom);
}

TEST_F(TextEditorsTest, TheSwitchCellReportsOnlyToADelegate)
{
    struct Recorder : ContributionWithSwitchTableViewCellDelegate {
        QList<bool> changes;
        void acceptSwitchValueDidChange(bool isOn) override { changes << isOn; }
    } recorder;
    ContributionWithSwitchTableViewCell cell;
    EXPECT_FALSE(cell.acceptSwitch()->isOn());
    // This change happens before the delegate is set and must not be recorded; otherwise the list
    // would read true, false, true.
    cell.acceptSwitch()->setOn(true);
    cell.acceptSwitch()->sendActions(platform::Control::ValueChanged);
    cell.setDelegate(&recorder);
    cell.acceptSwitch()->setOn(false);
    cell.acceptSwitch()->sendActions(platform::Control::ValueChanged);
    cell.acceptSwitch()->setOn(true);
    cell.acceptSwitch()->sendActions(platform::Control::ValueChanged);
    // Two calls of setOn and two actions follow the delegate, yet two entries are expected. So
    // setting the switch from code reports nothing by itself; the action does.
    EXPECT_EQ(recorder.changes, (QList<bool>{false, true}));
}

TEST_F(TextEditorsTest, Screenshots)
{
    auto disc = storedDisc();
    auto movie = storedMovie();
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            newHarness(device, theme);
            auto *title = openScreen<ContributionInputTextViewController>(
                ContributionStoryboard::inputTextSegue, movie,
                std::make_shared<ContributionMovieItemMainModel>(QStringLiteral("Title"), Type::title), false);
            // Only the first of the two title fields is filled, so the picture shows a typed text
            // next to an empty field's placeholder.
            type(title->valueTextFields().first(), QStringLiteral("The Lantern Keeper"));
            harness().saveScreenshot(QStringLiteral("contribution-movie-title"));

            auto *extras = openScreen<ContributionInputTextViewWithCheckboxViewController>(
                ContributionStoryboard::inputTextWithCheckboxSegue, disc,
                std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Extra Features"), Type::extraFeatures), false);
            type(extras->valueTextField(), QStringLiteral("Commentary with the director"));
            harness().saveScreenshot(QStringLiteral("contribution-extra-features"));
        }
    }
}

} // namespace
} // namespace filvano::test
