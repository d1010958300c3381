/*
 * Drives the groups screen both as a picker and as an editor, and checks what each way of leaving
 * it stores. A test prepares visibility and titles through the fixture, shows the screen, then
 * presses cells or calls the screen's handlers. Edits stay in the screen's own groups until Done,
 * a pop in forced mode or applyGroupsChanges() writes them to the configurations in the settings,
 * which the tests read back. An upload then carries them to the test service as one document. It
 * runs on its own, so the tests that store something call waitForUploadEnd() before they finish.
 */
#include "GroupsUiFixture.h"

#include "groups/GroupsTableViewCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/UiPresenter.h"

namespace filvano::test {
namespace {

class GroupsScreenTest : public GroupsUiTest {
protected:
    // Shows a phone screen with the groups screen on top of a plain one and returns the top one.
    // With force it starts in edit mode without a press of Edit; withVirtual adds the row of the
    // combined group. Each call replaces the previous screen, so pointers from an earlier call
    // must not be used afterwards.
    GroupsViewController *showGroups(bool force = false, bool withVirtual = false)
    {
        auto *groups = new GroupsViewController;
        // Both flags are set before the push, so the view finds them when it first appears.
        groups->setForceTableViewEditingState(force);
        groups->setShowOwnedRentedAndDigitalGroupConfiguration(withVirtual);
        groups->setSelectionCallback([this](const GroupsViewController::GroupModelPtr &model) {
            picked << model->serviceName();
        });
        // The screen is pushed over a first one, so popping it is possible.
        navigation = new FVBaseNavigationController(new GroupsViewController);
        show(navigation);
        navigation->pushViewController(groups, false);
        screen->settle();
        return groups;
    }
    // Gives the position in groups(), which the tests also use as the row in section 0. The result
    // is -1 when the group is not listed; the picker tests rely on that to prove a hidden group is
    // left out.
    static int rowOf(GroupsViewController *groups, const QString &serviceName)
    {
        for (int i = 0; i < groups->groups().size(); ++i)
            if (groups->groups().at(i)->serviceName() == serviceName)
                return i;
        return -1;
    }
    // Looks the cell up anew on each call. A cell of another class gives null through the cast, so
    // callers that did not assert it must know the group is listed.
    GroupsTableViewCell *rowCell(GroupsViewController *groups, const QString &serviceName)
    {
        return dynamic_cast<GroupsTableViewCell *>(cellAt(groups->tableView(), 0, rowOf(groups, serviceName)));
    }
    // Taps the real button, so a disabled one is not bypassed. The ASSERT leaves only this helper:
    // the calling test goes on after a failure.
    void pressVisibility(GroupsViewController *groups, const QString &serviceName)
    {
        GroupsTableViewCell *cell = rowCell(groups, serviceName);
        ASSERT_TRUE(cell) << serviceName.toStdString();
        screen->tap(cell->visibilityButton());
        screen->settle();
    }
    void rename(GroupsViewController *groups, const QString &serviceName, const QString &text)
    {
        GroupsTableViewCell *cell = rowCell(groups, serviceName);
        ASSERT_TRUE(cell);
        cell->titleTextFiled()->setText(text);
        // The text is set directly, so the EditingChanged action that typing would raise is sent
        // by hand; the screen learns of the new name from it.
        cell->titleTextFiled()->sendActions(platform::Control::EditingChanged);
    }
    // Runs the main queue until the network manager is no longer syncing and its queue is empty,
    // or fails after 30 seconds. Both conditions are needed: an operation can still be queued
    // while no sync is marked as running.
    void waitForUploadEnd()
    {
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [] {
            return !FVNetworkManager::sharedManager().runValues().isSyncing()
                   && FVNetworkManager::sharedManager().queue().observedOperationCount() == 0;
        }));
    }

    // Set by showGroups() only; tests that build their own navigation leave it null.
    FVBaseNavigationController *navigation = nullptr;
    // Service names in the order the selection callback reported them.
    QStringList picked;
};

TEST_F(GroupsScreenTest, PickerListsVisibleGroupsAndTicksTheOwnersCurrentOne)
{
    // Three visible groups make the rows predictable: Owned 0, Rented 1, Digital 2. The chosen one
    // sits in the middle, so a tick that always went to the first or last row would be noticed.
    showOnly({QStringLiteral("Owned"), QStringLiteral("Rented"), QStringLiteral("Digital")});
    auto *groups = new GroupsViewController;
    groups->setChoosedServiceName(QStringLiteral("Rented"));
    groups->setSelectionCallback([this](const GroupsViewController::GroupModelPtr &m) { picked << m->serviceName(); });
    show(new FVBaseNavigationController(groups));
    ASSERT_EQ(groups->groups().size(), 3);
    EXPECT_EQ(groups->groups().at(1)->serviceName(), QStringLiteral("Rented"));
    EXPECT_EQ(cellAt(groups->tableView(), 0, 1)->accessoryType(), platform::TableViewCell::AccessoryType::Checkmark);
    EXPECT_EQ(cellAt(groups->tableView(), 0, 0)->accessoryType(), platform::TableViewCell::AccessoryType::None);
    tapRow(groups->tableView(), 0, 2);
    EXPECT_EQ(picked, QStringList{QStringLiteral("Digital")});

    // The current group hidden: not listed, nothing ticked.
    groups->setChoosedServiceName(QStringLiteral("Sale"));
    // The chosen name changes while the screen is shown, so the list is rebuilt first and the
    // table reloaded from it afterwards. The other way round the cells would be made from the old
    // list.
    groups->reloadGroups();
    groups->tableView()->reloadData();
    for (int row = 0; row < groups->groups().size(); ++row)
        EXPECT_EQ(cellAt(groups->tableView(), 0, row)->accessoryType(), platform::TableViewCell::AccessoryType::None);
    EXPECT_EQ(rowOf(groups, QStringLiteral("Sale")), -1);

    // Edit mode: all groups with counts, no tick, taps ignored, Done on the bar.
    groups->setChoosedServiceName(QStringLiteral("Owned"));
    groups->editButtonDidPress();
    screen->settle();
    EXPECT_TRUE(groups->isEditMode());
    // Greater than 0 says two things: Sale is listed although hidden, and it is not the first row.
    EXPECT_GT(rowOf(groups, QStringLiteral("Sale")), 0);
    EXPECT_EQ(cellAt(groups->tableView(), 0, rowOf(groups, QStringLiteral("Owned")))->accessoryType(),
              platform::TableViewCell::AccessoryType::None);
    EXPECT_EQ(groups->navigationItem()->rightBarButtonItem()->title(), QStringLiteral("Done"));
    tapRow(groups->tableView(), 0, 0);
    // Still the one entry from the tap on Digital, so the tap in edit mode reported nothing.
    EXPECT_EQ(picked.size(), 1);
}

TEST_F(GroupsScreenTest, HidingFollowsTheLastVisibleRuleAndTheTitlesRule)
{
    showOnly({QStringLiteral("Owned"), QStringLiteral("Digital")});
    // The titles go in before the screen opens, so the counts it reads include them. Digital gets
    // none here, which is what lets it be hidden below.
    addTitlesToGroup(QStringLiteral("Owned"), 2);
    addTitlesToGroup(QStringLiteral("Sale"), 1);
    GroupsViewController *groups = showGroups(true);

    // A visible group with titles cannot be hidden; a hidden one with titles can be shown.
    EXPECT_FALSE(rowCell(groups, QStringLiteral("Owned"))->visibilityButton()->isEnabled());
    GroupsTableViewCell *sale = rowCell(groups, QStringLiteral("Sale"));
    EXPECT_TRUE(sale->visibilityButton()->isEnabled());
    EXPECT_EQ(sale->visibilityButton()->titleForState(platform::Control::Normal), QStringLiteral("Show"));
    EXPECT_FALSE(sale->countContainerView()->isHidden());

    // Hiding Digital leaves Owned the last visible group; hiding it is refused with an alert.
    pressVisibility(groups, QStringLiteral("Digital"));
    EXPECT_TRUE(groups->groups().at(rowOf(groups, QStringLiteral("Digital")))->isHidden());
    // The row is remembered before the refused press, so the check afterwards looks at the same
    // place in the list.
    const int owned = rowOf(groups, QStringLiteral("Owned"));
    // The button of Owned was found disabled above, so a tap could not get to the rule about the
    // last visible group. Calling the handler directly does.
    groups->groupsTableViewCellVisibilityButtonDidPress(rowCell(groups, QStringLiteral("Owned")));
    screen->settle();
    EXPECT_TRUE(screen->overlayShows(QStringLiteral("You can not hide last visible group.")));
    EXPECT_FALSE(groups->groups().at(owned)->isHidden());
    // The alert has to be closed first, because the next press is aimed at the list beneath it.
    EXPECT_TRUE(screen->tapOverlayButton());
    screen->settle();
    // Showing a hidden group always works.
    pressVisibility(groups, QStringLiteral("Sale"));
    EXPECT_FALSE(groups->groups().at(rowOf(groups, QStringLiteral("Sale")))->isHidden());
}

TEST_F(GroupsScreenTest, DoneStoresOnlyWhatChangedFlagsAndUploadsTheDocument)
{
    int stored = 0;
    // Counts each post of the change notification. Done is expected to post it even when nothing
    // was edited, so one post is no sign of a change.
    const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("GroupsConfigurationsDidChangeNotification"), nullptr,
        [&stored](const platform::Notification &) { ++stored; });
    auto *groups = new GroupsViewController;
    show(new FVBaseNavigationController(groups));

    // No change: stored, upload asked, nothing flagged or stamped.
    groups->editButtonDidPress();
    // The mark is taken once and used for both counts below: 0 preference commands after the first
    // Done, 1 after the second. The later figure therefore covers both.
    const qsizetype before = logSize();
    groups->doneEditingButtonDidPress();
    waitForUploadEnd();
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(groupsFlagged());
    // The fixture dates every configuration with epoch, so a date still equal to it means that the
    // configuration was never stamped.
    EXPECT_EQ(configuration(QStringLiteral("Owned"))->dataChanged(), epoch);
    EXPECT_EQ(commandsSince(before).count(QStringLiteral("PostSetPreference")), 0);
    EXPECT_FALSE(groups->isEditMode());

    // Hiding Sale, renaming Owned, and a name of spaces only kept as typed.
    groups->editButtonDidPress();
    screen->settle();
    pressVisibility(groups, QStringLiteral("Sale"));
    rename(groups, QStringLiteral("Owned"), QStringLiteral("Shelf"));
    // Two spaces are a name like any other here; only an empty text, tried at the end of this
    // test, takes the custom name away.
    rename(groups, QStringLiteral("Trade"), QStringLiteral("  "));
    groups->doneEditingButtonDidPress();
    EXPECT_TRUE(configuration(QStringLiteral("Sale"))->isHidden());
    EXPECT_EQ(configuration(QStringLiteral("Owned"))->customName(), QStringLiteral("Shelf"));
    EXPECT_EQ(configuration(QStringLiteral("Trade"))->customName(), QStringLiteral("  "));
    EXPECT_GT(configuration(QStringLiteral("Sale"))->dataChanged(), epoch);
    // Rented was not edited and keeps its old date, although Done stored the list in which Sale
    // and Owned were stamped.
    EXPECT_EQ(configuration(QStringLiteral("Rented"))->dataChanged(), epoch);
    waitForUploadEnd();
    EXPECT_FALSE(groupsFlagged()); // sent and cleared
    // Three groups changed, yet one command is expected, since the whole list travels in a single
    // document.
    EXPECT_EQ(commandsSince(before).count(QStringLiteral("PostSetPreference")), 1);
    const QString document = QString::fromUtf8(service->preferenceDocument(username, ConfServiceConstant::groupsType));
    EXPECT_TRUE(document.contains(QStringLiteral("<ServiceName>Sale</ServiceName>")));
    // A missing tag would give -1 here and make the next check meaningless; the expectation above
    // reports that case.
    const qsizetype sale = document.indexOf(QStringLiteral("<ServiceName>Sale</ServiceName>"));
    // Cuts the text from Sale's name up to the first closing Group tag, so a Hidden tag of a later
    // group cannot satisfy the check. This relies on Hidden being written after ServiceName within
    // a group.
    EXPECT_EQ(document.mid(sale).section(QStringLiteral("</Group>"), 0, 0).contains(QStringLiteral("<Hidden>True</Hidden>")),
              true)
        << document.toStdString();
    // The picker shows the new name and leaves the hidden group out.
    EXPECT_EQ(rowOf(groups, QStringLiteral("Sale")), -1);
    EXPECT_EQ(groups->groups().at(rowOf(groups, QStringLiteral("Owned")))->nameLocalized(), QStringLiteral("Shelf"));

    // Clearing the name removes the custom name.
    groups->editButtonDidPress();
    // An empty text must come back as no value at all, not as an empty name, so that the group
    // falls back to its own name.
    rename(groups, QStringLiteral("Owned"), QString());
    groups->doneEditingButtonDidPress();
    EXPECT_FALSE(configuration(QStringLiteral("Owned"))->customName().has_value());
    waitForUploadEnd();
}

TEST_F(GroupsScreenTest, AMergeDuringEditModeSurvivesARenameOfAnotherGroup)
{
    auto *groups = new GroupsViewController;
    show(new FVBaseNavigationController(groups));
    groups->editButtonDidPress();
    screen->settle();
    // Keeps the object handed out before the merge, to show at the end that it still has no custom
    // name.
    const GroupConfigurationPtr before = configuration(QStringLiteral("Rented"));

    // A synchronisation merges a newer name for Rented while the user edits.
    GroupConfigurationList merged;
    // Every configuration is copied and the list replaced as a whole, because the settings hand
    // out shared objects and a change in place would show through in all holders.
    for (const GroupConfigurationPtr &c : settings().groupsConfigurations()) {
        auto copy = c->copy();
        if (c->serviceName() == QLatin1String("Rented")) {
            copy->setCustomName(QStringLiteral("Borrowed"));
            copy->setDataChanged(QDateTime(QDate(2024, 6, 1), QTime(8, 0), QTimeZone::utc()));
        }
        merged.append(copy);
    }
    settings().setGroupsConfigurations(merged);

    // The screen read its rows before the merge, so its Rented still has the old name. If Done
    // wrote back every row instead of the edited ones, Borrowed and its date would be lost here.
    rename(groups, QStringLiteral("Digital"), QStringLiteral("Files"));
    groups->doneEditingButtonDidPress();
    EXPECT_EQ(configuration(QStringLiteral("Rented"))->customName(), QStringLiteral("Borrowed"));
    EXPECT_EQ(configuration(QStringLiteral("Rented"))->dataChanged(),
              QDateTime(QDate(2024, 6, 1), QTime(8, 0), QTimeZone::utc()));
    EXPECT_EQ(configuration(QStringLiteral("Digital"))->customName(), QStringLiteral("Files"));
    // The objects handed out before were not changed in place.
    EXPECT_FALSE(before->customName().has_value());
    waitForUploadEnd();
}

TEST_F(GroupsScreenTest, HidingTheGroupedByGroupClearsTheGrouping)
{
    auto &db = VOVovazuduZeridav::sharedManager();
    // Trade is the control case: hiding it must leave the grouping by Sale alone, while hiding
    // Sale itself must end it.
    for (const QString &hide : {QStringLiteral("Trade"), QStringLiteral("Sale")}) {
        SCOPED_TRACE(hide.toStdString());
        // Undoes what the previous pass hid, so both passes start with the same three visible
        // groups.
        showOnly({QStringLiteral("Owned"), QStringLiteral("Sale"), QStringLiteral("Trade")});
        QVariantList sale;
        for (const QVariant &entry : db.groups().getAllGroupsWithCount(false, false, false))
            if (entry.toMap().value(QStringLiteral("name")) == QStringLiteral("Sale"))
                sale.append(entry);
        // The grouping takes the complete entry from the database, not just the name, so the
        // matching entry is collected first.
        db.collectionList().setCollectionContentGroups(sale);
        GroupsViewController *groups = showGroups(true);
        pressVisibility(groups, hide);
        // Stores the edits directly, without Done or a pop.
        groups->applyGroupsChanges();
        // True is expected for Trade and false for Sale.
        EXPECT_EQ(db.collectionList().isCollectionGrouped(), hide != QLatin1String("Sale"));
        // Waited for inside the loop, so that the upload of one pass does not run into the next.
        waitForUploadEnd();
    }
}

TEST_F(GroupsScreenTest, ForcedEditModeAppliesWhenPoppedAndVirtualRowNeverKeepsAName)
{
    // The virtual configuration carries a name from another device.
    GroupConfigurationList list;
    for (const GroupConfigurationPtr &c : settings().groupsConfigurations()) {
        auto copy = c->copy();
        if (c->serviceName() == virtualName)
            copy->setCustomName(QStringLiteral("Mine"));
        list.append(copy);
    }
    settings().setGroupsConfigurations(list);

    // Counts the calls, to tell a Done that only reports from one that stores.
    struct Delegate : GroupsViewControllerDelegate {
        void groupsViewControllerDidFinishEditGroups(GroupsViewController *) override { ++finished; }
        int finished = 0;
    } delegate;
    GroupsViewController *groups = showGroups(true, true);
    groups->setDelegate(&delegate);
    ASSERT_TRUE(groups->groups().first()->isVirtual());
    EXPECT_EQ(groups->groups().first()->serviceName(), virtualName);
    // The built-in name is shown even though the stored configuration says Mine.
    EXPECT_EQ(groups->groups().first()->nameLocalized(), QStringLiteral("Owned, Rented and Digital"));
    GroupsTableViewCell *virtualCell = rowCell(groups, virtualName);
    // With the title field hidden the row cannot be renamed; hiding the group is all that it
    // offers.
    EXPECT_TRUE(virtualCell->titleTextFiled()->isHidden());
    EXPECT_FALSE(virtualCell->visibilityButton()->isHidden());

    pressVisibility(groups, virtualName);
    groups->doneEditingButtonDidPress(); // only tells the delegate
    EXPECT_EQ(delegate.finished, 1);
    // Still visible in the settings after the press and Done: in forced edit mode the change is
    // held back until the screen is popped.
    EXPECT_FALSE(configuration(virtualName)->isHidden());

    // Leaving the screen is what stores the edits. From here on the test looks at the settings and
    // the service and no longer touches groups.
    navigation->popViewController(false);
    screen->settle();
    EXPECT_TRUE(configuration(virtualName)->isHidden());
    // Storing the hidden flag also drops the name Mine that was there before.
    EXPECT_FALSE(configuration(virtualName)->customName().has_value());
    waitForUploadEnd();
    const QString document = QString::fromUtf8(service->preferenceDocument(username, ConfServiceConstant::groupsType));
    EXPECT_TRUE(document.contains(QStringLiteral("<ServiceName>%1</ServiceName>").arg(virtualName))) << document.toStdString();
}

TEST_F(GroupsScreenTest, APopoverClosedByAnOutsideTapAppliesNothing)
{
    // The idiom is set before any controller is made, so that they are all built for a tablet.
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    show(new FVBaseNavigationController(new GroupsViewController), Harness::Device::Tablet);
    auto *groups = new GroupsViewController;
    groups->setIsPopoverStyle(true);
    auto *popover = new FVBaseNavigationController(groups);
    popover->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    // The popover is anchored to the root view near its right edge, away from the point that is
    // tapped later.
    popover->popoverPresentationController()->setSourceView(screen->window().rootViewController()->view());
    popover->popoverPresentationController()->setSourceRect(QRectF(900, 60, 40, 40));
    screen->window().rootViewController()->present(popover, false);
    screen->settle();
    groups->editButtonDidPress();
    screen->settle();
    pressVisibility(groups, QStringLiteral("Digital"));
    // 20 points from the left and 20 above the bottom, which lies outside the popover and so
    // counts as a tap beside it.
    screen->tap(&screen->window(), QPointF(20, screen->window().bounds().height() - 20));
    screen->settle();
    EXPECT_EQ(screen->window().rootViewController()->presentedViewController(), nullptr);
    // Digital starts visible, as the fixture hides only names beginning with Custom. The press
    // changed the screen's row, and closing the popover this way dropped it.
    EXPECT_FALSE(configuration(QStringLiteral("Digital"))->isHidden());
}

} // namespace
} // namespace filvano::test
