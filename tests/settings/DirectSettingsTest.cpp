/*
 * Runs the settings manager against a real key store and checks both sides: what the getters
 * return and what is left under the raw keys. Tests write odd values straight into the store to
 * see how reads cope, and use a recorder to count notifications and the threads they arrive on.
 * Most setters here announce later through the main queue, which must be drained before counting,
 * while the groups configurations announce at once on the caller's thread. That list is also
 * cached, so tests reset the shared manager to force a fresh decode.
 */
#include "SettingsTestFixture.h"

#include "platform/foundation/SettingsStore.h"
#include "settings/ConfConstants.h"
#include "settings/NotificationName.h"

#include <thread>

namespace {

using DirectSettingsTest = SettingsTest;

TEST_F(DirectSettingsTest, AnnouncedSettersPostLaterOnTheMainThreadForEveryCall)
{
    NotificationRecorder recorder({NotificationName::showCompletenessInListDidChange});
    manager().setShowCompletenessInList(true);
    // The same value again: the setter does not compare with the stored one, so this call is
    // announced as well.
    manager().setShowCompletenessInList(true);
    // Still zero because the posts wait in the main queue, which nothing has drained yet. The new
    // value, by contrast, is readable right away.
    EXPECT_EQ(recorder.count(NotificationName::showCompletenessInListDidChange), 0) << "posted before returning";
    EXPECT_TRUE(manager().showCompletenessInList());

    // Joining makes sure the third post is queued before the drain starts. This setter runs off
    // the main thread, yet its notification must still arrive on it.
    std::thread([] { UserDefaultsManager::sharedManager().setShowCompletenessInList(false); }).join();
    platform::DispatchQueue::drainMain(std::chrono::seconds(2), [&] { return recorder.names().size() == 3; });
    EXPECT_EQ(recorder.count(NotificationName::showCompletenessInListDidChange), 3);
    EXPECT_TRUE(recorder.allOnMainThread());
}

TEST_F(DirectSettingsTest, NullFilterIdentifierRemovesTheKeyAndStillAnnounces)
{
    NotificationRecorder recorder({UserDefaultsManager::selectedFilterDidChangeNotification});
    manager().setSelectedFilterUUID(QStringLiteral("F-1"));
    // A null identifier deletes the key instead of storing an empty string, and the removal counts
    // as a change: two calls, two posts.
    manager().setSelectedFilterUUID(QString());
    EXPECT_FALSE(store().contains(QStringLiteral("SelectedFilterUUIDDefaultsKey")));
    platform::DispatchQueue::drainMain(std::chrono::seconds(2), [&] { return recorder.names().size() == 2; });
    EXPECT_EQ(recorder.count(UserDefaultsManager::selectedFilterDidChangeNotification), 2);
}

TEST_F(DirectSettingsTest, SelectedFilterIsTheFirstWithTheIdentifier)
{
    auto filter = [](const QVariant &uuid, const char *name) {
        QVariantMap map{{QStringLiteral("name"), QString::fromLatin1(name)}};
        // An invalid variant leaves the key out, which gives a filter with a name only.
        if (uuid.isValid())
            map.insert(QStringLiteral("uuid"), uuid);
        return QVariant(map);
    };
    // The lookup for "A" has to pass over an entry without a uuid and one whose uuid is a number,
    // then stop at "first" although "second" has the same identifier.
    store().setValue(QStringLiteral("all_filters"),
                     QVariantList{filter({}, "no uuid"), filter(qint64(7), "number uuid"),
                                  filter(QStringLiteral("A"), "first"), filter(QStringLiteral("A"), "second")});
    EXPECT_TRUE(manager().selectedFilter().isEmpty()) << "nothing selected";
    manager().setSelectedFilterUUID(QStringLiteral("A"));
    EXPECT_EQ(manager().selectedFilter().value(QStringLiteral("name")), QVariant(QStringLiteral("first")));
    manager().setSelectedFilterUUID(QStringLiteral("B"));
    EXPECT_TRUE(manager().selectedFilter().isEmpty());
    store().setValue(QStringLiteral("all_filters"), QStringLiteral("broken"));
    // Selects "A" again so that the empty result comes from the broken list and not from the
    // unknown identifier "B".
    manager().setSelectedFilterUUID(QStringLiteral("A"));
    EXPECT_TRUE(manager().selectedFilter().isEmpty());
}

TEST_F(DirectSettingsTest, ResetFiltersInfoMarksFiltersNotUploaded)
{
    store().setValue(QStringLiteral("all_filters"), QVariantList{QVariantMap{{QStringLiteral("uuid"), QStringLiteral("A")}}});
    manager().setSelectedFilterUUID(QStringLiteral("A"));
    manager().resetFiltersInfo();
    EXPECT_FALSE(store().contains(QStringLiteral("all_filters")));
    EXPECT_EQ(manager().unuploadedPreferencesFlagsInfo().value(ConfServiceConstant::filtersType), QVariant(true));
    // Only the filter list goes; the selected identifier stays, even though it no longer matches a
    // filter.
    EXPECT_EQ(manager().selectedFilterUUID(), QStringLiteral("A"));
}

TEST_F(DirectSettingsTest, PreferenceBookkeeping)
{
    manager().savePreferencesChangedTimestampWithType(ConfServiceConstant::filtersType, QStringLiteral("111"));
    manager().savePreferencesChangedTimestampWithType(ConfServiceConstant::groupsType, QStringLiteral("222"));
    // A null timestamp removes the entry of that type alone, so "222" disappears and "111" stays.
    manager().savePreferencesChangedTimestampWithType(ConfServiceConstant::groupsType, QString());
    EXPECT_EQ(manager().preferencesChangedTimestampsInfo(),
              (QVariantMap{{ConfServiceConstant::filtersType, QStringLiteral("111")}}));

    // False is stored as an entry of its own, which is different from having no entry for the
    // type.
    manager().saveUnuploadedPreferencesFlagWithType(ConfServiceConstant::groupsType, false);
    EXPECT_EQ(manager().unuploadedPreferencesFlagsInfo(), (QVariantMap{{ConfServiceConstant::groupsType, false}}));

    // A value that is not a map reads as an empty map.
    store().setValue(QStringLiteral("UnuploadedPreferencesFlagsInfoDefaultsKey"), QStringLiteral("garbage"));
    EXPECT_TRUE(manager().unuploadedPreferencesFlagsInfo().isEmpty());
}

TEST_F(DirectSettingsTest, AbsentAndMistypedValuesReadAsTheTableSays)
{
    EXPECT_EQ(manager().synchronizationCoverSize(), 1);
    EXPECT_EQ(manager().synchronizationCoverSizeDefault(), 1);
    // Not every absent number reads as zero: this option falls back to 2 and the cover size to 1.
    EXPECT_EQ(manager().collectionNumberOption(), 2);
    EXPECT_EQ(manager().purchaseDateOption(), 0);
    EXPECT_EQ(manager().flatWallCoversPerRowCount(), 0);
    EXPECT_EQ(manager().flatWallCoverMargin(), 0.0f);
    EXPECT_TRUE(manager().defaultCurrency().isNull());

    store().setValue(QStringLiteral("SyncCoverSize"), QStringLiteral("SyncCoverSize"));
    // The string "1" could be converted to a number, but the getter wants a numeric type and falls
    // back to 2.
    store().setValue(QStringLiteral("CollectionNumberOptionDefaultsKey"), QStringLiteral("1"));
    EXPECT_EQ(manager().synchronizationCoverSize(), 1);
    EXPECT_EQ(manager().collectionNumberOption(), 2);
    // Falling back does not repair the store; the mistyped value is still there after the read.
    EXPECT_EQ(store().value(QStringLiteral("SyncCoverSize")), QVariant(QStringLiteral("SyncCoverSize")));

    manager().setFlatWallCoverMargin(2.7);
    // The margin is read back in float precision, so it is compared with 2.7f; the double 2.7 is a
    // slightly different number.
    EXPECT_EQ(manager().flatWallCoverMargin(), 2.7f);
}

TEST_F(DirectSettingsTest, PersonalDataFieldTypesDropUnknownValues)
{
    const QString key = QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey");
    // An absent key gives no value, which callers can tell apart from an empty list.
    EXPECT_FALSE(manager().personalDataFieldTypes(key).has_value());
    // Numbers outside the known range are dropped one by one and the rest keep their order: 23 and
    // -1 go, 3 and 5 remain.
    store().setValue(key, QVariantList{qint64(3), qint64(23), qint64(5), qint64(-1)});
    EXPECT_EQ(manager().personalDataFieldTypes(key), std::optional<QList<int>>(QList<int>{3, 5}));
    // An element of the wrong type is treated more strictly than an unknown number: it voids the
    // whole list.
    store().setValue(key, QVariantList{qint64(3), QStringLiteral("4")});
    EXPECT_FALSE(manager().personalDataFieldTypes(key).has_value());

    // The order given is the order stored, so 22 stays ahead of 0. Passing nullopt afterwards
    // removes the key.
    manager().savePersonalDataFieldTypes(QList<int>{22, 0}, key);
    EXPECT_EQ(store().value(key), QVariant(QVariantList{qint64(22), qint64(0)}));
    manager().savePersonalDataFieldTypes(std::nullopt, key);
    EXPECT_FALSE(store().contains(key));
}

TEST_F(DirectSettingsTest, WallKeysAreComparedExactly)
{
    EXPECT_TRUE(manager().isUserDefaultsKeyBelongsToWallSettingsFor(QStringLiteral("DisplayWallBackground")));
    EXPECT_TRUE(manager().isUserDefaultsKeyBelongsToWallSettingsFor(QStringLiteral("FlatWallCoverMarginDefaultsKey")));
    // A similar name is not enough: this key is not in the set, and a change of letter case or a
    // trailing space also fails the match.
    EXPECT_FALSE(manager().isUserDefaultsKeyBelongsToWallSettingsFor(QStringLiteral("FlatWallCoversPerRowCountDefaultsKey")));
    EXPECT_FALSE(manager().isUserDefaultsKeyBelongsToWallSettingsFor(QStringLiteral("displaywallbackground")));
    EXPECT_FALSE(manager().isUserDefaultsKeyBelongsToWallSettingsFor(QStringLiteral("DisplayWallBackground ")));
}

TEST_F(DirectSettingsTest, GroupsConfigurationsAreCachedAndAnnouncedOnTheCallingThread)
{
    // This first read fills the cache with the empty list, which is why the direct write that
    // follows stays unnoticed.
    EXPECT_TRUE(manager().groupsConfigurations().isEmpty());
    // A direct write after the first read is not seen in this run.
    store().setValue(QStringLiteral("GroupsConfigurationsDefaultsKey"), QByteArray("anything"));
    EXPECT_TRUE(manager().groupsConfigurations().isEmpty());

    NotificationRecorder recorder({NotificationName::groupsConfigurationsDidChange});
    const QDateTime changed(QDate(2021, 3, 4), QTime(17, 5, 9), Qt::UTC);
    auto hidden = std::make_shared<GroupConfiguration>(QStringLiteral("Owned"), changed);
    hidden->setIsHidden(true);
    hidden->setIsSelected(true);
    auto named = std::make_shared<GroupConfiguration>(QStringLiteral("Rented"), changed.addSecs(60));
    named->setCustomName(QStringLiteral("Borrowed"));
    std::thread([&] { UserDefaultsManager::sharedManager().setGroupsConfigurations({hidden, named}); }).join();
    // Counted without draining the main queue: the post happened inside the setter, on the worker
    // thread that has already been joined.
    EXPECT_EQ(recorder.count(NotificationName::groupsConfigurationsDidChange), 1);
    EXPECT_FALSE(recorder.allOnMainThread());

    // Drops the cached list so that the next read decodes the stored bytes. Without this the test
    // would only compare the objects it passed in.
    UserDefaultsManager::resetSharedManager();
    const GroupConfigurationList read = manager().groupsConfigurations();
    ASSERT_EQ(read.size(), 2);
    EXPECT_TRUE(read[0]->isEqual(*hidden));
    // Selection and date are checked separately because isEqual ignores both.
    EXPECT_TRUE(read[0]->isSelected());
    EXPECT_EQ(read[0]->dataChanged(), changed);
    EXPECT_EQ(read[1]->customName(), std::optional<QString>(QStringLiteral("Borrowed")));
}

TEST_F(DirectSettingsTest, OneUndecodableConfigurationEmptiesTheList)
{
    const QDateTime changed(QDate(2021, 3, 4), QTime(17, 5, 9), Qt::UTC);
    manager().setGroupsConfigurations({std::make_shared<GroupConfiguration>(QStringLiteral("Owned"), changed)});
    const QByteArray good = store().value(QStringLiteral("GroupsConfigurationsDefaultsKey")).toByteArray();
    QByteArray bad = good;
    // Renames a required key inside otherwise good bytes. If the name did not occur in them, bad
    // would equal good and the list would not come back empty.
    bad.replace("isSelected", "isChosen");
    store().setValue(QStringLiteral("GroupsConfigurationsDefaultsKey"), bad);
    // The setter above filled the cache, so the damaged bytes are read only after a reset.
    UserDefaultsManager::resetSharedManager();
    EXPECT_TRUE(manager().groupsConfigurations().isEmpty());
    // A failed decode leaves the stored bytes as they were.
    EXPECT_EQ(store().value(QStringLiteral("GroupsConfigurationsDefaultsKey")).toByteArray(), bad);
}

} // namespace
