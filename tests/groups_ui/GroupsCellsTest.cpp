/*
 * Tests table cells and menu models one at a time, without a full screen around them. The group
 * cell is configured from a model plus options and then asked which parts are visible; its edits
 * and presses go out through a delegate that records them. The person cell is laid out at fixed
 * widths to check how its labels share the row. For the menu models, the tests write a choice into
 * the stored defaults and read titles, icons and tints back by row name.
 */
#include "../ui/UiTestFixture.h"

#include "persons-ui/FVPersonsTableViewCell.h"
#include "groups/GroupsTableViewCell.h"
#include "groups/GroupsViewController.h"
#include "persons-ui/PersonsDropdownMenuModel.h"
#include "releases-ui/ReleasesDropdownMenuModel.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "settings/StringCustoms.h"
#include "ui/theme/NamedFonts.h"

#include <cmath>
#include <memory>

namespace {

using Model = GroupsViewController::GroupModel;

// The second argument is the text the cell shows and the third the placeholder of its text field.
// Callers vary the count, the hidden flag and the icon.
Model group(qint64 count, bool hidden, const std::optional<QString> &icon = QStringLiteral("sale"))
{
    return Model(QStringLiteral("Sale"), QStringLiteral("Sell pile"), QStringLiteral("For Sale"), icon, count,
                 QStringLiteral("Sell pile"), hidden, false);
}

class GroupRowTest : public UiTest {};

TEST_F(GroupRowTest, PartsFollowModeKindCountAndHiddenFlag)
{
    struct Case {
        const char *what;
        bool editMode, isVirtual;
        qint64 count;
        bool hidden;
        bool label, field, button, badge;
        const char *buttonTitle;
        bool buttonEnabled;
    };
    // The expected columns follow a few rules. Button and badge need edit mode, and the badge also
    // a count above 0. A virtual row keeps its label in edit mode, while other rows swap it for
    // the field. In edit mode the button is enabled for an empty or a hidden group: 3 titles and
    // visible gives a disabled "Hide", 3 titles and hidden an enabled "Show".
    const Case cases[] = {
        {"picker row", false, false, 5, false, true, false, false, false, "Hide", false},
        {"virtual row in edit mode", true, true, 0, false, true, false, true, false, "Hide", true},
        {"empty group in edit mode", true, false, 0, false, false, true, true, false, "Hide", true},
        {"visible group with titles", true, false, 3, false, false, true, true, true, "Hide", false},
        {"hidden group with titles", true, false, 3, true, false, true, true, true, "Show", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new cell for each case, so nothing carries over from the one before.
        auto cell = std::make_unique<GroupsTableViewCell>();
        const Model model(QStringLiteral("X"), QStringLiteral("Shown"), QStringLiteral("Original"), std::nullopt,
                          c.count, std::nullopt, c.hidden, c.isVirtual);
        cell->configure(model, GroupsTableViewCellOptions{c.editMode, c.isVirtual});
        EXPECT_EQ(!cell->titleLabel()->isHidden(), c.label);
        EXPECT_EQ(!cell->titleTextFiled()->isHidden(), c.field);
        EXPECT_EQ(!cell->visibilityButton()->isHidden(), c.button);
        EXPECT_EQ(!cell->countContainerView()->isHidden(), c.badge);
        // Title and enabled state are checked even where the button is hidden: the picker row with
        // 5 titles still has a disabled "Hide".
        EXPECT_EQ(cell->visibilityButton()->titleForState(platform::Control::Normal), QLatin1String(c.buttonTitle));
        EXPECT_EQ(cell->visibilityButton()->isEnabled(), c.buttonEnabled);
        // Label and field are both filled whatever the mode; the mode decides which of them is
        // seen.
        EXPECT_EQ(cell->titleLabel()->text(), QStringLiteral("Shown"));
        EXPECT_EQ(cell->titleTextFiled()->placeholder(), QStringLiteral("Original"));
        EXPECT_EQ(cell->countLabel()->text(), QString::number(c.count));
    }
}

TEST_F(GroupRowTest, IconShowsOnlyWhenTheBundleHasTheImage)
{
    auto cell = std::make_unique<GroupsTableViewCell>();
    cell->configure(group(1, false), {});
    EXPECT_FALSE(cell->iconImageViewContainer()->isHidden());
    EXPECT_FALSE(cell->iconImageView()->image().isNull());
    // The same cell is configured again, so the image from the first call has to be cleared as
    // well as its container hidden.
    cell->configure(group(1, false, QStringLiteral("no-such-icon")), {});
    EXPECT_TRUE(cell->iconImageViewContainer()->isHidden());
    EXPECT_TRUE(cell->iconImageView()->image().isNull());
}

// Answers typing with a switch; counts what the cell reports.
class RecordingDelegate : public GroupsTableViewCellDelegate {
public:
    bool groupsTableViewCellShouldChangeTextTo(GroupsTableViewCell *, const QString &text) override
    {
        // Noted before the answer is given, so refused changes are listed too.
        asked << text;
        return allowTyping;
    }
    void groupsTableViewCellTextFieldEditingDidChange(GroupsTableViewCell *, platform::TextField *field) override
    {
        changes << field->text();
    }
    void groupsTableViewCellVisibilityButtonDidPress(GroupsTableViewCell *) override { ++presses; }
    // Starts out refusing, so a change that passes before the switch is turned on was not left to
    // the delegate.
    bool allowTyping = false;
    QStringList asked, changes;
    int presses = 0;
};

TEST_F(GroupRowTest, DeletingIsAlwaysAllowedTypingOnlyWhenTheDelegateSaysSo)
{
    auto cell = std::make_unique<GroupsTableViewCell>();
    RecordingDelegate delegate;
    cell->setDelegate(&delegate);
    cell->configure(group(0, false), GroupsTableViewCellOptions{true, false});
    platform::TextField *field = cell->titleTextFiled();
    // Replaces 4 characters at position 0 with nothing, which takes out "Sell". A deletion passes
    // without the delegate being asked.
    EXPECT_TRUE(cell->textFieldShouldChangeCharacters(field, 0, 4, QString()));
    EXPECT_TRUE(delegate.asked.isEmpty());
    // "Sell pile" is 9 characters long, so position 9 with length 0 appends the letter.
    EXPECT_FALSE(cell->textFieldShouldChangeCharacters(field, 9, 0, QStringLiteral("s")));
    EXPECT_EQ(delegate.asked, QStringList{QStringLiteral("Sell piles")}); // the text after the change
    delegate.allowTyping = true;
    // These calls just answer whether a change may go ahead. The field still holds "Sell pile", as
    // the change recorded below shows.
    EXPECT_TRUE(cell->textFieldShouldChangeCharacters(field, 0, 0, QStringLiteral("My ")));
    EXPECT_TRUE(cell->textFieldShouldEndEditing(field));

    // The control events are sent directly, so this checks the wiring from button and field to the
    // delegate without a window or real input.
    cell->visibilityButton()->sendActions(platform::Control::TouchUpInside);
    field->sendActions(platform::Control::EditingChanged);
    EXPECT_EQ(delegate.presses, 1);
    EXPECT_EQ(delegate.changes, QStringList{QStringLiteral("Sell pile")});
    // Without a delegate a press is dropped and the count stays at 1. Clearing it also matters
    // because the cell is declared first and so outlives the delegate.
    cell->setDelegate(nullptr);
    cell->visibilityButton()->sendActions(platform::Control::TouchUpInside);
    EXPECT_EQ(delegate.presses, 1);
}

class PersonsCellTest : public UiTest {};

TEST_F(PersonsCellTest, TextBlockHeightMeasuresThirtyPointsNarrowerAndAddsThirty)
{
    const QString text = QStringLiteral("Born in a small town, the actor worked in theatre for a decade before the "
                                         "first film role, and has since appeared in more than forty pictures.");
    // The block keeps 30 points of the width for itself, so in a row of 320 the text wraps at 290.
    // The measured height is rounded up before the 30 is added.
    const QSizeF measured = StringCustoms::textSizeWithFont(text, NamedFonts::tableViewTitleFont(), QSizeF(290, 3000));
    EXPECT_EQ(FVPersonsTableViewCell::textContainerHeightForText(text, 320), std::ceil(measured.height()) + 30);
    // A narrower row wraps the same text into more lines and must come out taller.
    EXPECT_GT(FVPersonsTableViewCell::textContainerHeightForText(text, 200),
              FVPersonsTableViewCell::textContainerHeightForText(text, 320));
}

TEST_F(PersonsCellTest, LabelsShareTheRoomAndReusedRowsShowNoLine)
{
    // The factory returns a raw pointer, and the test takes ownership of it.
    std::unique_ptr<FVPersonsTableViewCell> cell(FVPersonsTableViewCell::personCellWithIdentifier(QStringLiteral("p")));
    cell->setFrame(QRectF(0, 0, 320, 44));
    cell->mainLabel()->setText(QStringLiteral("Tom Hanks"));
    cell->layoutIfNeeded();
    // On its own the main label takes the width between two side margins of 15: 320 - 15 - 15 =
    // 290.
    EXPECT_EQ(cell->mainLabel()->frame(), QRectF(15, 0, 290, cell->contentView()->bounds().height()));
    cell->secondaryLabel()->setText(QStringLiteral("12 Items"));
    // layoutIfNeeded acts on a pending layout, so one is requested after the second text is set.
    cell->setNeedsLayout();
    cell->layoutIfNeeded();
    const QRectF secondary = cell->secondaryLabel()->frame();
    EXPECT_GT(secondary.width(), 0);
    // The secondary label ends at the right margin and the main label now stops where it begins,
    // so a long name cannot run under the count.
    EXPECT_DOUBLE_EQ(secondary.right(), cell->contentView()->bounds().width() - 15);
    EXPECT_DOUBLE_EQ(cell->mainLabel()->frame().right(), secondary.left());

    // Lines follow the flags; the person row has no top line at all.
    EXPECT_FALSE(cell->lineBottom()->isHidden());
    // Last row of its section but not of the table: the short bottom line goes, and the full one
    // is not shown either.
    cell->setIsLastInTableViewSection(true);
    cell->setIsLastInTableView(false);
    cell->setIsFirstInTableViewSection(true);
    EXPECT_TRUE(cell->lineBottom()->isHidden());
    EXPECT_TRUE(cell->lineBottomFull()->isHidden());
    EXPECT_EQ(cell->lineTopFull(), nullptr);
    // The flag is turned off first, so the line hidden afterwards is the work of prepareForReuse
    // and not of the flag.
    cell->setIsLastInTableViewSection(false);
    cell->prepareForReuse();
    EXPECT_TRUE(cell->lineBottom()->isHidden());
    EXPECT_FALSE(cell->isLastInTableViewSection());

    // The text block is the same class built differently: it has no secondary label but does have
    // a top line, which is hidden when the row is not first in its section.
    std::unique_ptr<FVPersonsTableViewCell> block(FVPersonsTableViewCell::textContainerCell());
    EXPECT_EQ(block->secondaryLabel(), nullptr);
    EXPECT_EQ(block->mainLabel()->numberOfLines(), 0);
    block->setIsFirstInTableViewSection(false);
    EXPECT_TRUE(block->lineTopFull()->isHidden());
}

class MenuModelsTest : public UiTest {};

TEST_F(MenuModelsTest, PersonsRowsShowTheStoredChoiceAndTurnGreenWhenFiltered)
{
    const QString typeRow = PersonsDropdownMenuModel::rowPersonsType;
    const QString kindRow = PersonsDropdownMenuModel::rowCollectionItemType;
    const QColor green = themeColor("kFVMainGreenColor", FVThemeManager::whiteTheme);
    struct Case {
        qint64 type, kind;
        const char *typeTitle, *kindTitle;
        bool typeGreen, kindGreen;
    };
    // A stored 0 means no filter: it gives the "Any" title and an invalid QColor, so the row asks
    // for no tint of its own. The two rows are judged apart: with type 0 and kind 2 the kind row
    // alone turns green.
    for (const Case &c : {Case{0, 0, "Any Type", "Any Item", false, false}, Case{5, 4, "Crew", "Movie Title", true, true},
                          Case{0, 2, "Any Type", "TV Series", false, true}}) {
        defaults().setPersonsPersonType(c.type);
        defaults().setPersonsCollectionItemType(c.kind);
        EXPECT_EQ(PersonsDropdownMenuModel::titleByRow(typeRow), QLatin1String(c.typeTitle));
        EXPECT_EQ(PersonsDropdownMenuModel::titleByRow(kindRow), QLatin1String(c.kindTitle));
        EXPECT_EQ(PersonsDropdownMenuModel::iconTintColorByRow(typeRow), c.typeGreen ? green : QColor());
        EXPECT_EQ(PersonsDropdownMenuModel::iconTintColorByRow(kindRow), c.kindGreen ? green : QColor());
    }
    // A stored value no item has gives no title; the kind 3 is never offered.
    defaults().setPersonsCollectionItemType(3);
    // isNull tells a missing title from an empty one; isEmpty would accept both.
    EXPECT_TRUE(PersonsDropdownMenuModel::titleByRow(kindRow).isNull());
    EXPECT_TRUE(PersonsDropdownMenuModel::titleByRow(QStringLiteral("other")).isNull());
    EXPECT_EQ(PersonsDropdownMenuModel::menuRows(), (QStringList{typeRow, kindRow}));
    EXPECT_FALSE(PersonsDropdownMenuModel::iconByRow(typeRow).isNull());
    // Template rendering lets the tint colour the icon; an image drawn in its original colours
    // would not show the green.
    EXPECT_EQ(PersonsDropdownMenuModel::iconByRow(typeRow).renderingMode(), platform::Image::RenderingMode::AlwaysTemplate);
}

TEST_F(MenuModelsTest, ReleasesRowsShowCountryAndDiscType)
{
    const QString countryRow = ReleasesDropdownMenuModel::rowCountry;
    const QString discRow = ReleasesDropdownMenuModel::rowDiscType;
    defaults().setReleasesCountryInfo({{QStringLiteral("name_localized"), QStringLiteral("Germany")},
                                       {QStringLiteral("icon_name"), QStringLiteral("germany")}});
    defaults().setReleasesDiscType(0);
    EXPECT_EQ(ReleasesDropdownMenuModel::titleByRow(countryRow), QStringLiteral("Germany"));
    // A flag has to keep its own colours, so unlike the menu icons it is not drawn as a template.
    // The country row is also the one that asks for its image to be resized.
    EXPECT_EQ(ReleasesDropdownMenuModel::iconByRow(countryRow).renderingMode(), platform::Image::RenderingMode::AlwaysOriginal);
    EXPECT_FALSE(ReleasesDropdownMenuModel::iconByRow(countryRow).isNull());
    EXPECT_TRUE(ReleasesDropdownMenuModel::shouldResizeImageByRow(countryRow));
    EXPECT_FALSE(ReleasesDropdownMenuModel::shouldResizeImageByRow(discRow));
    EXPECT_EQ(ReleasesDropdownMenuModel::titleByRow(discRow), QStringLiteral("All"));
    // Unfiltered, this row takes the theme's main tint, where the persons menu returns no colour.
    EXPECT_EQ(ReleasesDropdownMenuModel::iconTintColorByRow(discRow), themeColor("kFVMainTintColor", FVThemeManager::whiteTheme));

    // A country without a flag: the name alone.
    defaults().setReleasesCountryInfo({{QStringLiteral("name_localized"), QStringLiteral("Luxembourg")},
                                       {QStringLiteral("icon_name"), QStringLiteral("luxembourg")}});
    EXPECT_EQ(ReleasesDropdownMenuModel::titleByRow(countryRow), QStringLiteral("Luxembourg"));
    EXPECT_TRUE(ReleasesDropdownMenuModel::iconByRow(countryRow).isNull());

    // A disc type other than 0 is a filter, so the row changes from the main tint to green.
    defaults().setReleasesDiscType(3);
    EXPECT_EQ(ReleasesDropdownMenuModel::titleByRow(discRow), QStringLiteral("Blu-ray"));
    EXPECT_FALSE(ReleasesDropdownMenuModel::iconByRow(discRow).isNull());
    EXPECT_EQ(ReleasesDropdownMenuModel::iconTintColorByRow(discRow), themeColor("kFVMainGreenColor", FVThemeManager::whiteTheme));
    defaults().setReleasesDiscType(2); // no such entry
    // An unknown value gives a null title and a null icon instead of falling back to "All".
    EXPECT_TRUE(ReleasesDropdownMenuModel::titleByRow(discRow).isNull());
    EXPECT_TRUE(ReleasesDropdownMenuModel::iconByRow(discRow).isNull());
    // The collection view type is a number of its own, apart from the disc type above: 3 has an
    // icon name here, while 4 has none and gives a null string.
    EXPECT_EQ(ReleasesDropdownMenuModel::iconNameForCollectionViewType(3), QStringLiteral("CollectionTitlesFlowModeIcon"));
    EXPECT_TRUE(ReleasesDropdownMenuModel::iconNameForCollectionViewType(4).isNull());
}

} // namespace
