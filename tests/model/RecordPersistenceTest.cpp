/*
 * Saves records to the catalogue, loads them back and checks both the records and the tables
 * behind them. A save writes the main row together with its child rows and links, and a failure in
 * the middle must undo the whole. Records are matched to stored rows by service id, so a second
 * object with the same id loads or updates the same row. Further tests cover faults, which shrink
 * a record to a few fields, the flags of box sets and the reuse of prepared statements. Most of
 * them start from richDisc, whose list sizes the expected row counts depend on.
 */
#include "support/CatalogueTestFixture.h"

#include "database/RecordPersistence.h"
#include "generator/CatalogueGenerator.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <algorithm>

namespace {

// Builds one entry of a persons list. The type keeps apart rows that share a name, as with Michael
// Mann, who appears in richDisc once as type 2 and once as type 3.
QVariantMap person(const QString &name, qint64 type, const QString &role = {})
{
    return {{"name", name}, {"type", type}, {"role", role}};
}

// Builds an unsaved disc with values in the main row and in many child lists. Later counts rely on
// its five persons, three genres and two watched events, so changing those lists means changing
// the expectations too.
std::shared_ptr<DiscItem> richDisc(const QString &id)
{
    auto disc = DiscItem::discTitleWithServiceId(id);
    // Starts from the record's present data because setData below replaces the whole map; the
    // service id would otherwise be lost.
    QVariantMap d = disc->data();
    d.insert({{"title", "Heat"}, {"original_title", "Heat (1995)"}, {"description", "L.A. crime saga"},
              {"production_year", qint64(1995)}, {"running_time", qint64(170)}, {"rating", 8.3},
              {"country_name", "United States"}, {"disc_item_type_name", "Blu-ray"}, {"media_type", "Movie"},
              {"group_name", "Owned"}, {"group_name_internal", "Owned"}, {"barcode", "0024543"},
              {"is3D", qint64(1)}, {"release_date", qint64(1000000000)}, {"_collection_num", qint64(12)},
              {"_notes", "top shelf"}, {"_purchase_price", 19.99}, {"is_box_set_on_server", qint64(1)},
              {"serie_item_id_on_server", "S1"}, {"movie_item_id_on_server", "M1"},
              {"_dune_paths", "Main##smb##//nas/heat"}});
    d.insert("genres", QVariantList{QVariantMap{{"name", "Action"}}, QVariantMap{{"name", "Crime"}},
                                    QVariantMap{{"name", "Drama"}}});
    d.insert("persons", QVariantList{person("Al Pacino", 1, "Hanna"), person("Robert De Niro", 1, "McCauley"),
                                     person("Val Kilmer", 1, "Shiherlis"), person("Michael Mann", 2),
                                     person("Michael Mann", 3)});
    d.insert("watched_events", QVariantList{
                                   QVariantMap{{"date", qint64(1600000000)}, {"name", "Ann"}, {"how", "TV"},
                                               {"notes", "first"}, {"before", qint64(0)}},
                                   QVariantMap{{"date", qint64(1700000000)}, {"name", "Bob"}, {"how", "Beamer"},
                                               {"notes", "again"}, {"before", qint64(1)}}});
    d.insert("disc_item_types", QVariantList{QVariantMap{{"name", "Blu-ray"}}});
    d.insert("region_codes", QVariantList{QVariantMap{{"name", "Region A"}, {"name_internal", "A"}}});
    d.insert("audiotracks", QVariantList{QVariantMap{{"name", "English"}, {"type", "DTS"}, {"channels", "5.1"}}});
    d.insert("discs", QVariantList{QVariantMap{{"name", "Feature"}, {"double_sided", qint64(0)},
                                               {"disc_id_side_a", "ABC"}, {"bonus_disc", qint64(0)},
                                               {"digital_copy", qint64(0)}}});
    d.insert("categories", QVariantList{QVariantMap{{"name", "Classics"}}});
    disc->setData(d);
    return disc;
}

// Every key of `expected` holds the same value in `actual`.
void expectContains(const QVariantMap &actual, const QVariantMap &expected)
{
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Needed besides the comparison, since value() returns an invalid QVariant for a missing
        // key and that would equal an invalid expected value.
        EXPECT_TRUE(actual.contains(it.key()));
        EXPECT_EQ(actual.value(it.key()), it.value())
            << actual.value(it.key()).toString().toStdString() << " vs " << it.value().toString().toStdString();
    }
}

} // namespace

class RecordPersistenceTest : public CatalogueTestFixture {};

TEST_F(RecordPersistenceTest, DiscWithChildrenAndConnectedTitlesRoundTrips)
{
    auto serie = SerieItem::serieWithServiceId("S1");
    serie->setData({{"id_on_server", "S1"}, {"title", "Heat: The Series"}, {"country_country_name", "Germany"},
                    {"group_name_internal", "Owned"}, {"group_name", "Owned"}});
    auto movie = MovieItem::movieItemWithServiceId("M1");
    movie->setData({{"id_on_server", "M1"}, {"title", "Heat"}, {"_type", "Blu-ray"},
                    {"remotes", QVariantList{QVariantMap{{"id", "tt0113277"}, {"name", "imdb"}}}}});
    auto child = DiscItem::discTitleWithServiceId("D1-bonus");
    child->setData({{"id_on_server", "D1-bonus"}, {"title", "Heat Bonus"}, {"parent_id_on_server", "D1"},
                    {"group_name_internal", "Owned"}, {"group_name", "Owned"}});
    auto disc = richDisc("D1");

    // The disc goes last, after the series and movie it refers to by id and the child that names
    // it as parent.
    for (const CollectionItemPtr &item : CollectionItemList{serie, movie, child, disc}) {
        SCOPED_TRACE(item->serviceId().toStdString());
        ASSERT_TRUE(item->saveToDatabase().ok());
        EXPECT_GT(item->rowId(), 0);
    }
    // Taken after the save, because saving adds to the data: richDisc sets no completeness, yet
    // the key is there now.
    const QVariantMap saved = disc->data();
    EXPECT_TRUE(saved.contains("completeness"));

    // A hard fault leaves only the service id, so whatever the disc holds after the next load must
    // have come from the database.
    disc->turnIntoFaultHard(true);
    EXPECT_EQ(disc->data(), (QVariantMap{{"id_on_server", "D1"}}));

    // Two ways back are compared: a new object that knows only the id, and the old object emptied
    // by the fault.
    auto reloaded = DiscItem::discTitleWithServiceId("D1");
    ASSERT_TRUE(reloaded->loadFromDatabase().ok());
    ASSERT_TRUE(disc->loadFromDatabase().ok());
    expectContains(reloaded->data(), saved);
    expectContains(disc->data(), saved);

    // Values the load computes from child and lookup rows.
    EXPECT_EQ(reloaded->value("conc_genres").toString(), QString("Action{[<sep>]}Crime{[<sep>]}Drama"));
    EXPECT_EQ(reloaded->value("conc_watched_dates").toString(), QString("1600000000,1700000000"));
    EXPECT_EQ(reloaded->value("conc_connected_items_groups").toString(), QString("Owned"));
    EXPECT_EQ(reloaded->dunePaths().size(), 1);

    // The child was saved as a title of its own; the disc finds it through the child's
    // parent_id_on_server.
    const CollectionItemList children = recordList(reloaded->value("child_disc_items"));
    ASSERT_EQ(children.size(), 1);
    EXPECT_EQ(children[0]->serviceId(), QString("D1-bonus"));
    EXPECT_EQ(children[0]->groupNameInternal(), QString("Owned"));
    EXPECT_TRUE(children[0]->isInDatabase());

    // The series is stored this time, so the connected record is no cloud title. It still has to
    // be loaded before its own title and country can be read.
    auto connectedSerie = reloaded->connectedTvSerie();
    ASSERT_TRUE(connectedSerie);
    EXPECT_FALSE(connectedSerie->isCloud());
    ASSERT_TRUE(connectedSerie->loadFromDatabase().ok());
    EXPECT_EQ(connectedSerie->mainTitle(), QString("Heat: The Series"));
    EXPECT_EQ(connectedSerie->settingsCountryName(), QString("Germany"));
    EXPECT_EQ(recordList(connectedSerie->value("connected_disc_items")).size(), 1);

    auto connectedMovie = reloaded->connectedMovieItem();
    ASSERT_TRUE(connectedMovie);
    ASSERT_TRUE(connectedMovie->loadFromDatabase().ok());
    EXPECT_EQ(connectedMovie->type(), QString("Blu-ray"));
    EXPECT_EQ(movie->value("remotes"), connectedMovie->value("remotes"));
    const CollectionItemList discsOfMovie = recordList(connectedMovie->value("connected_disc_items"));
    ASSERT_EQ(discsOfMovie.size(), 1);
    EXPECT_EQ(discsOfMovie[0]->serviceId(), QString("D1"));
    // In this test only the movie was given an imdb id, as an entry of its remotes list and not as
    // an imdb_id column.
    EXPECT_TRUE(connectedMovie->isThereItemsWithSameImdbExcludeMediaType({}));
}

TEST_F(RecordPersistenceTest, FailingChildInsertLeavesNoTrace)
{
    // A trigger refuses one person row: the third child row of the save fails.
    ASSERT_TRUE(exec("CREATE TRIGGER refuse_person BEFORE INSERT ON persons WHEN NEW.name = 'Boom' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                    .ok());
    auto disc = richDisc("D2");
    disc->setDataValue(QVariantList{person("A", 1), person("B", 1), person("Boom", 1)}, "persons");
    const platform::Status status = disc->saveToDatabase();
    ASSERT_FALSE(status.ok());
    EXPECT_TRUE(status.error().is("DB", -1));
    EXPECT_TRUE(status.error().localizedDescription().startsWith("sqlite: "));
    // Persons A and B and the genre links are gone along with the disc's row, so the whole save
    // was undone and not just the refused statement.
    EXPECT_EQ(count("select count(*) from disc_items"), 0);
    EXPECT_EQ(count("select count(*) from persons"), 0);
    EXPECT_EQ(count("select count(*) from items_genres"), 0);
    EXPECT_FALSE(db().hasActiveTransaction());

    // An update of a stored title rolls back the main row as well.
    auto stored = richDisc("D3");
    // This save passes in spite of the trigger, because no person in richDisc is called Boom.
    ASSERT_TRUE(stored->saveToDatabase().ok());
    stored->setDataValue("Changed", "title");
    stored->setDataValue(QVariantList{person("A", 1), person("B", 1), person("Boom", 1)}, "persons");
    ASSERT_FALSE(stored->saveToDatabase().ok());
    EXPECT_EQ(scalar("select title from disc_items where id_on_server = 'D3'").toString(), QString("Heat"));
    // These are the five persons of the first save. Rewriting the children replaces the old rows,
    // so they survive only because the failed update was rolled back.
    EXPECT_EQ(count("select count(*) from persons"), 5);
}

TEST_F(RecordPersistenceTest, SaveUpdatesStoredRowAndRewritesChildren)
{
    auto first = richDisc("D4");
    ASSERT_TRUE(first->saveToDatabase().ok());
    // The sort column holds each person's position in the list, counted from 0.
    EXPECT_EQ(scalar("select group_concat(sort, ',') from persons order by rowid").toString(), QString("0,1,2,3,4"));

    // A new record without rowid but with a stored service id updates the same row.
    auto second = DiscItem::discTitleWithServiceId("D4");
    // The second record knows only its id, title and an empty persons list. Saving it overwrites
    // the stored disc in full, so fields and children that it lacks are not kept from the first
    // save.
    second->setDataValue("Heat (Director's Cut)", "title");
    second->setDataValue(QVariantList{}, "persons");
    ASSERT_TRUE(second->saveToDatabase().ok());
    EXPECT_EQ(second->rowId(), first->rowId());
    EXPECT_EQ(count("select count(*) from disc_items"), 1);
    EXPECT_EQ(count("select count(*) from persons"), 0);
    // An empty genres list binds one empty text and links nothing.
    EXPECT_EQ(count("select count(*) from items_genres"), 0);
    // Absent Boolean fields are stored as 0, never as null.
    EXPECT_EQ(count("select count(*) from disc_items where is_box_set is null or is3D is null"), 0);
    // The first save stored 1 here; the second record has no such key, and the absent value wrote
    // 0 over it.
    EXPECT_EQ(count("select is3D from disc_items"), 0);
}

TEST_F(RecordPersistenceTest, SerieSavesOnlyDirtyEpisodes)
{
    auto serie = SerieItem::serieWithServiceId("S2");
    // Gives each episode one guest, so a count of persons rows tells how many episodes were stored
    // with their children. The dirty mark lives in the user info and not in the data.
    auto makeEpisode = [](const QString &id, qint64 season, qint64 number, bool dirty) {
        auto episode = EpisodeItem::episodeWithServiceId(id);
        episode->setDataValue(season, "season_number");
        episode->setDataValue(number, "episode_number");
        episode->setDataValue(QVariantList{person("Guest " + id, 1)}, "persons");
        if (dirty)
            episode->setUserInfoValue(true, "isDirty");
        return episode;
    };
    auto e1 = makeEpisode("E1", 1, 1, true);
    auto e2 = makeEpisode("E2", 1, 2, false);
    serie->setDataValue(recordListValue({e1, e2}), "episode_items");
    ASSERT_TRUE(serie->saveToDatabase().ok());
    // Only E1 was dirty; E2 is in the list but gets no row.
    EXPECT_EQ(count("select count(*) from episode_items"), 1);
    // The episode's row refers to the series by rowid, which the series receives in this same
    // save.
    EXPECT_EQ(scalar("select serie_item_id from episode_items where id_on_server = 'E1'").toLongLong(), serie->rowId());

    // A dirty episode marked "remove" goes with its own template; the others stay untouched.
    e1->setUserInfoValue(true, "remove");
    e2->setUserInfoValue(true, "isDirty");
    ASSERT_TRUE(serie->saveToDatabase().ok());
    EXPECT_EQ(scalar("select group_concat(id_on_server) from episode_items").toString(), QString("E2"));
    EXPECT_EQ(count("select count(*) from persons where episode_item_id is not null"), 1);

    auto reloaded = SerieItem::serieWithServiceId("S2");
    ASSERT_TRUE(reloaded->loadFromDatabase().ok());
    const CollectionItemList episodes = recordList(reloaded->value("episode_items"));
    ASSERT_EQ(episodes.size(), 1);
    auto episode = std::dynamic_pointer_cast<EpisodeItem>(episodes[0]);
    ASSERT_TRUE(episode);
    // A loaded episode points back to the very series object that loaded it, not to another record
    // with the same id.
    EXPECT_EQ(episode->serieItem(), reloaded);
    EXPECT_EQ(episode->personsInfo().size(), 1);

    // Removing the series removes its episodes, dirty or not.
    ASSERT_TRUE(reloaded->removeFromDatabase().ok());
    // Counts can't be negative, so a sum of 0 means that each of the tables is empty.
    EXPECT_EQ(count("select count(*) from episode_items") + count("select count(*) from serie_items")
                  + count("select count(*) from persons"),
              0);
    // A removed record gives up its rowid and answers -1, as it is no longer stored.
    EXPECT_EQ(reloaded->rowId(), -1);
}

TEST_F(RecordPersistenceTest, RemoveAndFaults)
{
    // Removing or loading a title that was never stored succeeds and leaves its data as it was, so
    // the status of these calls doesn't tell whether a row exists.
    auto absent = MovieItem::movieItemWithServiceId("M9");
    EXPECT_TRUE(absent->removeFromDatabase().ok());
    EXPECT_TRUE(absent->loadFromDatabase().ok());
    EXPECT_EQ(absent->data(), (QVariantMap{{"id_on_server", "M9"}}));
    // Only the stored-only load tells a missing row apart.
    EXPECT_EQ(RecordPersistence::loadStored(*absent).error().code(), RecordPersistence::notStoredCode);
    EXPECT_EQ(absent->data(), (QVariantMap{{"id_on_server", "M9"}}));
    absent->turnIntoFaultHard(true); // not stored: nothing happens
    EXPECT_EQ(absent->data(), (QVariantMap{{"id_on_server", "M9"}}));

    auto disc = richDisc("D5");
    disc->setDataValue("not a fault field", "edition");
    ASSERT_TRUE(disc->saveToDatabase().ok());
    // Together with edition this shows both reasons for a key to be missing from the fault:
    // edition has a value but isn't among the kept fields, while imdb_id is kept only when it has
    // one.
    disc->setDataValue({}, "imdb_id");
    // The soft form keeps more than the hard one: a set of listed fields and the rowid stay in the
    // data.
    disc->turnIntoFaultHard(false);
    const QVariantMap fault = disc->data();
    EXPECT_EQ(fault.value("title").toString(), QString("Heat"));
    EXPECT_TRUE(fault.contains("rowid"));
    EXPECT_FALSE(fault.contains("edition"));
    EXPECT_FALSE(fault.contains("imdb_id")); // listed, but absent: not carried as a key

    // Works on the record in its reduced state; the child rows are found in the database and not
    // through the lists that the fault dropped.
    ASSERT_TRUE(disc->removeFromDatabase().ok());
    EXPECT_FALSE(disc->isInDatabase());
    EXPECT_EQ(count("select count(*) from persons") + count("select count(*) from watched_events")
                  + count("select count(*) from disc_item_disc_item_types"),
              0);
}

TEST_F(RecordPersistenceTest, WatchedEventsAndLookups)
{
    auto disc = richDisc("D6");
    // The disc already holds two events in its data, but this call reads the stored rows, and
    // before the first save there are none.
    EXPECT_TRUE(disc->loadWatchedEvents().isEmpty());
    ASSERT_TRUE(disc->saveToDatabase().ok());
    const QVariantList events = disc->loadWatchedEvents();
    ASSERT_EQ(events.size(), 2);
    // The events come back in the order of the list, and without the "before" entry they were
    // saved with.
    EXPECT_EQ(events[0].toMap(), (QVariantMap{{"date", qint64(1600000000)}, {"name", "Ann"}, {"how", "TV"},
                                              {"notes", "first"}}));

    disc->setDataValue("tt01", "imdb_id");
    ASSERT_TRUE(disc->saveToDatabase().ok());
    // This disc is never saved. Its imdb id is looked up among the stored rows, where only D6
    // carries tt01.
    auto other = DiscItem::discTitleWithServiceId("D7");
    other->setDataValue("tt01", "imdb_id");
    EXPECT_TRUE(other->isThereNonTVSeriesItemsWithSameImdb());
    // Whether the stored match counts also depends on the asking record: as a TV series it gets
    // false, though the id is still the same.
    other->setDataValue("TV Serie", "media_type");
    EXPECT_FALSE(other->isThereNonTVSeriesItemsWithSameImdb());
    other->setDataValue("tt02", "imdb_id");
    EXPECT_FALSE(other->isThereItemsWithSameImdbExcludeMediaType({}));
    EXPECT_FALSE(EpisodeItem::episodeWithServiceId("E1")->isThereItemsWithSameImdbExcludeMediaType({}));
}

TEST_F(RecordPersistenceTest, BoxSetFlagsFollowStoredChildren)
{
    auto boxSet = DiscItem::discTitleWithServiceId("B1");
    boxSet->setData({{"id_on_server", "B1"}, {"is_box_set_on_server", qint64(1)}, {"group_name_internal", "Owned"}});
    ASSERT_TRUE(boxSet->saveToDatabase().ok());
    // The server calls this title a box set, but no child is stored yet, so the flag in its row is
    // set to 0.
    ASSERT_TRUE(boxSet->updateIsBoxSetValueIfNeeded().ok());
    EXPECT_EQ(count("select is_box_set from disc_items where id_on_server = 'B1'"), 0);

    // C1 shares the group of the box set and C2 doesn't, which decides the last check of this
    // test.
    for (const auto &[id, group] : {std::pair{"C1", "Owned"}, std::pair{"C2", "Rented"}}) {
        auto child = DiscItem::discTitleWithServiceId(id);
        child->setData({{"id_on_server", id}, {"parent_id_on_server", "B1"}, {"group_name_internal", group}});
        ASSERT_TRUE(child->saveToDatabase().ok());
        // Read with the next line, this says that a child of a box set can be added but not
        // removed.
        EXPECT_FALSE(child->isAddable() && child->isRemovable());
        EXPECT_TRUE(child->isAddable());
        // A child updates its stored box set, not itself.
        ASSERT_TRUE(child->updateIsBoxSetValueIfNeeded().ok());
    }
    // The flag was changed through the children; the boxSet object itself was not saved again.
    EXPECT_EQ(count("select is_box_set from disc_items where id_on_server = 'B1'"), 1);

    // Loaded again because the object dates from before its children were stored. Afterwards only
    // C1 is marked as having its parent in the collection, since C2 is in the group "Rented".
    ASSERT_TRUE(boxSet->loadFromDatabase().ok());
    ASSERT_TRUE(boxSet->updateIsBoxSetParentInCollectionIfNeeded().ok());
    EXPECT_EQ(scalar("select group_concat(id_on_server) from disc_items where is_box_set_parent_in_collection = 1")
                  .toString(),
              QString("C1"));
}

// The rowid used to be spelled into the special queries, so every save prepared and kept new
// statements and each block grew slower.
TEST_F(RecordPersistenceTest, SavesReuseTheirPreparedStatements)
{
    // Counts the statements that SQLite currently keeps prepared on this connection by stepping
    // through its list. The walk runs inside executeSQLQuery so that it has the connection to
    // itself, and the result comes out through the captured counter.
    auto preparedOnConnection = [&] {
        int prepared = 0;
        (void)db().executeSQLQuery([&] {
            for (sqlite3_stmt *s = sqlite3_next_stmt(db().sqliteDatabase(), nullptr); s;
                 s = sqlite3_next_stmt(db().sqliteDatabase(), s))
                ++prepared;
        });
        return prepared;
    };
    ASSERT_TRUE(richDisc("W0")->saveToDatabase().ok());
    ASSERT_TRUE(richDisc("W1")->saveToDatabase().ok());
    // The baseline is taken after two saves: the first met empty tables, the second met names such
    // as the genres already stored, so the statements for both cases are prepared by now.
    const int afterTwo = preparedOnConnection();
    for (int i = 2; i < 30; ++i)
        ASSERT_TRUE(richDisc(QString("W%1").arg(i))->saveToDatabase().ok());
    // Another 28 saves must not leave a single statement more. The 90 genre links below show that
    // those saves did write their rows.
    EXPECT_EQ(preparedOnConnection(), afterTwo);
    EXPECT_EQ(count("select count() from items_genres"), 30 * 3);
}

// Records saved one after another in a transaction reuse each step's statement for every row:
// each title must load with its own values and child rows, in their order, none of another's.
TEST_F(RecordPersistenceTest, TitlesSavedInBatchesLoadAsTheyWereSaved)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(12, 5));
    EXPECT_EQ(count("select count(*) from disc_items"), 12);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // The expected values are generated a second time from the index instead of being kept
        // from the save, so generatedDisc must give the same title for the same number.
        const QVariantMap saved = catalogue_generator::generatedDisc(i)->data();
        auto loaded = DiscItem::discTitleWithServiceId(saved.value("id_on_server").toString());
        ASSERT_TRUE(loaded->loadFromDatabase().ok());
        const QVariantMap data = loaded->data();
        for (const char *key : {"title", "description", "production_year", "running_time", "rating", "barcode",
                                "_collection_num", "_notes", "_purchase_price", "disc_item_type_name", "group_name"}) {
            // A second trace inside the first, so a failure names both the title's index and the
            // column.
            SCOPED_TRACE(key);
            EXPECT_EQ(data.value(key), saved.value(key));
        }
        for (const char *list : {"persons", "watched_events", "audiotracks", "subtitles"}) {
            SCOPED_TRACE(list);
            const QVariantList expected = saved.value(list).toList();
            const QVariantList stored = data.value(list).toList();
            // Stops the test on a differing size, because the loop below reads the stored list at
            // the expected list's positions.
            ASSERT_EQ(stored.size(), expected.size());
            for (qsizetype row = 0; row < expected.size(); ++row)
                expectContains(stored.at(row).toMap(), expected.at(row).toMap());
        }
        // The joined genres come back sorted by name and not in the order they were saved, so the
        // expected names are sorted before the comparison.
        QStringList genres;
        for (const QVariant &genre : saved.value("genres").toList())
            genres << genre.toMap().value("name").toString();
        std::sort(genres.begin(), genres.end());
        EXPECT_EQ(data.value("conc_genres").toString().split("{[<sep>]}"), genres);
    }
}
