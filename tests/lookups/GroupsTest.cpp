/*
 * Checks the list of groups that the database delivers: its order, names, icons and visibility,
 * the number of titles in each group, and the query plans behind those numbers. The three flags of
 * getAllGroupsWithCount, in order, turn the counts on, leave out hidden groups and apply the
 * configured order. Settings reach the list through shared stores and not as arguments, so a test
 * has to write them before it asks for the list. The helpers build group configurations and look
 * up entries by their internal name.
 */
#include "LookupsFixture.h"

#include "database/GroupCounting.h"
#include "platform/foundation/SettingsStore.h"

#include <sqlite3.h>

namespace {

class GroupsTest : public LookupsFixture {
protected:
    // The change date is fixed, so a test can compare it exactly. A null customName leaves the
    // name unset, which is not the same as setting an empty one.
    static GroupConfigurationPtr configuration(const char *serviceName, bool hidden = false, const char *customName = nullptr)
    {
        auto config = std::make_shared<GroupConfiguration>(QString::fromLatin1(serviceName),
                                                           QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
        config->setIsHidden(hidden);
        if (customName)
            config->setCustomName(QString::fromLatin1(customName));
        return config;
    }
    // Returns an empty map for a name not in the list; the test for hidden groups uses this to
    // prove that a group is gone.
    static QVariantMap entryNamed(const QVariantList &groups, const char *name)
    {
        for (const QVariant &group : groups)
            if (group.toMap().value(QStringLiteral("name")).toString() == QLatin1String(name))
                return group.toMap();
        return {};
    }
    // A group missing from the list also reads as 0.
    static qint64 countOf(const QVariantList &groups, const char *name)
    {
        return entryNamed(groups, name).value(QStringLiteral("count")).toLongLong();
    }
};

TEST_F(GroupsTest, DefaultListFollowsTheStoredOrderWithNamesAndIcons)
{
    const QVariantList groups = db().groups().getAllGroupsWithCount(false, false, false);
    ASSERT_EQ(groups.size(), 18);
    EXPECT_EQ(values(groups, "name").first(), QStringLiteral("Owned"));
    const QVariantMap owned = groups.first().toMap();
    EXPECT_EQ(owned.value(QStringLiteral("icon_name")).toString(), QStringLiteral("owned"));
    EXPECT_EQ(owned.value(QStringLiteral("name_english")).toString(), QStringLiteral("Owned"));
    EXPECT_EQ(owned.value(QStringLiteral("count")).toLongLong(), 0);
    EXPECT_FALSE(owned.value(QStringLiteral("hidden")).toBool());
    // Without a configuration the key is absent altogether, not present with an empty value.
    EXPECT_FALSE(owned.contains(QStringLiteral("custom_name")));
    // A group without a configuration reports the current time as its change date. The five
    // seconds allow for the time between building the list and this check.
    EXPECT_LE(qAbs(owned.value(QStringLiteral("dataChanged")).toDateTime().secsTo(QDateTime::currentDateTimeUtc())), 5);
    const QVariantMap custom = entryNamed(groups, "Custom2");
    EXPECT_EQ(custom.value(QStringLiteral("icon_name")).toString(), QStringLiteral("folder"));
    EXPECT_EQ(custom.value(QStringLiteral("name_localized")).toString(), QStringLiteral("Custom 2"));

    EXPECT_EQ(values(db().groups().getOwnedRentedAndDigitalDBGroups(), "name"),
              QStringList({QStringLiteral("Owned"), QStringLiteral("Sale"), QStringLiteral("Trade"),
                           QStringLiteral("SaleOrTrade"), QStringLiteral("Rented"), QStringLiteral("Digital")}));
}

TEST_F(GroupsTest, ConfigurationsHideRenameAndOrderGroups)
{
    // The order of this list is the order expected further down. "Gone" matches no group, "Owned"
    // gets a name of its own and "WishList" is hidden.
    UserDefaultsManager::sharedManager().setGroupsConfigurations(
        {configuration("Rented"), configuration("Gone"), configuration("Owned", false, "Mine"), configuration("WishList", true)});

    const QVariantList all = db().groups().getAllGroupsWithCount(false, false, false);
    // With the second flag off a hidden group stays in the list and is only marked.
    const QVariantMap wish = entryNamed(all, "WishList");
    EXPECT_TRUE(wish.value(QStringLiteral("hidden")).toBool());
    EXPECT_EQ(wish.value(QStringLiteral("dataChanged")).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    const QVariantMap owned = entryNamed(all, "Owned");
    // The custom name replaces the displayed one, while the original stays available under its own
    // key. The internal name does not change, which is why the lookup by "Owned" still works.
    EXPECT_EQ(owned.value(QStringLiteral("name_localized")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(owned.value(QStringLiteral("custom_name")).toString(), QStringLiteral("Mine"));
    EXPECT_EQ(owned.value(QStringLiteral("original_name_localized")).toString(), QStringLiteral("Owned"));

    const QVariantList filtered = db().groups().getAllGroupsWithCount(false, true, false);
    // One of the configured groups is hidden, so exactly one entry is missing.
    EXPECT_EQ(filtered.size(), all.size() - 1);
    EXPECT_TRUE(entryNamed(filtered, "WishList").isEmpty());

    // The configured groups first in their order (a vanished group skipped), then the rest.
    const QStringList custom = values(db().groups().getAllGroupsWithCount(false, false, true), "name");
    // "Ordered" is the first group without a configuration and so follows the configured ones. The
    // equal sizes below show that sorting neither loses nor repeats a group.
    EXPECT_EQ(custom.mid(0, 4), QStringList({QStringLiteral("Rented"), QStringLiteral("Owned"), QStringLiteral("WishList"),
                                             QStringLiteral("Ordered")}));
    EXPECT_EQ(custom.size(), all.size());
}

TEST_F(GroupsTest, CountsFollowTheOnDiscAndBoxSetRules)
{
    // Owned is rowid 1, Ordered rowid 2. With "dTVSeriesOnDisc" and "dMoviesOnDisc" 0, a disc
    // carrying a series or a stored movie counts as that title, not as a disc.
    execAll({"insert into serie_items (id_on_server, _group_id) values ('s1', 2)",
             "insert into movie_items (id_on_server, _group_id) values ('m1', 1)",
             "insert into disc_items (id_on_server, _group_id, work_as_tvseries, serie_item_id_on_server, movie_item_id_on_server, is_box_set) values "
             "('d1', 1, 0, '', null, 0), ('d2', 1, 1, 's1', null, 0), ('d3', 1, 1, 's1', null, 0), "
             "('d4', 1, 0, '', 'm1', 0), ('box', 1, 0, '', null, 1)"});
    // For Owned, d1 counts as a disc, d2 and d3 together as the one series s1, and d4 as the movie
    // m1, which is not added again for its own record. The box set is left out while its container
    // is not displayed. That makes 1 + 1 + 1 = 3.
    QVariantList groups = db().groups().getAllGroupsWithCount(true, false, false);
    // d1, the movie m1, and the series s1 once (its record lies in Ordered).
    EXPECT_EQ(countOf(groups, "Owned"), 3);
    // The series is counted here through its own record, and in Owned through its discs.
    EXPECT_EQ(countOf(groups, "Ordered"), 1);
    EXPECT_EQ(countOf(groups, "Rented"), 0);

    // Now d1, d2, d3 and the box set count as discs, and d4 still counts as its movie because
    // "dMoviesOnDisc" stays 0: 4 + 1 = 5.
    UserDefaultsManager::sharedManager().setIsDisplayBoxSetContainer(true);
    platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), 1);
    groups = db().groups().getAllGroupsWithCount(true, false, false);
    // Box set shown, discs of series counted as discs, no series carried over.
    EXPECT_EQ(countOf(groups, "Owned"), 5);
    EXPECT_EQ(countOf(groups, "Ordered"), 1);
    // Without counts every count is 0.
    EXPECT_EQ(countOf(db().groups().getAllGroupsWithCount(false, false, false), "Owned"), 0);
}

// The group list runs these for every group: each must find its rows through an index.
TEST_F(GroupsTest, CountStatementsUseIndexes)
{
    // The two settings take opposite values in each pass, so each is tried both on and off, and
    // the statements are fetched again after the change.
    for (int series : {0, 1}) {
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), series);
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), 1 - series);
        for (const QString &sql : GroupCounting::statements()) {
            SCOPED_TRACE(qPrintable(sql));
            QStringList plan;
            // A failed ASSERT in this lambda leaves only the lambda. The plan then stays empty,
            // and the check after the call ends the test.
            db().executeSQLQuery([&] {
                sqlite3_stmt *statement = nullptr;
                const QByteArray text = (QStringLiteral("EXPLAIN QUERY PLAN ") + sql).toUtf8();
                ASSERT_EQ(sqlite3_prepare_v2(db().sqliteDatabase(), text.constData(), -1, &statement, nullptr), SQLITE_OK);
                sqlite3_bind_int64(statement, 1, 1);
                // Column 3 of a query plan row holds the readable description of the step.
                while (sqlite3_step(statement) == SQLITE_ROW)
                    plan << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
                sqlite3_finalize(statement);
            });
            ASSERT_FALSE(plan.isEmpty());
            // A step such as "SCAN t" reads the whole table and fails; "SEARCH t USING INDEX i"
            // and "SCAN t USING COVERING INDEX i" pass.
            for (const QString &step : plan)
                EXPECT_FALSE(step.startsWith(QLatin1String("SCAN")) && !step.contains(QLatin1String("INDEX")))
                    << qPrintable(plan.join(u'\n'));
        }
    }
}

} // namespace
