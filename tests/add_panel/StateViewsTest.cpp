// Why the collection screen shows fewer titles: the decision between banner, info panel and
// neither, their texts, closing the banner and Reset behind the parental passcode.
#include "AddPanelFixture.h"

#include "collection-ui/CollectionStateModificators.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/controls/InfoView.h"
#include "ui/controls/NoticeView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using Mod = CollectionStateModificator;
using Display = CollectionStateDisplay;

// A group entry carrying just the name_localized key, from which the texts take the group's name.
QVariantMap group(const QString &name)
{
    return {{QStringLiteral("name_localized"), name}};
}

TEST(CollectionStateDecisionTest, DecisionFollowsTheCountsAndCauses)
{
    struct Case {
        const char *name;
        CollectionState state;
        CollectionStateModificators set;
        Display display;
    };
    // Builds a state from the two counts and lets the lambda add the restrictions. It returns by
    // value, so rows share nothing; the parameter is auto because each lambda has its own type.
    const auto with = [](qint64 stored, qint64 shown, auto change) {
        CollectionState s;
        s.storedCount = stored;
        s.shownCount = shown;
        change(s);
        return s;
    };
    const QVariantMap filter{{QStringLiteral("_checked"), 1}};
    // With 0 stored the info panel comes up and no cause is reported, even with a filter and a
    // search set. With 5 stored, 0 shown gives the info panel and 4 shown gives the banner,
    // provided a cause is found. Two groups alone count as no cause, but the same two groups
    // together with a search text are reported as grouped.
    const QList<Case> cases{
        {"empty catalogue, whatever restricts", with(0, 0, [&](CollectionState &s) { s.contentFilters = filter; s.searchString = QStringLiteral("x"); }), {}, Display::showInfo},
        {"nothing restricts", with(5, 5, [](CollectionState &) {}), {}, Display::showNothing},
        {"an empty search text restricts nothing", with(5, 5, [](CollectionState &s) { s.searchString = QString(); }), {}, Display::showNothing},
        {"filter hides everything", with(5, 0, [&](CollectionState &s) { s.contentFilters = filter; s.parentalDeactivated = false; }),
         Mod::filtered | Mod::parentalControl, Display::showInfo},
        {"owned, rented and digital only", with(5, 4, [](CollectionState &s) { s.contentGroups = QVariantList{group("a"), group("b")}; }), {}, Display::showNothing},
        {"one group", with(5, 4, [](CollectionState &s) { s.contentGroups = QVariantList{group("Owned")}; }), Mod::grouped, Display::showNotice},
        {"several groups and a search", with(5, 4, [](CollectionState &s) { s.contentGroups = QVariantList{group("a"), group("b")}; s.searchString = QStringLiteral("x"); }),
         Mod::grouped | Mod::searchText, Display::showNotice},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto [set, display] = c.state.decision();
        EXPECT_EQ(set, c.set);
        EXPECT_EQ(display, c.display);
    }
}

// The text methods take the set of causes as an argument, so one state with every restriction in
// place can be asked about smaller sets without being rebuilt.
TEST(CollectionStateDecisionTest, TextsNameTheCausesInOrder)
{
    CollectionState s;
    s.storedCount = 5;
    s.contentFilters = QVariantMap{{QStringLiteral("_checked"), 1}};
    s.contentGroups = QVariantList{group(QStringLiteral("Rented"))};
    s.searchString = QStringLiteral("alien");
    s.parentalDeactivated = false;
    // All four causes follow from the fields set above; parentalDeactivated being false is what
    // adds parental control.
    const CollectionStateModificators all = s.modificators();
    // Search wins the banner; then the filter, the group and parental control in turn.
    EXPECT_TRUE(s.noticeText(all).contains(QStringLiteral("with a search term")));
    EXPECT_TRUE(s.noticeText(Mod::filtered | Mod::grouped).startsWith(QStringLiteral("Your collection is currently filtered, which")));
    // The banner names a single cause. The group comes before parental control, so the lock goes
    // unmentioned although it is in the set.
    EXPECT_EQ(s.noticeText(Mod::grouped | Mod::parentalControl),
              QStringLiteral("You are currently displaying only titles in the group 'Rented'. You can change the "
                             "displayed group from the upper right corner menu."));
    EXPECT_EQ(s.noticeText(Mod::parentalControl),
              QStringLiteral("You are currently displaying only titles allowed by parental control settings."));

    // No saved filter selected: a quick filter.
    EXPECT_EQ(s.infoText(all), QStringLiteral("Your collection is currently filtered by: \n- filter 'Quick filter'"
                                              "\n- group 'Rented'\n- search term 'alien'\n- 'Parental control'"));
    // A saved filter without a name goes by its placeholder; one whose name is not text is left out.
    s.selectedFilter = {{QStringLiteral("filterPlaceholder"), QStringLiteral("Filter 3")}};
    // The group, the search and the lock are still in the state, but only causes in the passed set
    // get a line.
    EXPECT_EQ(s.infoText(Mod::filtered), QStringLiteral("Your collection is currently filtered by: \n- filter 'Filter 3'"));
    // A name that is present but is not text does not fall back to the placeholder: the whole
    // filter line disappears and only the lock remains.
    s.selectedFilter = {{QStringLiteral("filterName"), 7}, {QStringLiteral("filterPlaceholder"), QStringLiteral("Filter 3")}};
    EXPECT_EQ(s.infoText(Mod::filtered | Mod::parentalControl),
              QStringLiteral("Your collection is currently filtered by: \n- 'Parental control'"));
    // A group entry without a text name names nothing, so the banner falls to the next cause.
    s.contentGroups = QVariantList{QVariantMap{{QStringLiteral("name_localized"), 3}}};
    // Grouped is the only cause passed, so there is no next one to fall to and the text is empty.
    EXPECT_EQ(s.noticeText(Mod::grouped), QString());
}

// The helpers look up the screen's views and the shared list anew on each call, so they show the
// state after the latest update and not a remembered one.
class StateViewsTest : public AddPanelTest {
protected:
    NoticeView *banner() const { return m_collection->noticeView(); }
    InfoView *info() const { return m_collection->infoView(); }
    bool listShown() const { return !m_collection->currentMovieController()->view()->isHidden(); }
    // Needs a rebuilt list with at least one title, because the first entry is dereferenced
    // without a check.
    static QString firstTitle() { return VOVovazuduZeridav::sharedManager().collectionList().collectionItems()->queue.value(0)->conclusiveTitle(); }
    // The order matters: the list is rebuilt with the new text before updateUI, so the screen
    // decides on counts that match the search. An empty QString lifts the restriction.
    void search(const QString &text)
    {
        VOVovazuduZeridav::sharedManager().collectionList().setSearchString(text);
        rebuildList();
        m_collection->updateUI();
    }
};

// No disc is stored here, so the stored count is 0 in each of the four combinations of device and
// theme.
TEST_F(StateViewsTest, AnEmptyCatalogueExplainsItselfWithoutReset)
{
    for (ScreenHarness::Device device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            ScreenHarness screen(device, theme);
            showScreen(screen);
            // The search is there to be ignored: with nothing stored, the panel must speak of the
            // empty device and offer no Reset, since clearing the search would bring nothing back.
            search(QStringLiteral("alien"));
            screen.settle();
            EXPECT_FALSE(listShown());
            EXPECT_TRUE(info()->noticeLabel()->text().startsWith(QStringLiteral("There are no titles loaded on this device. ")));
            EXPECT_TRUE(info()->actionButton()->isHidden());
            EXPECT_TRUE(banner()->isHidden());
            screen.saveScreenshot(QStringLiteral("collection-info-panel"));
            // The search text lives in the shared manager and outlives the harness, so it is
            // cleared before the next round.
            search(QString());
        }
}

TEST_F(StateViewsTest, BannerTellsOfTheSearchUntilClosedForGood)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    rebuildList();
    for (ScreenHarness::Device device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (ScreenHarness::Theme theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            ScreenHarness screen(device, theme);
            showScreen(screen);
            // Searching for a title that is in the list keeps at least that one shown, which calls
            // for the banner above a visible list and not for the info panel.
            search(firstTitle());
            screen.settle();
            ASSERT_FALSE(banner()->isHidden());
            EXPECT_TRUE(listShown());
            EXPECT_TRUE(banner()->noticeLabel()->text().contains(QStringLiteral("search term")));
            // The section index gives way by exactly the height of the banner's label, so the two
            // do not overlap.
            EXPECT_EQ(m_collection->sectionIndexViewBottomConstraint(), banner()->calculatedNoticeLabelHeight());
            // The panel stands on the banner.
            EXPECT_EQ(m_collection->addPanel().addToCollectionViewBottomConstraint(), banner()->calculatedNoticeLabelHeight());
            screen.saveScreenshot(QStringLiteral("collection-banner"));
            search(QString());
        }

    // Closing the banner is stored as a setting, so this part comes after the loop; done earlier,
    // it would leave the later rounds without a banner.
    ScreenHarness screen;
    showScreen(screen);
    const QString title = firstTitle();
    search(title);
    screen.settle();
    ASSERT_FALSE(banner()->isHidden());
    screen.tap(banner()->closeButton());
    screen.settle();
    EXPECT_TRUE(banner()->isHidden());
    EXPECT_TRUE(platform::SettingsStore::standard().value(QStringLiteral("FilteredCollectionNoticeDisabled")).toBool());
    // The room kept for the banner is given back once it is closed.
    EXPECT_EQ(m_collection->sectionIndexViewBottomConstraint(), 0);
    // The first two letters make a new search with a cause of its own, and the banner still stays
    // away because the stored setting outlasts the search that was closed.
    search(title.left(2));
    EXPECT_TRUE(banner()->isHidden());
}

TEST_F(StateViewsTest, ResetAfterThePasscodeClearsTheSearchButKeepsParentalControl)
{
    storeDisc(QStringLiteral("D5001"));
    rebuildList();
    // The lock is set before the screen is shown and adds the parental control line to the panel's
    // text, next to the search.
    lockParental();
    ScreenHarness screen;
    showScreen(screen);
    // A text that matches nothing brings the shown count to 0, so the info panel with its Reset
    // button replaces the list.
    search(QStringLiteral("no such title"));
    screen.settle();
    ASSERT_FALSE(listShown());
    EXPECT_EQ(info()->noticeLabel()->text(), QStringLiteral("Your collection is currently filtered by: \n- search "
                                                            "term 'no such title'\n- 'Parental control'"));
    ASSERT_FALSE(info()->actionButton()->isHidden());
    EXPECT_EQ(info()->actionButton()->titleForState(platform::Control::Normal), QStringLiteral("Reset"));
    screen.saveScreenshot(QStringLiteral("collection-info-panel-filtered"));

    // Cancelled: nothing changes.
    screen.tap(info()->actionButton());
    // The passcode pad does not have to be there when the tap returns, so the test waits for it
    // before using it.
    ASSERT_TRUE(waitFor([&] { return shownPad() != nullptr; }));
    shownPad()->cancelButtonPressed();
    screen.settle();
    EXPECT_EQ(VOVovazuduZeridav::sharedManager().collectionList().searchString(), QStringLiteral("no such title"));

    screen.tap(info()->actionButton());
    ASSERT_TRUE(waitFor([&] { return shownPad() != nullptr; }));
    PasscodeChecker *pad = shownPad();
    // The digits go straight into the hidden field, and the change is then reported by hand in
    // place of typing.
    pad->hiddenField()->setText(QStringLiteral("1234"));
    pad->textFieldDidChanged();
    // Reset removes the search string altogether, so the optional has no value afterwards, not
    // even an empty text. The wait is needed because the reset runs some time after the passcode
    // is entered.
    ASSERT_TRUE(waitFor([] { return !VOVovazuduZeridav::sharedManager().collectionList().searchString().has_value(); }));
    rebuildList();
    m_collection->updateUI();
    EXPECT_FALSE(VOVovazuduZeridav::sharedManager().collectionList().collectionContentFilters().has_value());
    EXPECT_FALSE(VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups().has_value());
    // The passcode let the reset through without lifting the lock.
    EXPECT_FALSE(VOVovazuduZeridav::sharedManager().parental().parentalDeactivated());
}

TEST_F(StateViewsTest, TheCoverFlowNeverShowsTheBanner)
{
    storeDisc(QStringLiteral("D5001"));
    storeDisc(QStringLiteral("D5002"));
    rebuildList();
    // Set before the screen is created, so that it opens in this view type; the ASSERT below
    // confirms that it did.
    settings().setCollectionViewType(3);
    ScreenHarness screen(ScreenHarness::Device::Tablet);
    showScreen(screen);
    ASSERT_EQ(m_collection->currentCollectionViewType(), 3);
    // The same two discs and the same kind of search raise the banner in the test above, so the
    // view type is what keeps it hidden here.
    search(firstTitle());
    screen.settle();
    EXPECT_TRUE(banner()->isHidden());
}

} // namespace
} // namespace filvano::test
