/*
 * Checks how a series compares its stored episodes with the service's list and marks the
 * differences. SetUp() stores the series, a test changes the service's copy, loadFromDatabase()
 * brings in the known state, and synchronize() leaves marks in each episode's userInfo(). The
 * marks are only a plan held in memory: rows change when the series is saved afterwards.
 */
#include "RecordOpsFixture.h"

#include "model/EpisodeItem.h"
#include "model/SerieItem.h"

namespace filvano::test {
namespace {

using Node = FakeTitleService::Node;

// Turns the marks into lists that can be compared, keyed by service id. Marks are collected in the
// fixed order of the inner loop, so expected lists must use it too: upd-personal before isDirty,
// for example. An episode with no mark set still gets an entry, with an empty list.
QMap<QString, QStringList> marksById(const CollectionItemList &episodes)
{
    QMap<QString, QStringList> marks;
    for (const CollectionItemPtr &episode : episodes) {
        QStringList set;
        for (const char *mark : {"add", "upd-data", "upd-personal", "remove", "isDirty"})
            if (episode->userInfo().value(QLatin1String(mark)).toBool())
                set.append(QLatin1String(mark));
        marks.insert(episode->serviceId(), set);
    }
    return marks;
}

class EpisodeSyncTest : public RecordOpsTest {
protected:
    void SetUp() override
    {
        RecordOpsTest::SetUp();
        serie = SerieItem::serieWithServiceId(QStringLiteral("S6001"));
        // A fatal failure in SetUp() keeps the test body from running, so no test works on a
        // series that was not stored.
        ASSERT_TRUE(offMain([&] { return serie->addToCollection(); }).ok());
    }

    // Asks for the episode list only, not for the series' own data, and does not save the result.
    platform::Status synchronize()
    {
        return offMain([&] { return serie->loadDataFromServer({{RecordService::loadEpisodesKey, true}}); });
    }

    std::shared_ptr<SerieItem> serie;
};

TEST_F(EpisodeSyncTest, AnUnchangedListMarksNothing)
{
    ASSERT_TRUE(serie->loadFromDatabase().ok());
    const qsizetype from = logSize();
    ASSERT_TRUE(synchronize().ok());
    // With nothing changed, the list request is enough and no single episode is loaded.
    EXPECT_EQ(commandsSince(from), QStringList({"GetUserTVSeriesEpisodesWithTitles"}));
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("GetUserTVSeriesEpisodesWithTitles")).query.value("user"), username);
    for (const auto &[id, marks] : marksById(recordList(serie->value(QStringLiteral("episode_items")))).asKeyValueRange())
        EXPECT_TRUE(marks.isEmpty()) << id.toStdString();
}

TEST_F(EpisodeSyncTest, AChangedListMarksAndStoresExactlyTheAddedRemovedAndChangedEpisodes)
{
    // E1 was loaded in full before; E3 is known from the list only.
    auto e1 = EpisodeItem::episodeWithServiceId(QStringLiteral("E1"));
    ASSERT_TRUE(e1->loadFromDatabase().ok());
    ASSERT_TRUE(offMain([&] { return e1->loadDataFromServer({{RecordService::loadDataKey, true}}); }).ok());
    // Saved so that the series, when it is loaded from the database below, sees E1 as an episode
    // with full data.
    ASSERT_TRUE(e1->saveToDatabase().ok());

    // Meanwhile on the service: E1 owned from another device, E2 gone, E3 renamed, E4 new.
    ASSERT_TRUE(APIRequest::synchronousRequestWithCmd(QStringLiteral("AddTVEpisodeToUserCollection"),
                                                      {{QStringLiteral("episodeid"), QStringLiteral("E1")}}, true)
                    .ok());
    // Edits the service's copy only; the catalogue still holds the old list, and the difference
    // between them is what the synchronisation has to find.
    service->changeTitle(QStringLiteral("S6001"), [](Node &serie) {
        for (Node &child : serie.children) {
            if (child.name != QLatin1String("Episodes"))
                continue;
            child.children.removeIf([](const Node &e) { return e.attribute(QStringLiteral("Id")) == QLatin1String("E2"); });
            for (Node &e : child.children)
                if (e.attribute(QStringLiteral("Id")) == QLatin1String("E3")) {
                    e.setAttribute(QStringLiteral("Name"), QStringLiteral("The Storm"));
                    // The newer stamp belongs to the rename: with profile update on, title data
                    // stamps are compared.
                    e.setAttribute(QStringLiteral("GlobalDataChanged"), QStringLiteral("6/7/2023 9:00:00 AM"));
                }
            child.children.append(Node{QStringLiteral("Episode"),
                                       {{QStringLiteral("Id"), QStringLiteral("E4")},
                                        {QStringLiteral("SeasonNumber"), QStringLiteral("2")},
                                        {QStringLiteral("EpisodeNumber"), QStringLiteral("1")},
                                        {QStringLiteral("Name"), QStringLiteral("Return")},
                                        {QStringLiteral("GlobalDataChanged"), QStringLiteral("6/7/2023 9:00:00 AM")}},
                                       {},
                                       {}});
        }
    });
    // Title data stamps count only with profile update on.
    settings().defs().setValue(QStringLiteral("SyncUpdateProfiles"), true);

    // Read again after the preparation, so the comparison starts from the rows as they are now,
    // including the full E1.
    ASSERT_TRUE(serie->loadFromDatabase().ok());
    const qsizetype from = logSize();
    const auto synced = synchronize();
    ASSERT_TRUE(synced.ok()) << synced.error().toString().toStdString();

    const QMap<QString, QStringList> marks = marksById(recordList(serie->value(QStringLiteral("episode_items"))));
    // Only ownership of E1 changed, so it is marked for personal data and not for title data.
    EXPECT_EQ(marks.value("E1"), QStringList({"upd-personal", "isDirty"}));
    EXPECT_EQ(marks.value("E2"), QStringList({"remove", "isDirty"}));
    // E3 has no update mark although its name changed: it was known from the list only, and the
    // list already brings the new name. It just needs saving.
    EXPECT_EQ(marks.value("E3"), QStringList({"isDirty"}));
    EXPECT_EQ(marks.value("E4"), QStringList({"add", "isDirty"}));
    EXPECT_EQ(marks.value("E5"), QStringList());
    // Only the episode loaded in full before is asked for again.
    EXPECT_EQ(commandsSince(from),
              QStringList({"GetUserTVSeriesEpisodesWithTitles", "LoadEpisodeWithPersonalDataAndImage"}));

    // Carries out the marks: E2's row is deleted, E4's is inserted, E1 and E3 are updated.
    ASSERT_TRUE(serie->saveToDatabase().ok());
    EXPECT_EQ(count("select count(*) from episode_items where id_on_server = 'E2'"), 0);
    EXPECT_EQ(scalar("select title from episode_items where id_on_server = 'E3'"), QVariant(QStringLiteral("The Storm")));
    EXPECT_EQ(scalar("select title from episode_items where id_on_server = 'E4'"), QVariant(QStringLiteral("Return")));
    EXPECT_EQ(scalar("select _is_in_collection from episode_items where id_on_server = 'E1'"), QVariant(qint64(1)));
    // Four remain linked to the series: E1, E3, E4 and E5. The join also proves that the new E4
    // was attached to its series.
    EXPECT_EQ(count("select count(*) from episode_items e join serie_items s on e.serie_item_id = s.rowid "
                    "where s.id_on_server = 'S6001'"),
              4);
}

TEST_F(EpisodeSyncTest, TitleStampsAreNotComparedWithoutProfileUpdate)
{
    // Only the stamp moves and the name stays. SyncUpdateProfiles is not switched on here, so the
    // newer stamp alone must not mark E3.
    service->changeTitle(QStringLiteral("E3"), [](Node &e) {
        e.setAttribute(QStringLiteral("GlobalDataChanged"), QStringLiteral("6/7/2023 9:00:00 AM"));
    });
    ASSERT_TRUE(serie->loadFromDatabase().ok());
    ASSERT_TRUE(synchronize().ok());
    EXPECT_TRUE(marksById(recordList(serie->value(QStringLiteral("episode_items")))).value("E3").isEmpty());
}

} // namespace
} // namespace filvano::test
