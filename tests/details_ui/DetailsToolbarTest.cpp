/*
 * Drives a DetailsToolbar without the details screen around it, through a Host made of small
 * functions that lead back to the fixture. Tests set state and refused, which the toolbar reads
 * through the Host, then call the toolbar and look at what came out: performed for the actions
 * asked for, sheet for the latest menu. A menu entry can be chosen only after a press of the
 * action button has made a sheet. One test covers the menu and its permissions, the other the bar
 * buttons and their rebuild.
 */
#include "DetailsScreenFixture.h"

#include "details/DetailsToolbar.h"
#include "model/DiscItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationItem.h"
#include "service/User.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace filvano::test {
namespace {

using Action = DetailsToolbar::Action;

// The toolbar on a bare screen: its sheets are made but not shown, and the actions it asks for
// are recorded.
class DetailsToolbarTest : public DetailsScreenTest {
protected:
    void SetUp() override
    {
        DetailsScreenTest::SetUp();
        storeDisc(QStringLiteral("D5001"));
        state.item = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
        // The disc has to be stored before this load. A failure here ends SetUp with no toolbar
        // made; GoogleTest then skips the test body but still runs TearDown, whose resets accept
        // empty pointers.
        ASSERT_TRUE(state.item->loadFromDatabase().ok());
        state.inCollection = true;
        m_screen = std::make_unique<FVBaseViewController>();
        DetailsToolbar::Host host;
        // Hands out the fixture's state as it is at the moment of asking, so a test can change a
        // field between two calls without making a new toolbar.
        host.state = [this] { return state; };
        // A permission is granted when it shares no bit with refused. At 0 everything is allowed;
        // with UserPermissionRemove among the refused bits, asking for that permission gives
        // false.
        host.ownerSupports = [this](qint64 permission) { return !(refused & permission); };
        host.navigationController = [] { return nullptr; };
        host.perform = [this](Action action, platform::BarButtonItem *) { performed.append(action); };
        host.showSheet = [this](const QString &title, const QString &destructive, const QStringList &entries, platform::BarButtonItem *,
                                std::function<void(qint64, FVActionSheetViewController *)> chosen) {
            sheet.reset(new FVActionSheetViewController(title, QStringLiteral("Cancel"), destructive, entries,
                                                        FVActionSheetMode::FVActionSheetModeDefault, {}));
            m_chosen = std::move(chosen);
            return sheet.get();
        };
        host.removeCurrentSheets = [] {};
        host.showProgress = [](const QString &) {};
        host.hideProgress = [] {};
        toolbar = std::make_unique<DetailsToolbar>(m_screen.get(), std::move(host));
    }
    void TearDown() override
    {
        // The toolbar holds a plain pointer to the screen, so it goes first. Leaving this to the
        // destructor would turn the order round: members die in reverse order of declaration, and
        // m_screen is declared after toolbar.
        toolbar.reset();
        sheet.reset();
        m_screen.reset();
        DetailsScreenTest::TearDown();
    }

    // The titles of the latest sheet in row order, with "!" before the destructive one, so a
    // comparison checks the order and the marking together. Empty while no sheet has been made.
    QStringList sheetEntries() const
    {
        QStringList entries;
        for (qint64 index = 0; sheet && index < sheet->numberOfRowsInSection(nullptr, 0); ++index)
            entries << (index == sheet->destructiveButtonIndex() ? "!" : "") + sheet->buttonTitleAtIndex(index);
        return entries;
    }
    // Picks the first row with exactly this title, without the "!" that sheetEntries adds:
    // "Delete", not "!Delete". Needs a sheet to exist; an unknown title fails the test but does
    // not stop it.
    void choose(const QString &title)
    {
        for (qint64 index = 0; index < sheet->numberOfRowsInSection(nullptr, 0); ++index)
            if (sheet->buttonTitleAtIndex(index) == title) {
                m_chosen(index, sheet.get());
                return;
            }
        ADD_FAILURE() << "no entry " << title.toStdString();
    }

    DetailsToolbar::State state;
    // Permission bits the owner lacks, joined with |.
    qint64 refused = 0;
    QList<Action> performed;
    std::unique_ptr<FVActionSheetViewController> sheet;
    std::unique_ptr<DetailsToolbar> toolbar;

private:
    std::unique_ptr<FVBaseViewController> m_screen;
    std::function<void(qint64, FVActionSheetViewController *)> m_chosen;
};

// The phone's menu offers what the owner allows, and each entry asks for its action.
TEST_F(DetailsToolbarTest, TheActionMenuFollowsThePermissionsAndAsksForItsActions)
{
    toolbar->actionButtonDidPress(nullptr);
    EXPECT_EQ(sheetEntries(), (QStringList{"Loan To", "Share on Facebook", "Share on Twitter", "Configure", "!Delete"}));

    struct Case {
        const char *entry;
        std::optional<Action> action;
    };
    const Case cases[] = {{"Delete", Action::remove}, {"Loan To", Action::lentFromMenu}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Emptied for each case, so the comparison below proves that the entry asked for its one
        // action and nothing else.
        performed.clear();
        toolbar->actionButtonDidPress(nullptr);
        choose(QString::fromLatin1(c.entry));
        EXPECT_EQ(performed, QList<Action>{*c.action});
    }
    // Configure opens its own choice, whose entries ask for the two edit modes.
    performed.clear();
    toolbar->actionButtonDidPress(nullptr);
    choose(QStringLiteral("Configure"));
    // These titles come from the second sheet, which has taken the menu's place in the fixture.
    EXPECT_EQ(sheetEntries(), (QStringList{"Fields Order", "Sections Order"}));
    choose(QStringLiteral("Sections Order"));
    EXPECT_EQ(performed, QList<Action>{Action::sectionsOrder});

    // Without the right to manage, remove or keep personal data the menu shrinks to Configure.
    refused = UserPermissionManage | UserPermissionRemove | UserPermissionPersonalData;
    // The same toolbar serves again: the new refused bits count from this press on.
    toolbar->actionButtonDidPress(nullptr);
    EXPECT_EQ(sheetEntries(), QStringList{"Configure"});
    EXPECT_EQ(toolbar->actionMenuEntries(), QStringList{"Configure"});
    EXPECT_FALSE(toolbar->homeServerOffered());
}

// The buttons ask the screen for their actions; the items of an earlier build go, the scene's
// three stay.
TEST_F(DetailsToolbarTest, ButtonsAskForTheirActionsAndARebuildReplacesThem)
{
    state.modal = true;
    toolbar->createButtons();
    const QList<platform::BarButtonItem *> first = toolbar->currentToolbarItems();
    // Fatal, because the lines below take the first and second items without checking again.
    ASSERT_GE(first.size(), 3);
    EXPECT_EQ(first.first()->title(), QStringLiteral("Back"));
    first.first()->trigger();
    auto *watched = dynamic_cast<platform::Button *>(first.at(1)->customView());
    ASSERT_TRUE(watched);
    watched->sendActions(platform::Control::TouchUpInside);
    EXPECT_EQ(performed, (QList<Action>{Action::back, Action::watched}));

    // A QPointer becomes null when its object is deleted, so it can be tested after the rebuild.
    // The plain pointers in first must not be used from then on.
    QPointer<platform::BarButtonItem> back(first.first());
    state.modal = false;
    state.editingFields = true;
    toolbar->createButtons();
    // Runs what is waiting on the main queue before the check, so that a deletion put off until
    // then counts too.
    platform::EventSimulator::drainMainQueue();
    EXPECT_FALSE(back) << "the earlier build's items are deleted";
    const QList<platform::BarButtonItem *> editing = toolbar->currentToolbarItems();
    // Editing leaves two items, the last of them the system's Done.
    ASSERT_EQ(editing.size(), 2);
    EXPECT_EQ(editing.last()->systemItem(), platform::BarButtonItem::SystemItem::Done);
    EXPECT_TRUE(toolbar->configureBarButtonItem());
    EXPECT_TRUE(toolbar->inFriendsCollectionBarButtonItem());
}

} // namespace
} // namespace filvano::test
