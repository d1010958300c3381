/*
 * Checks how filters and groups travel between this device and the service as one document per
 * type, both in a full synchronisation and in a direct upload. The local side consists of the
 * stored list, a flag per type for changes not yet sent, and a stamp per type of the last known
 * document. Tests set these, place a document on the fake service as if another device had sent
 * it, run the exchange and compare both sides. After a successful upload the flag and the offline
 * marks must be gone and the stamp must equal the service's.
 */
#include "FullSyncFixture.h"

#include "collection/PreferencesContainer.h"
#include "database/VOVovazuduZeridav.h"
#include "settings/ConfConstants.h"

namespace filvano::test {
namespace {

const QString filtersType = ConfServiceConstant::filtersType;
const QString groupsType = ConfServiceConstant::groupsType;
const QString allFilters = QStringLiteral("all_filters");

// Builds a filter in the form the settings keep it. The offline key marks one that has not been
// sent and is left out entirely otherwise, so the tests check for its presence and not for its
// value.
QVariantMap filter(const QString &uuid, const QString &tag, const QString &dataChanged, bool offline = false)
{
    QVariantMap dictionary{{QStringLiteral("filterItems"), QVariantMap{{QStringLiteral("tags"), QVariantList{QVariant(tag)}}}},
                           {QStringLiteral("uuid"), uuid},
                           {QStringLiteral("dataChanged"), dataChanged},
                           {QStringLiteral("filterName"), QString(uuid + QStringLiteral(" filter"))}};
    if (offline)
        dictionary.insert(QStringLiteral("offline"), true);
    return dictionary;
}

// Keeps the order of the list, so comparisons with the result also check the order in which a
// merge puts the filters.
QStringList uuidsOf(const QVariantList &filters)
{
    QStringList uuids;
    for (const QVariant &f : filters)
        uuids.append(f.toMap().value(QStringLiteral("uuid")).toString());
    return uuids;
}

class PreferenceSyncTest : public FullSyncTest {
protected:
    void SetUp() override
    {
        FullSyncTest::SetUp();
        // Counts the prompts instead of showing them. The lambda captures this, so TearDown has to
        // remove it before the fixture is gone.
        SyncPrompts::setSynchronizationNeededAlertPresenter([this] { ++syncPrompts; });
    }
    void TearDown() override
    {
        SyncPrompts::setSynchronizationNeededAlertPresenter({});
        FullSyncTest::TearDown();
    }

    static QVariantList localFilters() { return settings().defs().value(allFilters).toList(); }

    // The uuids of the filters document as the service keeps it, and the selected one.
    QStringList serviceFilterUuids(QString *selected = nullptr) const
    {
        QStringList uuids;
        // The levels are the root, its Filters element, the single filters and their fields. Both
        // values are collected over all fields before they are used, so the order of UUID and
        // Selected within a filter does not matter.
        const auto data = FakeTitleService::parseXml(service->preferenceDocument(username, filtersType));
        for (const auto &filters : data.children)
            for (const auto &f : filters.children) {
                QString uuid;
                bool isSelected = false;
                for (const auto &field : f.children) {
                    if (field.name == QLatin1String("UUID"))
                        uuid = field.text;
                    if (field.name == QLatin1String("Selected"))
                        isSelected = field.text == QLatin1String("True");
                }
                uuids.append(uuid);
                // The caller's string stays untouched when no filter is marked as selected.
                if (selected && isSelected)
                    *selected = uuid;
            }
        return uuids;
    }

    // A type without an entry reads as false, and its stamp below as an empty string.
    bool unuploaded(const QString &type) const { return settings().unuploadedPreferencesFlagsInfo().value(type).toBool(); }
    QString localStamp(const QString &type) const
    {
        return settings().preferencesChangedTimestampsInfo().value(type).toString();
    }

    int syncPrompts = 0;
};

TEST_F(PreferenceSyncTest, FiltersRoundTripBetweenTwoDevicesWithoutLosingAFilter)
{
    const QString monday = QStringLiteral("3/4/2024 9:00:00 AM");
    // Made here and not yet sent.
    settings().defs().setValue(allFilters, QVariantList{filter(QStringLiteral("A1"), QStringLiteral("a"), monday, true)});
    // Goes together with the offline mark above: the flag says that the document has to be sent,
    // the mark which filter in it is new.
    settings().saveUnuploadedPreferencesFlagWithType(filtersType, true);

    synchronize();
    EXPECT_EQ(serviceFilterUuids(), QStringList{QStringLiteral("A1")});
    EXPECT_FALSE(localFilters().value(0).toMap().contains(QStringLiteral("offline")));
    EXPECT_FALSE(unuploaded(filtersType));
    // The stamp has to be the one the service gave the uploaded document. With a different one the
    // next run would take the device's own upload for a foreign change.
    EXPECT_EQ(localStamp(filtersType), service->account(username).preferences.value(filtersType).changed);
    EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());

    // The other device adds B2 and selects it; meanwhile this one makes C3.
    const QVariantList there{filter(QStringLiteral("A1"), QStringLiteral("a"), monday),
                             filter(QStringLiteral("B2"), QStringLiteral("b"), monday)};
    // The selection is given as "b2" although the filter is called B2. Both sides are expected to
    // end up with B2, so the match must ignore case.
    service->setPreferenceDocumentFromAnotherDevice(
        username, filtersType, PreferencesContainer::generateFiltersXMLDataWithFiltersInfo(there, QStringLiteral("b2")));
    QVariantList here = localFilters();
    // The device now holds A1 and C3, the service A1 and B2. Neither list contains the other, so
    // simply taking one side would lose a filter.
    here.append(filter(QStringLiteral("C3"), QStringLiteral("c"), monday, true));
    settings().defs().setValue(allFilters, here);
    settings().saveUnuploadedPreferencesFlagWithType(filtersType, true);

    synchronize();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    // The service's filters come first, followed by those known only here.
    const QStringList all{QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3")};
    EXPECT_EQ(uuidsOf(localFilters()), all);
    for (const QVariant &f : localFilters())
        EXPECT_FALSE(f.toMap().contains(QStringLiteral("offline")));
    QString selected;
    EXPECT_EQ(serviceFilterUuids(&selected), all);
    EXPECT_EQ(selected, QStringLiteral("B2"));
    EXPECT_EQ(settings().selectedFilterUUID(), QStringLiteral("B2"));
    EXPECT_FALSE(unuploaded(filtersType));
    EXPECT_EQ(localStamp(filtersType), service->account(username).preferences.value(filtersType).changed);
    EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
    // The collection shows the selected filter.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(5), [] {
        return VOVovazuduZeridav::sharedManager().collectionList().collectionContentFilters().has_value();
    }));
    EXPECT_EQ(VOVovazuduZeridav::sharedManager().collectionList().collectionContentFilters()->value(QStringLiteral("tags")).toList(),
              QVariantList{QStringLiteral("b")});

    // A third run has nothing to exchange.
    const qsizetype from = logSize();
    // Both sides now carry the same stamp and nothing is flagged, so the run may check the
    // preferences but must not post a document.
    synchronize(false, true);
    EXPECT_EQ(commandsSince(from).count(QStringLiteral("PostSetPreference")), 0);
    EXPECT_EQ(commandsSince(from).count(QStringLiteral("CheckPreferences")), 2);
}

TEST_F(PreferenceSyncTest, AFilterThisDeviceCannotReadTravelsOnUnchanged)
{
    // The predicate type in F9 is one this device does not know. A1 is added locally so that the
    // document has to be merged and sent again, which is where unknown content could get lost.
    service->setPreferenceDocumentFromAnotherDevice(
        username, filtersType,
        "<?xml version=\"1.0\"?><Data><Filters><Filter><DataChanged>3/4/2024 9:00:00 AM</DataChanged><UUID>F9</UUID>"
        "<Predicates><Predicate><Type>FutureThing</Type><Value>x</Value></Predicate></Predicates></Filter>"
        "</Filters></Data>");
    settings().defs().setValue(allFilters, QVariantList{filter(QStringLiteral("A1"), QStringLiteral("a"),
                                                               QStringLiteral("3/4/2024 9:00:00 AM"), true)});
    settings().saveUnuploadedPreferencesFlagWithType(filtersType, true);

    synchronize();
    EXPECT_EQ(uuidsOf(localFilters()), (QStringList{QStringLiteral("F9"), QStringLiteral("A1")}));
    EXPECT_EQ(serviceFilterUuids(), (QStringList{QStringLiteral("F9"), QStringLiteral("A1")}));
    // Looks at the raw document, because a matching uuid alone would not show that the unknown
    // predicate survived.
    EXPECT_TRUE(service->preferenceDocument(username, filtersType).contains("<Type>FutureThing</Type><Value>x</Value>"));
}

// A stamp without a document on the service used to merge against nothing and drop every
// filter that was not marked offline.
TEST_F(PreferenceSyncTest, ADocumentMissingOnTheServiceKeepsTheLocalFilters)
{
    // A1 carries no offline mark, so in a merge with an empty document it would look like a filter
    // deleted elsewhere.
    const QVariantList mine{filter(QStringLiteral("A1"), QStringLiteral("a"), QStringLiteral("3/4/2024 9:00:00 AM"))};
    settings().defs().setValue(allFilters, mine);
    settings().savePreferencesChangedTimestampWithType(filtersType, QStringLiteral("1/1/2024 1:00:00 AM"));

    synchronize(false, true);
    EXPECT_EQ(uuidsOf(localFilters()), QStringList{QStringLiteral("A1")});
    // Clearing the stamp is what stops the device from asking for the absent document again.
    EXPECT_TRUE(localStamp(filtersType).isEmpty());
    // The next run no longer loads it.
    const qsizetype heardBefore = heard().size();
    // The second run must add no notification to those already heard.
    synchronize(true, true);
    EXPECT_EQ(heard().size(), heardBefore);
    EXPECT_EQ(uuidsOf(localFilters()), QStringList{QStringLiteral("A1")});
}

TEST_F(PreferenceSyncTest, GroupsFromAnotherDeviceMergeAndHideTheActiveGrouping)
{
    // Both local groups share one fixed UTC date, so the comparison with the other device's
    // version depends neither on the clock nor on the time zone.
    const QDateTime old(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
    auto genres = std::make_shared<GroupConfiguration>(QStringLiteral("Genres"), old);
    auto mine = std::make_shared<GroupConfiguration>(QStringLiteral("Locations"), old);
    settings().setGroupsConfigurations({genres, mine});
    // Makes Genres the active grouping, which must go once the merge hides that group.
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentGroups(QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Genres")}}});
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(300));

    // One day newer than the local Genres, so the hidden version wins. Locations is missing from
    // the other device's document and must be kept.
    auto hidden = std::make_shared<GroupConfiguration>(QStringLiteral("Genres"), old.addDays(1));
    hidden->setIsHidden(true);
    service->setPreferenceDocumentFromAnotherDevice(
        username, groupsType, PreferencesContainer::generateGroupsXMLDataWithGroupsConfigurations({hidden}, {}));

    synchronize();
    const auto configurations = settings().groupsConfigurations();
    ASSERT_EQ(configurations.size(), 2);
    EXPECT_EQ(configurations.at(0)->serviceName(), QStringLiteral("Genres"));
    EXPECT_TRUE(configurations.at(0)->isHidden());
    EXPECT_EQ(configurations.at(1)->serviceName(), QStringLiteral("Locations"));
    EXPECT_EQ(localStamp(groupsType), service->account(username).preferences.value(groupsType).changed);
    // The grouping is taken back through the main queue, hence the wait of up to five seconds.
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(5), [] {
        return !VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups().has_value();
    }));
}

// An upload needs three things: a set flag, an idle manager and a synchronised device. Each of the
// first three cases lacks exactly one of them, and the last has them all.
TEST_F(PreferenceSyncTest, RequestMadeUploadSendsOnlyWhatWaitsOnASynchronisedDevice)
{
    const QVariantList mine{filter(QStringLiteral("A1"), QStringLiteral("a"), QStringLiteral("3/4/2024 9:00:00 AM"), true)};
    struct Case {
        const char *name;
        bool flag;
        bool busy;
        bool synchronised;
        int posts;
        int prompts;
    };
    const Case cases[] = {
        {"flag clear: nothing sent", false, false, true, 0, 0},
        {"busy: nothing at all", true, true, true, 0, 0},
        {"not synchronised: prompt, nothing sent", true, false, false, 0, 1},
        {"waiting: sent and stamped", true, false, true, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Filters, flag and stamp are set anew for each case, as a successful upload changes all
        // three.
        settings().defs().setValue(allFilters, mine);
        settings().saveUnuploadedPreferencesFlagWithType(filtersType, c.flag);
        if (c.synchronised)
            markSynchronized();
        else
            settings().setSynchronizedTimestamp(QStringLiteral("1/1/2000 1:00:00 AM"));
        manager().runValues().setIsSyncing(c.busy);
        syncPrompts = 0;
        const qsizetype from = logSize();
        manager().preferenceDocuments().uploadFiltersPreferencesIfUnuploadedWithSilent(false);
        // Reset directly after the call, so the busy state has to be judged inside the call
        // itself. It also lets waitForIdle find an idle manager.
        manager().runValues().setIsSyncing(false);
        waitForIdle();
        EXPECT_EQ(commandsSince(from).count(QStringLiteral("PostSetPreference")), c.posts);
        // Only the busy case leaves the log empty. The other cases contact the service even when
        // no document is sent.
        EXPECT_EQ(commandsSince(from).isEmpty(), c.busy);
        EXPECT_EQ(syncPrompts, c.prompts);
        // The flag survives only where it was set and nothing was posted: the busy and the
        // unsynchronised case keep it, so the change can still be sent later.
        EXPECT_EQ(unuploaded(filtersType), c.flag && c.posts == 0);
        // The offline mark goes away only with a post, so it also remains when the flag was clear.
        EXPECT_EQ(localFilters().value(0).toMap().contains(QStringLiteral("offline")), c.posts == 0);
        if (c.posts) {
            // The upload changes the service's stamp, and the device has to take it over, or its
            // own change would make it look out of date.
            EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
        }
        EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
    }
}

} // namespace
} // namespace filvano::test
