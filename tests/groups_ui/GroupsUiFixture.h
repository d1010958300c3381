/*
 * Prepares a catalogue with known group configurations and shows one controller at a time in a
 * harness. SetUp() registers the screens and stores a configuration for the virtual group and for
 * each database group, all dated epoch, so tests can tell by the date what was changed. The
 * helpers replace stored configurations by copies and read them back by service name. TearDown()
 * closes the screen before the state beneath it goes away.
 */
#pragma once

#include "../collection_ui/CollectionUiFixture.h"
#include "ScreenHarness.h"

#include "groups/GroupsScreens.h"
#include "groups/GroupsViewController.h"
#include "persons-ui/PersonScreens.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "settings/ConfConstants.h"
#include "settings/GroupConfiguration.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <QDateTime>
#include <QTimeZone>
#include <memory>
#include <sqlite3.h>

namespace filvano::test {

// The signed-in catalogue of the collection screens, the groups' configurations as the first
// run makes them, and a harness to show a screen in.
class GroupsUiTest : public CollectionUiTest {
protected:
    using Harness = ScreenHarness;
    // The service name under which the combined group is stored; its screen row reports itself as
    // virtual.
    static inline const QString virtualName = QStringLiteral("Owned_Sale_Trade_SaleOrTrade_Rented_Digital");
    static inline const QDateTime epoch = QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc());

    void SetUp() override
    {
        CollectionUiTest::SetUp();
        // Without animations a screen reaches its final state as soon as it has settled.
        platform::View::setAnimationsEnabled(false);
        registerSharedWidgetScreens(platform::Registry::shared());
        registerGroupsScreens();
        registerPersonScreens();
        GroupConfigurationList list{std::make_shared<GroupConfiguration>(virtualName, epoch)};
        for (const QVariant &entry : VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(false, false, false)) {
            const QString name = entry.toMap().value(QStringLiteral("name")).toString();
            auto configuration = std::make_shared<GroupConfiguration>(name, epoch);
            // Groups whose names begin with Custom start hidden, all others visible.
            configuration->setIsHidden(name.startsWith(QLatin1String("Custom")));
            list.append(configuration);
        }
        settings().setGroupsConfigurations(list);
        // Cleared last, so a flag found later comes from the test's own changes.
        settings().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::groupsType, false);
    }
    void TearDown() override
    {
        // The screen goes first; the drain then runs what it left on the main queue while the
        // database and settings still exist.
        screen.reset();
        platform::EventSimulator::drainMainQueue();
        platform::View::setAnimationsEnabled(true);
        platform::Device::resetIdiom();
        CollectionUiTest::TearDown();
    }

    void show(platform::ViewController *root, Harness::Device device = Harness::Device::Phone,
              Harness::Theme theme = Harness::Theme::White)
    {
        // Closes the old screen before the new one is built. Assigning alone would construct the
        // second harness while the first was still alive.
        screen.reset();
        screen = std::make_unique<Harness>(device, theme);
        screen->show(root);
        screen->settle();
    }

    // Titles in a group, so its count is not 0.
    static void addTitlesToGroup(const QString &group, int titles)
    {
        // The ids run from group-0 upwards, for example Owned-0 and Owned-1. A name that is not in
        // the groups table inserts nothing and reports nothing.
        for (int i = 0; i < titles; ++i)
            exec(QStringLiteral("insert into disc_items (id_on_server, title, _group_id) select '%1-%2', 'T', rowid "
                                "from groups where name_internal = '%1'")
                     .arg(group)
                     .arg(i));
    }

    // Null when no configuration has the name. Fetch it again after a change, since the list is
    // replaced and an earlier pointer keeps the old values.
    static GroupConfigurationPtr configuration(const QString &serviceName)
    {
        for (const GroupConfigurationPtr &c : settings().groupsConfigurations())
            if (c->serviceName() == serviceName)
                return c;
        return nullptr;
    }
    // Every configuration hidden but the named ones.
    static void showOnly(const QStringList &visible)
    {
        GroupConfigurationList list;
        for (const GroupConfigurationPtr &c : settings().groupsConfigurations()) {
            auto copy = c->copy();
            // The virtual group is hidden too unless it is named.
            copy->setIsHidden(!visible.contains(c->serviceName()));
            list.append(copy);
        }
        settings().setGroupsConfigurations(list);
    }
    static bool groupsFlagged()
    {
        return settings().unuploadedPreferencesFlagsInfo().value(ConfServiceConstant::groupsType).toBool();
    }

    static platform::TableViewCell *cellAt(platform::TableView *table, int section, int row)
    {
        return Harness::cellAt(table, section, row);
    }
    void tapRow(platform::TableView *table, int section, int row)
    {
        ASSERT_TRUE(screen->tapRow(table, section, row)) << section << "/" << row;
    }

    // Empty until the first show().
    std::unique_ptr<Harness> screen;
};

} // namespace filvano::test
