/*
 * Drives a Chooser on a simulated screen and checks three things: which rows it ticks, what it
 * holds as chosen and what it reports to its delegate. The fixture is itself that delegate, so
 * reports gather in `reports` in the order they come. A test opens a chooser with its options set,
 * taps rows by section name, then reads the ticks through checked() or the reports. In single
 * choice a tap reports at once; in multiple choice taps only change the ticks, and doneAction()
 * sends the report.
 */
#include "ScreenHarness.h"
#include "UiTestFixture.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "ui/controls/Chooser.h"

#include <QVariantMap>

namespace {

using filvano::test::ScreenHarness;
using platform::IndexPath;

// The tests pick genres by index, both for the starting choice and for the row to tap, so the
// order matters: 0 is Drama, 1 is Comedy, 2 is Horror.
const QVariantList genres{QStringLiteral("Drama"), QStringLiteral("Comedy"), QStringLiteral("Horror")};
const QVariant notSpecified = QStringLiteral("Not Specified");

// Holds the arguments of one delegate call. The tag isn't kept, because the callback checks it on
// arrival.
struct Report {
    QVariantList items;
    bool any = false;
};

struct ChooserTest : UiTest, ChooserDelegate {
    void TearDown() override
    {
        // Left to the member's own destructor, the screen would go only after UiTest::TearDown()
        // had run.
        screen.reset();
        UiTest::TearDown();
    }
    // Shows a chooser over the genres; `configure` sets the options before the view loads.
    Chooser *open(const QVariantList &choosed, bool any, const std::function<void(Chooser *)> &configure,
                  const QVariantList &items = genres, ScreenHarness::Device device = ScreenHarness::Device::Phone,
                  ScreenHarness::Theme theme = ScreenHarness::Theme::White)
    {
        // Assigning the new harness straight away would build it while the old one still lived.
        // With the reset first, a test that opens twice has just one screen at a time.
        screen.reset();
        screen = std::make_unique<ScreenHarness>(device, theme);
        auto *chooser = new Chooser(items, QString(), QString(), choosed, notSpecified, any, this,
                                    QStringLiteral("genre"));
        chooser->setTitle(QStringLiteral("Genre"));
        configure(chooser);
        screen->show(new platform::NavigationController(chooser));
        return chooser;
    }
    // The section is named rather than numbered because its index depends on the options: rItems
    // is section 1 when Any is shown and 0 when it isn't. With Any shown, tap(chooser, rItems, 2)
    // goes to IndexPath(1, 2).
    void tap(Chooser *chooser, const QString &section, int row = 0)
    {
        platform::TableView *table = chooser->tableView();
        const IndexPath path(static_cast<int>(chooser->sections().indexOf(section)), row);
        // A row far down a long list, such as row 150 of 200, needs to be scrolled in and laid out
        // before its cell is asked for. The scroll is unanimated, so the lookup can follow
        // directly.
        table->scrollToRowAtIndexPath(path, platform::TableView::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        platform::TableViewCell *cell = table->cellForRowAtIndexPath(path);
        // The assertion leaves this helper only. The test that called it runs on with the failure
        // recorded, so later expectations may fail as a consequence.
        ASSERT_TRUE(cell);
        screen->tap(cell);
        screen->settle();
    }
    // Scrolls to the row as tap() does, so asking for a tick can move the table.
    bool checked(Chooser *chooser, const QString &section, int row = 0)
    {
        const IndexPath path(static_cast<int>(chooser->sections().indexOf(section)), row);
        chooser->tableView()->scrollToRowAtIndexPath(path, platform::TableView::ScrollPosition::Middle, false);
        chooser->tableView()->layoutIfNeeded();
        platform::TableViewCell *cell = chooser->tableView()->cellForRowAtIndexPath(path);
        // A row without a cell counts as unticked. EXPECT_FALSE(checked(...)) would therefore also
        // pass for a row that doesn't exist.
        return cell && cell->accessoryType() == platform::TableViewCell::AccessoryType::Checkmark;
    }
    void chooser(Chooser *, const QVariantList &items, bool any, const QVariant &tag) override
    {
        // Reports are accepted only with the tag that open() passes. The disabled-item test gives
        // its chooser an empty tag, which works because it never presses Done and so gets no
        // report.
        EXPECT_EQ(tag, QVariant(QStringLiteral("genre")));
        reports << Report{items, any};
    }

    std::unique_ptr<ScreenHarness> screen;
    QList<Report> reports;
};

// Leaves multiselection at its default, in which a tap reports at once.
void single(Chooser *chooser)
{
    chooser->setCanSelectAny(true);
}

void multiple(Chooser *chooser)
{
    chooser->setCanSelectAny(true);
    chooser->setMultiselection(true);
}

} // namespace

TEST_F(ChooserTest, SingleChoiceReportsEveryTapAtOnce)
{
    // Comedy starts ticked, which the check of items row 1 confirms before the first tap.
    Chooser *chooser = open({genres.at(1)}, false, single);
    EXPECT_EQ(chooser->sections(), (QStringList{Chooser::rAny, Chooser::rItems, Chooser::rNotSpecified}));
    EXPECT_TRUE(checked(chooser, Chooser::rItems, 1));
    tap(chooser, Chooser::rAny);
    // An assertion rather than an expectation, because last() must not be called on an empty list.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.last().items.isEmpty());
    EXPECT_FALSE(reports.last().any); // single choice never reports Any as ticked
    tap(chooser, Chooser::rItems, 2);
    tap(chooser, Chooser::rItems, 2); // the ticked item is reported again
    // One report came from Any and two from the taps on Horror, which makes three. A chooser that
    // ignored a tap on the ticked item would stop at two.
    ASSERT_EQ(reports.size(), 3);
    EXPECT_EQ(reports.at(1).items, QVariantList{genres.at(2)});
    EXPECT_EQ(reports.at(2).items, QVariantList{genres.at(2)});
    tap(chooser, Chooser::rNotSpecified);
    EXPECT_EQ(reports.last().items, QVariantList{notSpecified});
    tap(chooser, Chooser::rNotSpecified); // the ticked not-specified row unticks itself
    EXPECT_TRUE(reports.last().items.isEmpty());
}

TEST_F(ChooserTest, MultipleChoiceTicksUntilDoneAndFallsBackToAny)
{
    // Drama and Horror start ticked, so the first two taps remove both. With nothing left, the
    // chooser ticks Any by itself, and Any counts as a choice that keeps Done enabled.
    Chooser *chooser = open({genres.at(0), genres.at(2)}, false, multiple);
    ASSERT_TRUE(chooser->doneButton());
    tap(chooser, Chooser::rItems, 0);
    tap(chooser, Chooser::rItems, 2);
    EXPECT_TRUE(reports.isEmpty());
    EXPECT_TRUE(chooser->choosedAny());
    EXPECT_TRUE(checked(chooser, Chooser::rAny));
    EXPECT_TRUE(chooser->doneButton()->isEnabled());
    // Ticking an item takes Any's tick away again, so the one report after Done holds Comedy
    // alone.
    tap(chooser, Chooser::rItems, 1);
    EXPECT_FALSE(chooser->choosedAny());
    EXPECT_FALSE(checked(chooser, Chooser::rAny));
    EXPECT_TRUE(checked(chooser, Chooser::rItems, 1));
    chooser->doneAction();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last().items, QVariantList{genres.at(1)});
}

TEST_F(ChooserTest, DoneNeedsAChoiceWithoutAnyOrSelectNothing)
{
    // Without setCanSelectAny() the Any section is missing and there is nothing to fall back to.
    // Done then follows the ticks: disabled with none, enabled after Drama is ticked, disabled
    // once it is unticked.
    Chooser *chooser = open({}, false, [](Chooser *c) { c->setMultiselection(true); });
    EXPECT_EQ(chooser->sections(), (QStringList{Chooser::rItems, Chooser::rNotSpecified}));
    EXPECT_FALSE(chooser->doneButton()->isEnabled());
    tap(chooser, Chooser::rItems, 0);
    EXPECT_TRUE(chooser->doneButton()->isEnabled());
    tap(chooser, Chooser::rItems, 0);
    EXPECT_FALSE(chooser->doneButton()->isEnabled());
    EXPECT_FALSE(chooser->choosedAny());
}

TEST_F(ChooserTest, NotSpecifiedExcludesTheItems)
{
    Chooser *chooser = open({genres.at(0), genres.at(1)}, false, multiple);
    // The exclusion is checked in both directions: ticking the not-specified row drops Drama and
    // Comedy, and ticking Horror afterwards drops the not-specified value.
    tap(chooser, Chooser::rNotSpecified);
    EXPECT_EQ(chooser->choosed(), QVariantList{notSpecified});
    EXPECT_TRUE(checked(chooser, Chooser::rNotSpecified));
    EXPECT_FALSE(checked(chooser, Chooser::rItems, 0));
    tap(chooser, Chooser::rItems, 2);
    EXPECT_EQ(chooser->choosed(), QVariantList{genres.at(2)});
    EXPECT_FALSE(checked(chooser, Chooser::rNotSpecified));

    // Created with Any and the not-specified item chosen: Any starts unticked.
    Chooser *conflicting = open({notSpecified}, true, multiple);
    EXPECT_FALSE(conflicting->choosedAny());
    EXPECT_TRUE(conflicting->notSpecifiedChoosed());
}

TEST_F(ChooserTest, DisabledItemCanNeitherBeTickedNorUnticked)
{
    // The items are maps here, so the chooser needs a key for the title, and the disabled key
    // names the entry that locks a row. Only Comedy has "locked" set.
    const QVariantList items{QVariantMap{{"name", "Drama"}}, QVariantMap{{"name", "Comedy"}, {"locked", true}}};
    auto configure = [](Chooser *c) {
        multiple(c);
        c->setDisabledKey(QStringLiteral("locked"));
    };
    // The chooser is built by hand because open() passes no title key and always offers the
    // not-specified row.
    screen.reset();
    screen = std::make_unique<ScreenHarness>();
    auto *chooser = new Chooser(items, QStringLiteral("name"), QString(), QVariantList{items.at(1)}, QVariant(), false, this,
                                QVariant());
    configure(chooser);
    screen->show(new platform::NavigationController(chooser));
    // Comedy is both chosen and locked, so a tap that got through would remove it from the choice.
    tap(chooser, Chooser::rItems, 1);
    EXPECT_EQ(chooser->choosed(), QVariantList{items.at(1)});
    // Section 1 holds the items because multiple() puts Any in section 0.
    platform::TableViewCell *cell = chooser->tableView()->cellForRowAtIndexPath(IndexPath(1, 1));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), QStringLiteral("Comedy"));
    EXPECT_EQ(cell->textLabel()->textColor(), themeColor("kFVTableViewDisabledTitleColor", FVThemeManager::whiteTheme));
    tap(chooser, Chooser::rItems, 0);
    // Drama stands first in the list but last in the choice: choosed() keeps the order of ticking
    // and not that of the rows.
    EXPECT_EQ(chooser->choosed(), (QVariantList{items.at(1), items.at(0)}));
}

TEST_F(ChooserTest, NoneReadsNoneAndActsAsAnyAndFootersShowUnderEverySection)
{
    Chooser *chooser = open({genres.at(0)}, false, [](Chooser *c) {
        single(c);
        c->setNoneInsteadOfAny(true);
        c->setFooterText(QStringLiteral("Shown under each section"));
    });
    platform::TableViewCell *first = chooser->tableView()->cellForRowAtIndexPath(IndexPath(0, 0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->textLabel()->text(), QStringLiteral("None"));
    // Three sections: the None row, the items and the not-specified row.
    for (int section = 0; section < 3; ++section)
        EXPECT_EQ(chooser->titleForFooterInSection(chooser->tableView(), section),
                  QStringLiteral("Shown under each section"));
    // The row is still found under rAny, since the option changes its text and not its section.
    // Its report is empty, as it is for Any.
    tap(chooser, Chooser::rAny);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports.last().items.isEmpty());
}

TEST_F(ChooserTest, OpensAtTheFirstChosenRowAndKeepsUnknownChoices)
{
    QVariantList many;
    // The number is padded to three digits, so row 7 reads "Country 007" and row numbers match the
    // numbers in the names.
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("Country %1").arg(i, 3, 10, QLatin1Char('0'));
    const QVariant unknown = QStringLiteral("Atlantis");
    // The choice is deliberately out of row order and starts with a value that has no row.
    Chooser *chooser = open({unknown, many.at(150), many.at(120)}, false, multiple, many);
    // The earliest chosen row wins, not the earliest choice: of rows 150 and 120 it is 120, and
    // the unknown value is passed over.
    EXPECT_EQ(chooser->indexPathOfCurrentChoice(), IndexPath(1, 120));
    // No scrolling comes before this lookup, so the cell is there only if the chooser opened at
    // that row.
    EXPECT_TRUE(chooser->tableView()->cellForRowAtIndexPath(IndexPath(1, 120)));
    // Unticks row 150. The unknown value has no row to untick and must still come back in the
    // report, ahead of row 120 as it was given.
    tap(chooser, Chooser::rItems, 150);
    chooser->doneAction();
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.last().items, (QVariantList{unknown, many.at(120)}));
}

TEST_F(ChooserTest, Screenshots)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            // Two devices in two themes make four rounds, and each open() replaces the screen of
            // the round before. The test has no expectations of its own and only draws the chooser
            // with its footer and cancel option.
            open({genres.at(1), genres.at(2)}, false, [](Chooser *c) {
                multiple(c);
                c->setShowCancel(true);
                c->setFooterText(QStringLiteral("Titles match any ticked genre."));
            }, genres, device, theme);
            screen->saveScreenshot(QStringLiteral("chooser"));
        }
}

// Country lists had flags for a few countries only: their names jumped right and left. A row
// without an icon of its own still keeps the icons' room.
TEST_F(ChooserTest, RowsWithoutAnIconKeepTheIconsRoom)
{
    const auto country = [](const char *name, const char *icon) {
        return QVariant(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(name)},
                                    {QStringLiteral("icon_name"), QString::fromLatin1(icon)}});
    };
    const QVariantList countries{country("Argentina", "argentina"), country("Germany", "germany"),
                                 country("No Icon", ""), country("France", "france")};
    screen = std::make_unique<ScreenHarness>();
    auto *chooser = new Chooser(countries, QStringLiteral("name"), QStringLiteral("icon_name"), {}, QVariant(), false,
                                this, QStringLiteral("genre"));
    screen->show(new platform::NavigationController(chooser));
    // The index is looked up because this chooser has neither option set through single() or
    // multiple(), so the items needn't be section 1.
    const int section = static_cast<int>(chooser->sections().indexOf(Chooser::rItems));
    QList<double> lefts;
    for (int row = 0; row < countries.size(); ++row) {
        platform::TableViewCell *cell = ScreenHarness::cellAt(chooser->tableView(), section, row);
        ASSERT_TRUE(cell);
        lefts << cell->textLabel()->frame().left();
    }
    EXPECT_GT(lefts.first(), 30) << "the names stand right of the flags' room";
    // Counts how many rows share the first row's left edge. If the third name alone jumped left,
    // the count would be 3 against 4 rows.
    EXPECT_EQ(lefts.count(lefts.first()), lefts.size()) << lefts.first() << " " << lefts.at(1) << " " << lefts.at(2);
    EXPECT_TRUE(screen->layoutIsSound());
}
