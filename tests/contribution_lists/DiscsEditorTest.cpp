/*
 * Drives the disc list editor as a user would, with row taps, toolbar buttons, drags and deletes,
 * then checks the rows on screen and the list stored under "discs". openDiscs seeds the shared
 * item before the editor opens on it, and the tests keep that item to read back what was written.
 * fillCollectionItem puts the screen's models into the item, so the tests call it before they look
 * at stored data. The first test starts from the entry list instead, and the last one only takes
 * screenshots.
 */
#include "ListEditorsFixture.h"

#include "contribution-ui/ContributionAddDiscCell.h"
#include "contribution-ui/ContributionAddDiscViewController.h"
#include "contribution-ui/ContributionAudiotracksViewController.h"
#include "contribution-ui/ContributionDiscTableViewCell.h"
#include "contribution-ui/ContributionDiscsViewController.h"
#include "contribution-ui/ContributionSubtitlesViewController.h"
#include "platform/views/Label.h"

namespace filvano::test {
namespace {

// The four keys are the stored form of one disc. The same helper seeds the item and builds the
// expected list, so comparing whole maps also catches a lost flag or an extra key.
QVariantMap disc(const QString &name, bool doubleSided, bool bonus, bool digitalCopy)
{
    return {{"name", name}, {"double_sided", doubleSided}, {"bonus_disc", bonus}, {"digital_copy", digitalCopy}};
}

class DiscsEditorTest : public ListEditorsTest {
protected:
    // A stored disc title holding three discs, the middle one named with outer blanks.
    ContributionDiscsViewController *openDiscs(bool closeHelp = true)
    {
        // The item must hold its discs before the editor is pushed, because the tests count on the
        // rows being there once it is open. Between them the discs set each flag at least once:
        // digital copy on the first, double-sided and bonus on the second, bonus on the third.
        item = storedDisc();
        item->setDataValue(QVariantList{disc("Feature", false, false, true), disc("  Extras\t", true, true, false),
                                        disc("Soundtrack", false, true, false)},
                           QStringLiteral("discs"));
        return openEditor<ContributionDiscsViewController>(ContributionStoryboard::discsSegue, item, Type::discs,
                                                          QStringLiteral("Discs"), closeHelp);
    }
    static QStringList writtenNames(const CollectionItemPtr &item)
    {
        // Names come back in stored order with their blanks kept; an empty list gives no names.
        QStringList names;
        for (const QVariant &entry : item->data().value(QStringLiteral("discs")).toList())
            names << entry.toMap().value("name").toString();
        return names;
    }
    static QStringList discRows(ContributionDiscsViewController *screen)
    {
        // The titles are read from the cells, not from the models. A cell of another class is
        // skipped, which makes the result shorter, so a comparison with the full list fails on a
        // wrong cell class too.
        QStringList titles;
        for (int row = 0; row < screen->tableView()->numberOfRowsInSection(0); ++row)
            if (auto *cell = dynamic_cast<ContributionDiscTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, row)))
                titles << cell->titleLabel()->text();
        return titles;
    }
    static ContributionAddDiscCell *addDiscCell(ContributionAddDiscViewController *screen, ContributionAddDiscRowType row)
    {
        // The enum value doubles as the row index in section 0. A cell of another class gives
        // null, which the callers have to check before using it.
        return dynamic_cast<ContributionAddDiscCell *>(ScreenHarness::cellAt(screen->tableView(), 0, int(row)));
    }
    // Kept here so that a test can clear the stored list or read it after fillCollectionItem. Each
    // openDiscs call replaces it.
    std::shared_ptr<DiscItem> item;
};

// A disc title without discs, tracks and subtitles offers the three rows; each opens its editor
// with the help over it.
TEST_F(DiscsEditorTest, TheEntryListOpensTheThreeListEditors)
{
    // Each case carries its own type check, since the class named in a dynamic_cast is fixed at
    // compile time and differs from row to row.
    const struct {
        const char *row;
        std::function<bool(platform::ViewController *)> isEditor;
    } cases[] = {
        {"Discs", [](platform::ViewController *c) { return dynamic_cast<ContributionDiscsViewController *>(c) != nullptr; }},
        {"Audio Tracks", [](platform::ViewController *c) { return dynamic_cast<ContributionAudiotracksViewController *>(c) != nullptr; }},
        {"Subtitles", [](platform::ViewController *c) { return dynamic_cast<ContributionSubtitlesViewController *>(c) != nullptr; }},
    };
    // One entry list serves the three cases, so each round has to pop its editor before the next
    // row can be tapped.
    ContributionMainViewController *entry = openEntry(storedDisc());
    for (const auto &each : cases) {
        SCOPED_TRACE(each.row);
        // A title that is not found gives a negative row. The assertion then prints the titles
        // that are there and ends the test before the tap.
        const int row = rowTitled(entry->tableView(), 0, QString::fromLatin1(each.row));
        ASSERT_GE(row, 0) << rowTitles(entry->tableView()).join(", ").toStdString();
        ASSERT_TRUE(harness().tapRow(entry->tableView(), 0, row));
        harness().settle();
        platform::ViewController *editor = top(entry);
        EXPECT_TRUE(each.isEditor(editor));
        closeHelp(editor);
        EXPECT_FALSE(entry->navigationController()->isToolbarHidden());
        entry->navigationController()->popViewController(false);
        harness().settle();
        EXPECT_TRUE(entry->navigationController()->isToolbarHidden()) << "the toolbar leaves with the editor";
    }
}

// The row drops the outer blanks, so "  Extras\t" shows as "Extras", but the name itself keeps
// them and is written back unchanged.
TEST_F(DiscsEditorTest, ATitlesDiscsAreShownTrimmedAndWrittenAsTheyWere)
{
    ContributionDiscsViewController *screen = openDiscs();
    EXPECT_EQ(discRows(screen), (QStringList{"Feature", "Extras", "Soundtrack"}));
    EXPECT_TRUE(screen->tableView()->isEditing());
    EXPECT_TRUE(dynamic_cast<ContributionDiscTableViewCell *>(ScreenHarness::cellAt(screen->tableView(), 0, 0)));
    EXPECT_FALSE(screen->navigationController()->isToolbarHidden());
    EXPECT_TRUE(screen->resetAllValuesBarButtonItem()->isEnabled());
    EXPECT_TRUE(isContributeEnabled(screen));

    // Clearing the stored value first proves that the list below comes from fillCollectionItem and
    // is not what openDiscs left there.
    item->setDataValue({}, QStringLiteral("discs"));
    screen->fillCollectionItem();
    EXPECT_EQ(item->data().value(QStringLiteral("discs")).toList(),
              (QVariantList{disc("Feature", false, false, true), disc("  Extras\t", true, true, false),
                            disc("Soundtrack", false, true, false)}));
}

TEST_F(DiscsEditorTest, AddAppendsADiscNamedAfterTheListAndHidesTheToolbarMeanwhile)
{
    ContributionDiscsViewController *screen = openDiscs();
    ASSERT_TRUE(tapToolbarItem(screen, screen->addBarButtonItem()));
    auto *add = topAs<ContributionAddDiscViewController>(screen);
    ASSERT_TRUE(add);
    EXPECT_TRUE(screen->navigationController()->isToolbarHidden()) << "the toolbar belongs to the editor";
    ContributionAddDiscCell *name = addDiscCell(add, ContributionAddDiscRowType::name);
    ASSERT_TRUE(name);
    // The suggested name is the count plus one: 3 stored discs give "Disc 4". It is checked as a
    // placeholder here, and Done below must turn it into the real name, since nothing is typed.
    EXPECT_EQ(name->detailTextField()->placeholder(), u"Disc 4");
    EXPECT_EQ(addDiscCell(add, ContributionAddDiscRowType::isBonus)->detailLabel()->text(), u"No");

    // The name row takes typing, not taps.
    ASSERT_TRUE(harness().tapRow(add->tableView(), 0, 0));
    harness().settle();
    EXPECT_EQ(top(screen), add);

    add->doneBarButtonItem()->trigger();
    harness().settle();
    EXPECT_EQ(top(screen), screen);
    EXPECT_FALSE(screen->navigationController()->isToolbarHidden());
    ASSERT_EQ(screen->models().size(), 4);
    const ContributionDiscModelPtr added = screen->models().last();
    EXPECT_EQ(added->name(), u"Disc 4");
    EXPECT_FALSE(added->isBonus() || added->isDoubleSided() || added->isDigitalCopy());
    EXPECT_EQ(discRows(screen).last(), u"Disc 4");
}

TEST_F(DiscsEditorTest, OpeningADiscChangesItInPlaceThroughTheYesNoChooser)
{
    ContributionDiscsViewController *screen = openDiscs();
    ASSERT_TRUE(harness().tapRow(screen->tableView(), 0, 1)) << "rows stay selectable while editing";
    harness().settle();
    auto *add = topAs<ContributionAddDiscViewController>(screen);
    ASSERT_TRUE(add);
    // The text field holds the raw name, unlike the list row, which shows "Extras". Text trimmed
    // here would reach the model on Done.
    EXPECT_EQ(addDiscCell(add, ContributionAddDiscRowType::name)->detailTextField()->text(), u"  Extras\t");

    ASSERT_TRUE(harness().tapRow(add->tableView(), 0, int(ContributionAddDiscRowType::isBonus)));
    harness().settle();
    auto *chooser = topAs<ContributionChooserViewController>(screen);
    ASSERT_TRUE(chooser);
    ASSERT_EQ(chooser->choosedItems().size(), 1);
    EXPECT_EQ(chooser->choosedItems().first()->title(), u"Yes") << "the present answer is ticked";
    // The yes/no chooser goes away on the first tap, without a Done button, and the row behind it
    // must already show the new answer.
    ASSERT_TRUE(tickInChooser(screen, QStringLiteral("No")));
    EXPECT_EQ(top(screen), add) << "the first tap answers";
    EXPECT_EQ(addDiscCell(add, ContributionAddDiscRowType::isBonus)->detailLabel()->text(), u"No");

    // A name of blanks is a name.
    ContributionAddDiscCell *name = addDiscCell(add, ContributionAddDiscRowType::name);
    // Selecting the old text makes the typed blanks replace it; otherwise they would be added to "
    // Extras\t".
    name->detailTextField()->becomeFirstResponder();
    name->detailTextField()->editor()->selectAll();
    harness().type(name->detailTextField()->editor(), QStringLiteral("   "));
    add->doneBarButtonItem()->trigger();
    harness().settle();
    ASSERT_EQ(screen->models().size(), 3) << "an opened disc is not appended again";
    EXPECT_EQ(screen->models().at(1)->name(), u"   ");
    EXPECT_FALSE(screen->models().at(1)->isBonus());
    // Double-sided was not touched, so it keeps the true it was seeded with, while bonus went from
    // true to false.
    EXPECT_TRUE(screen->models().at(1)->isDoubleSided());
}

TEST_F(DiscsEditorTest, MovingDeletingAndResettingChangeWhatIsWritten)
{
    ContributionDiscsViewController *screen = openDiscs();
    // Moving the first row down by two turns Feature, Extras, Soundtrack into Extras, Soundtrack,
    // Feature, and the names must be written in that order.
    dragRow(screen->tableView(), 0, 0, 2);
    screen->fillCollectionItem();
    EXPECT_EQ(writtenNames(item), (QStringList{"  Extras\t", "Soundtrack", "Feature"}));

    // Row 0 is deleted each time because the rows below move up: 3 models become 2, then 1, then
    // 0. Reset must be enabled before each of the deletions and go off after the last.
    for (int left = 3; left > 0; --left) {
        EXPECT_TRUE(screen->resetAllValuesBarButtonItem()->isEnabled());
        deleteRow(screen->tableView(), 0, 0);
        EXPECT_EQ(screen->models().size(), left - 1);
    }
    EXPECT_FALSE(screen->resetAllValuesBarButtonItem()->isEnabled()) << "the last disc took the reset with it";
    screen->fillCollectionItem();
    // The expected value is a QVariant holding an empty list, so a missing value would fail as
    // well as a leftover disc.
    EXPECT_EQ(item->data().value(QStringLiteral("discs")), QVariant(QVariantList{}));
}

TEST_F(DiscsEditorTest, ResetEmptiesTheListWithoutAskingAndContributeStaysOn)
{
    ContributionDiscsViewController *screen = openDiscs();
    ASSERT_TRUE(tapToolbarItem(screen, screen->resetAllValuesBarButtonItem()));
    EXPECT_FALSE(harness().window().topOverlay()) << "nothing is asked";
    EXPECT_TRUE(screen->models().isEmpty());
    EXPECT_TRUE(discRows(screen).isEmpty());
    EXPECT_FALSE(screen->resetAllValuesBarButtonItem()->isEnabled());
    // An emptied list can still be contributed, while Reset has nothing left to clear and goes
    // off.
    EXPECT_TRUE(isContributeEnabled(screen));
    screen->fillCollectionItem();
    EXPECT_EQ(item->data().value(QStringLiteral("discs")), QVariant(QVariantList{}));
}

TEST_F(DiscsEditorTest, Screenshots)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        for (const auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // The harness is replaced before openDiscs, so that the editor opens in the one that
            // takes the picture.
            newHarness(device, theme);
            ContributionDiscsViewController *screen = openDiscs();
            harness().saveScreenshot(QStringLiteral("contribution-discs"));
            // The single-disc editor is pictured in the white theme only. Two devices and two
            // themes give four pictures of the list and two of the editor.
            if (theme == ScreenHarness::Theme::Black)
                continue;
            ASSERT_TRUE(harness().tapRow(screen->tableView(), 0, 1));
            harness().settle();
            harness().saveScreenshot(QStringLiteral("contribution-add-disc"));
        }
    }
}

} // namespace
} // namespace filvano::test
