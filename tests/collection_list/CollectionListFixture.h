/*
 * Gives each test of the collection list the same small catalogue, known settings and a way to
 * wait for a rebuild. SetUp prepares the base fixture, the locale and the settings before it
 * inserts the titles, and TearDown lets the main queue run out before the base fixture is taken
 * down. A test then changes rows or settings, calls rebuild() and reads the returned list through
 * ids() or idSet(). The list is published on the main thread, so nothing a test changes shows
 * until that queue has been drained.
 */
#pragma once

#include "database/CatalogueFixture.h"
#include "database/CollectionList.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"
#include "support/Waits.h"

#include <QSet>
#include <QStringList>
#include <memory>

// A catalogue of five titles written with plain SQL, so every filter and sort has a title that
// holds the value and one that lacks it:
//   D1 "Alien"   disc, Blu-ray, fully filled in, favourite, watched by Ann, parental level 6
//   D2 "brazil"  disc, DVD, almost empty (lower-case title; no group, genre or rating)
//   S1 "Lost"    series, watched episode, parental level 4
//   M1 "Memento" movie, lent to Carl, budget and revenue, parental level 5
//   M2 "Zodiac"  movie held only through a disc title
class CollectionListFixture : public CatalogueFixture {
protected:
    void SetUp() override
    {
        // Must come first: populate() runs its SQL through exec() and looks up countries, groups,
        // genres and disc types by name, so the database and those tables have to be there
        // already.
        CatalogueFixture::SetUp();
        // A manager left from an earlier test is dropped before this test reads or sets a sort
        // type or direction through it.
        UserDefaultsManager::resetSharedManager();
        // Titles sort in the order of a real locale, not the C locale's code points.
        platform::Collation::setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        // Neither on-disc rule applies unless a test asks for it.
        store().setValue(QStringLiteral("dTVSeriesOnDisc"), qint64(2));
        // With 2 in both keys a rebuild lists all five titles, M2 among them although its
        // _only_on_disc_item is 1. The Counts test stores 1 in both and expects four.
        store().setValue(QStringLiteral("dMoviesOnDisc"), qint64(2));
        // An ASSERT that fails in here returns from populate() alone. It is the last step of
        // SetUp, and GoogleTest does not run a test body after a fatal failure in SetUp.
        populate();
    }
    void TearDown() override
    {
        // Gives blocks still queued for the main thread, such as a list waiting to be published,
        // 200 ms to run while the base fixture is still up.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        CatalogueFixture::TearDown();
        // Reset again on the way out, so the next test does not start from the manager this one
        // used.
        UserDefaultsManager::resetSharedManager();
        // The collation locale is shared by the whole process. A test may leave it on another
        // language, as the one that switches to Swedish does, so it is put back here.
        platform::Collation::resetLocale();
    }

    // For keys that tests write by name, such as kPreferOriginalTitle; sort type and direction go
    // through UserDefaultsManager instead.
    static platform::SettingsStore &store() { return platform::SettingsStore::standard(); }

    // Runs the statements in order, titles before the rows that hang on them, because a child row
    // finds its title by id_on_server. A lookup by name that matches nothing yields null in SQL
    // rather than an error, so a renamed lookup value would surface later, in a test's
    // expectation.
    static void populate()
    {
        // Dates are seconds since 1970: D1's purchase date 1600000000 falls in September 2020. S1
        // has no watched event of its own; its date comes through episode E1. Expected values in
        // the tests are worked out from these numbers, so a change here has to be followed there.
        const char *statements[] = {
            "insert into disc_items (id_on_server, title, original_title, sort_title, production_year, running_time, rating,"
            " country_id, release_date, parental_rating, aspect_ratio, video_standard, mastered_in_4K, cover_type, is3D,"
            " media_type, disc_item_type_id, _collection_num, _group_id, _checked, _rating, _location, _notes, _tags,"
            " _condition, _purchase_date, _purchase_place, _lent_to, _lent_due, _added_date, _online, barcode, completeness)"
            " values ('D1', 'Alien', 'Alien', 'Alien', 1979, 117, 8.5,"
            " (select rowid from countries where name = 'United States'), 1500000000, 6, '2.35:1', 'PAL', 1, 'Slipcase', 0,"
            " 'Movie', (select rowid from disc_item_types where name = 'Blu-ray'), 3, (select rowid from groups where name_internal = 'Owned'),"
            " 1, 9, 'Shelf A', 'A great film', 'scifi', 'Mint', 1600000000, 'Shop', 'Bob', 1700000000, 1650000000, 1,"
            " '5012345678900', 80)",
            "insert into disc_items (id_on_server, title, _collection_num, is3D, disc_item_type_id, completeness)"
            " values ('D2', 'brazil', 12, 1, (select rowid from disc_item_types where name = 'DVD'), 40)",
            "insert into serie_items (id_on_server, title, sort_title, running_time, rating, first_aired, country_first_aired,"
            " country_parental_rating, country_name, _type, _only_on_disc_item, _group_id, _added_date, _notes, _online)"
            " values ('S1', 'Lost', 'Lost', 45, 8.0, 1096000000, 1096000000, 4, 'United States', 'DVD', 0,"
            " (select rowid from groups where name_internal = 'Owned'), 1660000000, 'island', 0)",
            "insert into movie_items (id_on_server, title, original_title, production_year, running_time, rating, budget, revenue,"
            " country_release_date, country_parental_rating, _type, _only_on_disc_item, _lent_to, _lent_due, _condition,"
            " _purchase_place, _location, _added_date, _tags)"
            " values ('M1', 'Memento', 'Memento', 2000, 113, 8.4, 9000000, 39000000, 970000000, 5, 'Blu-ray', 0, 'Carl',"
            " 1710000000, 'Good', 'Market', 'Shelf B', 1640000000, 'noir')",
            "insert into movie_items (id_on_server, title, production_year, _only_on_disc_item) values ('M2', 'Zodiac', 2007, 1)",
            "insert into items_genres (genre_id, disc_item_id) values ((select rowid from genres where name = 'Horror'), (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into items_genres (genre_id, serie_item_id) values ((select rowid from genres where name = 'Drama'), (select rowid from serie_items where id_on_server = 'S1'))",
            "insert into items_genres (genre_id, movie_item_id) values ((select rowid from genres where name = 'Drama'), (select rowid from movie_items where id_on_server = 'M1'))",
            "insert into categories (name, disc_item_id) values ('Classics', (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into categories (name, movie_item_id) values ('Classics', (select rowid from movie_items where id_on_server = 'M1'))",
            "insert into studios (name, disc_item_id) values ('Fox', (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into production_companies (name, movie_item_id) values ('Newmarket', (select rowid from movie_items where id_on_server = 'M1'))",
            "insert into production_countries (name, movie_item_id) values ('United States', (select rowid from movie_items where id_on_server = 'M1'))",
            "insert into spoken_languages (name, movie_item_id) values ('English', (select rowid from movie_items where id_on_server = 'M1'))",
            "insert into audiotracks (name, type, channels, disc_item_id) values ('English', 'DTS', '5.1', (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into subtitles (name, disc_item_id) values ('Danish', (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into disc_item_digital_copies (digital_copy_id, disc_item_id) values ((select rowid from digital_copies where name_internal = 'UltraViolet'), (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into disc_item_region_codes (region_code_id, disc_item_id) values ((select rowid from region_codes where name = 'Region 2'), (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into watched_events (date, name, disc_item_id) values (1690000000, 'Ann', (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into episode_items (id_on_server, serie_item_id) values ('E1', (select rowid from serie_items where id_on_server = 'S1'))",
            "insert into watched_events (date, name, episode_item_id) values (1695000000, 'Ben', (select rowid from episode_items where id_on_server = 'E1'))",
            "insert into persons (name, type, disc_item_id) values ('Ridley Scott', 2, (select rowid from disc_items where id_on_server = 'D1'))",
            "insert into persons (name, type, movie_item_id) values ('Christopher Nolan', 2, (select rowid from movie_items where id_on_server = 'M1'))",
            "insert into persons (name, type, movie_item_id) values ('Guy Pearce', 1, (select rowid from movie_items where id_on_server = 'M1'))",
        };
        // Stops at the first statement that fails and prints its SQL, since later statements build
        // on the rows of earlier ones.
        for (const char *sql : statements)
            ASSERT_TRUE(exec(QString::fromUtf8(sql)).ok()) << sql;
    }

    // Rebuilds the list and waits for its publication on the main thread; a timeout ends the test.
    static std::shared_ptr<const CollectionItems> rebuild(const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Shared: a completion that comes after the wait gave up must not reach this frame.
        const auto done = std::make_shared<bool>(false);
        // The completion runs only once the main queue is served, so the flag cannot turn true
        // while this thread merely blocks.
        db().collectionList().reloadCollectionItemsWithCompletion([done] { *done = true; });
        // Draining ends as soon as the flag is set and lasts 20 seconds at most. The caller's
        // place is passed on for the failure message.
        filvano::test::requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [done] { return *done; }),
                                      "the collection list's rebuild", where);
        // The caller shares ownership of the list, so a test can hold one from before a change and
        // compare its rows with those of the next rebuild.
        return db().collectionList().collectionItems();
    }

    // Keeps order and repeats: a title filed under two genres gives its id twice.
    static QStringList ids(const CollectionItemList &records)
    {
        QStringList result;
        for (const auto &record : records)
            result.append(record->serviceId());
        return result;
    }

    // Drops order and repeats, for checks on which titles are listed rather than where.
    static QSet<QString> idSet(const CollectionItemList &records)
    {
        // Held in a variable because both iterators must come from one and the same list.
        const QStringList list = ids(records);
        return QSet<QString>(list.begin(), list.end());
    }
};
