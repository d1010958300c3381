/*
 * Runs the catalogue's text search against a small database filled with SQL and checks which
 * titles come back, in what order and with which fields. The fixture inserts three discs, two
 * series and three movies; a test then changes rows, parental settings or on-disc settings and
 * searches again. Expected fields are not written out by hand: a helper builds an aggregating
 * statement from the search's own configuration, runs it directly in SQLite and compares it with
 * each found row. The later tests also take the difference of a running count of rows read, to
 * tell rows kept from an earlier search from rows fetched again, so a test has to take its
 * starting count before the search it measures.
 */
#include "database/RecordRow.h"
#include "generator/CatalogueGenerator.h"
#include "model/CollectionItem.h"
#include "platform/foundation/SettingsStore.h"
#include "support/CatalogueTestFixture.h"

#include <QHash>
#include <sqlite3.h>

namespace {

// Parental levels: disc titles by parental_rating, movies and series by country_parental_rating.
// D2 carries the stored movie M1 (held only on disc); D3 works as the series S1 (held only on disc).
const char *const catalogue = R"sql(
insert into disc_items (rowid, id_on_server, title, original_title, parental_rating, _group_id, work_as_tvseries, movie_item_id_on_server) values
    (1, 'D1', 'Alien', 'Alien', 6, 1, 0, null), (2, 'D2', 'Heat', null, 3, 1, 0, 'M1'), (3, 'D3', 'Lost Disc', null, 0, 1, 1, null);
insert into serie_items (rowid, id_on_server, title, country_parental_rating, _only_on_disc_item) values
    (1, 'S1', 'Lost', 4, 1), (2, 'S2', 'Fargo', 7, 0);
insert into movie_items (rowid, id_on_server, title, country_parental_rating, _only_on_disc_item) values
    (1, 'M1', 'Heat', 3, 1), (2, 'M2', 'Ocean''s Eleven', 1, 0), (3, 'M3', 'Élan', 2, 0);
insert into categories (name, disc_item_id, movie_item_id, serie_item_id) values
    ('Horror', 1, null, null), ('Horror', null, 3, null), ('Crime', null, null, 2);
insert into persons (name, type, disc_item_id, movie_item_id) values
    ('Al Pacino', 1, 2, null), ('Al Pacino', 2, 2, null), ('Al Pacino', 1, null, 1);
)sql";

// Discs come first, then series, then movies, each in rowid order. The tests compare whole lists,
// so a title added to the catalogue must be put in at its place here.
const QStringList everyTitle{"D1", "D2", "D3", "S1", "S2", "M1", "M2", "M3"};

class LocalSearchTest : public CatalogueTestFixture {
protected:
    void SetUp() override
    {
        // The catalogue text holds inserts only, so the tables must exist before it runs.
        CatalogueTestFixture::SetUp();
        ASSERT_TRUE(exec(QString::fromUtf8(catalogue)).ok());
    }

    // Service ids of the records found, in result order; "none" when the search failed.
    static QStringList found(const QString &text, bool inPersons = false, bool parental = false, bool connected = false)
    {
        const auto records = db().search().getCollectionItemsForSearchString(text, inPersons, parental, connected);
        // An empty list is a valid answer for a text that matches nothing, so a failed search
        // needs a mark of its own.
        if (!records)
            return {QStringLiteral("none")};
        QStringList ids;
        for (const CollectionItemPtr &record : *records)
            ids << record->serviceId();
        return ids;
    }

    // For a title stored both as a disc and as a series or movie, 0 leaves out the disc, 1 leaves
    // out the series or movie held only on disc, and 2 keeps both. A search heeds this only when
    // it is called with connected set.
    static void setOnDiscOptions(qint64 tvSeriesOnDisc, qint64 moviesOnDisc)
    {
        platform::SettingsStore::standard().setValue(QStringLiteral("dTVSeriesOnDisc"), tvSeriesOnDisc);
        platform::SettingsStore::standard().setValue(QStringLiteral("dMoviesOnDisc"), moviesOnDisc);
    }

    // Compares each found row with the row the template's statement, aggregating per title,
    // gives for its title: every column, in child row order. Returns the rows compared.
    static int compareWithTemplateStatements(const QHash<QString, std::shared_ptr<const RecordRow>> &foundRows)
    {
        // Counts the rows that reached the end of their column checks. A column that differs is
        // reported but still counted, so callers compare this number with the titles they expect,
        // to be sure that no table was skipped.
        int compared = 0;
        for (const QVariant &entry : db().configValue(QStringLiteral("search-by-string-query")).toList()) {
            const QVariantMap map = entry.toMap();
            const QString table = map.value(QStringLiteral("table")).toString();
            SCOPED_TRACE(table.toStdString());
            // The three arguments are put in together, so a percent sign within the fields is not
            // taken for a place marker. Grouping by the title's rowid folds the rows multiplied by
            // the joins into one per title. There is no where clause, so foundRows must hold every
            // title of the table.
            const QString sql = QStringLiteral("select %1 from %2 %3 group by %2.rowid")
                                    .arg(map.value(QStringLiteral("fetch-fields")).toStringList().join(QLatin1Char(',')), table,
                                         map.value(QStringLiteral("joins")).toStringList().join(QLatin1Char(' ')));
            (void)db().executeSQLQuery([&] {
                // A failing ASSERT returns from the function around it, which must be void. Inside
                // this lambda it ends the pass over one table only, and the method can still
                // return its count.
                sqlite3_stmt *statement = nullptr;
                ASSERT_EQ(sqlite3_prepare_v2(db().sqliteDatabase(), sql.toUtf8().constData(), -1, &statement, nullptr), SQLITE_OK);
                // The position of the id depends on the configured field list, so it is looked up
                // by column name.
                int idColumn = -1;
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    if (qstrcmp(sqlite3_column_name(statement, c), "id_on_server") == 0)
                        idColumn = c;
                ASSERT_GE(idColumn, 0);
                while (sqlite3_step(statement) == SQLITE_ROW) {
                    const QString id = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, idColumn)));
                    // An id that was not found gives a null pointer, which the assertion stops
                    // before it is used.
                    const auto row = foundRows.value(id);
                    ASSERT_TRUE(row) << id.toStdString();
                    // The names are read by index below, so the number of columns has to agree
                    // first.
                    ASSERT_EQ(row->layout()->columnCount(), sqlite3_column_count(statement));
                    for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                        const QString name = QString::fromUtf8(sqlite3_column_name(statement, c));
                        // Stays invalid for a null column, so the found row must give no value
                        // there either.
                        QVariant expected;
                        switch (sqlite3_column_type(statement, c)) {
                        case SQLITE_TEXT:
                            expected = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, c)));
                            break;
                        case SQLITE_INTEGER:
                            expected = qint64(sqlite3_column_int64(statement, c));
                            break;
                        case SQLITE_FLOAT:
                            expected = sqlite3_column_double(statement, c);
                            break;
                        default:
                            break;
                        }
                        EXPECT_EQ(row->layout()->names().at(c), name);
                        EXPECT_EQ(row->value(name), expected) << id.toStdString() << " " << name.toStdString() << " found " << row->value(name).toString().toStdString() << " expected " << expected.toString().toStdString();
                    }
                    ++compared;
                }
                sqlite3_finalize(statement);
            });
        }
        return compared;
    }

    // Builds the map that the parental category settings take, with the same text as plain and as
    // localized name. An empty map in its place clears the setting.
    static QVariantMap category(const char *name)
    {
        return {{QStringLiteral("name"), QString::fromUtf8(name)}, {QStringLiteral("name_localized"), QString::fromUtf8(name)}};
    }
};

TEST_F(LocalSearchTest, EmptyTextFindsEveryTitleAsNewRecordsOfItsKind)
{
    const auto records = db().search().getCollectionItemsForSearchString(QString(), false, false);
    ASSERT_TRUE(records);
    QStringList ids;
    for (const CollectionItemPtr &record : *records)
        ids << record->serviceId();
    EXPECT_EQ(ids, everyTitle);
    // Runs parallel to everyTitle: three discs, two series, three movies.
    const QStringList classes{"DiscItem", "DiscItem", "DiscItem", "SerieItem", "SerieItem", "MovieItem", "MovieItem", "MovieItem"};
    for (qsizetype i = 0; i < records->size(); ++i)
        EXPECT_EQ(records->at(i)->className(), classes.at(i));
    // Filled from the row: joined names are there, null columns are absent, nothing is checked.
    const CollectionItemPtr &alien = records->first();
    EXPECT_EQ(alien->mainTitle(), QStringLiteral("Alien"));
    // The catalogue inserts no group; the name is reached through the disc's _group_id of 1.
    EXPECT_EQ(alien->groupName(), QStringLiteral("Owned"));
    EXPECT_EQ(alien->value(QStringLiteral("parental_rating")).toLongLong(), 6);
    EXPECT_EQ(alien->rowId(), 1);
    // The insert names no barcode, so the column is null and the key must be missing from the
    // data, not present with an empty value.
    EXPECT_FALSE(alien->data().contains(QStringLiteral("barcode")));
    EXPECT_FALSE(alien->isChecked());
}

// A text can match in more than one table: "heat" gives the disc D2 and the movie M1, and "lost"
// gives "Lost Disc" and the series "Lost". "LIEN" shows that a match may begin inside a word. The
// text with "or '1'='1" would match every title if it were pasted into the statement, so its empty
// answer shows that it is handled as a value.
TEST_F(LocalSearchTest, TextMatchesTitlesAnywhereWithBoundPatterns)
{
    struct Case {
        const char *text;
        QStringList ids;
    };
    const Case cases[] = {
        {"alien", {"D1"}},
        {"LIEN", {"D1"}},
        {"heat", {"D2", "M1"}},
        {"élan", {"M3"}},       // only the capitalised pattern finds "Élan": like folds ASCII only
        {"ÉLAN", {"M3"}},       // its capitalised form differs in ASCII letters only
        {"ocean's", {"M2"}},    // a quote is data
        {"x' or '1'='1", {}},
        {"lost", {"D3", "S1"}},
        // Wildcards are plain characters: these used to match every title.
        {"100%", {}},
        {"%", {}},
        {"_", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(found(QString::fromUtf8(c.text)), c.ids);
    }
}

TEST_F(LocalSearchTest, PersonSearchFindsEachTitleOfThePersonOnce)
{
    // D2 has two rows for this person, with types 1 and 2, and still appears once.
    EXPECT_EQ(found(QStringLiteral("pacino"), true), (QStringList{"D2", "M1"}));
    // "Heat" is a title but no person's name, so titles are not searched in this mode.
    EXPECT_EQ(found(QStringLiteral("Heat"), true), QStringList{});
    EXPECT_EQ(found(QString(), true), (QStringList{"D2", "M1"})); // only titles with persons
}

// Each step builds on the settings left by the one before, so the order of the calls matters. D3
// has level 0 and counts as unrated; the other levels run from 1 to 7.
TEST_F(LocalSearchTest, ParentalLockHidesRatedTitlesAndCategories)
{
    EXPECT_EQ(found(QString(), false, true), everyTitle); // no PIN: the lock is off

    db().parental().setParentalPincode(QStringLiteral("1234")); // both levels 8, unrated hidden
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D1", "D2", "S1", "S2", "M1", "M2", "M3"}));
    // Without the parental argument the search ignores the lock, even though a PIN is set.
    EXPECT_EQ(found(QString(), false, false), everyTitle);

    // D1 at 6 and S2 at 7 lie above both limits and drop out. The remaining rated titles are at 4
    // or below, and D3 stays hidden as unrated.
    db().parental().setParentalMaxAllowed(4);
    db().parental().setParentalSerieMaxAllowed(5);
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D2", "S1", "M1", "M2", "M3"}));
    // Brings back D3 alone; the limits still hold for rated titles.
    db().parental().setParentalAllowUnrated(true);
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D2", "D3", "S1", "M1", "M2", "M3"}));
    EXPECT_EQ(found(QStringLiteral("pacino"), true, true), (QStringList{"D2", "M1"}));

    // Raises the limits above every level in the catalogue, so that from here only the categories
    // decide.
    db().parental().setParentalMaxAllowed(8);
    db().parental().setParentalSerieMaxAllowed(8);
    // Horror belongs to D1 and M3, which are the two that disappear.
    db().parental().setParentalBlockCategory(category("Horror"));
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D2", "D3", "S1", "S2", "M1", "M2"}));
    // The block has to be cleared first, or it would hide the very titles that the next setting
    // leaves visible.
    db().parental().setParentalBlockCategory({});
    db().parental().setParentalBlockOutsideCategory(category("Horror"));
    EXPECT_EQ(found(QString(), false, true), (QStringList{"D1", "M3"}));
    // With Horror blocked and everything outside it blocked too, no title can pass.
    db().parental().setParentalBlockCategory(category("Horror"));
    EXPECT_EQ(found(QString(), false, true), QStringList{});

    // Lifts the lock while the PIN and both category settings are still in place.
    db().parental().setParentalDeactivated(true);
    EXPECT_EQ(found(QString(), false, true), everyTitle);
}

TEST_F(LocalSearchTest, ConnectedTitlesAreDroppedAsTheOnDiscSettingsSay)
{
    struct Case {
        qint64 tvSeriesOnDisc;
        qint64 moviesOnDisc;
        QStringList ids;
    };
    // With 0/0 the discs D2 and D3 go, since M1 and S1 stand for them. With 1/1 it is the other
    // way round: M1 and S1 go and the discs stay.
    const Case cases[] = {
        {0, 0, {"D1", "S1", "S2", "M1", "M2", "M3"}},
        {1, 1, {"D1", "D2", "D3", "S2", "M2", "M3"}},
        {2, 2, everyTitle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tvSeriesOnDisc << "/" << c.moviesOnDisc);
        setOnDiscOptions(c.tvSeriesOnDisc, c.moviesOnDisc);
        EXPECT_EQ(found(QString(), false, false, true), c.ids);
        // The same settings must change nothing when the caller does not ask for connected titles
        // to be dropped.
        EXPECT_EQ(found(QString(), false, false, false), everyTitle);
    }
}

TEST_F(LocalSearchTest, AFailedStatementMakesTheWholeAnswerNone)
{
    // The disc titles are found first; the series statement then fails.
    ASSERT_TRUE(exec(QStringLiteral("drop table serie_items")).ok());
    // Only D1 matches "alien", so an answer that kept the tables read before the failure would be
    // D1 instead of "none".
    EXPECT_EQ(found(QStringLiteral("alien")), QStringList{QStringLiteral("none")});
}

// Titles found are read by rowid ranges with each child table walked once; their fields must be
// what the template's statement, aggregating per title, gives: every column, in child row order.
TEST_F(LocalSearchTest, FoundTitlesCarryTheTemplateStatementsFields)
{
    // The children are entered out of sorted order on purpose: D1 gets genre 902 before 901,
    // studio Zeta before Alpha and date 300 before 100, so sorting them anywhere would show. S2
    // gets its dates through its episodes, 50 by way of 902 and then 40 by way of 901. Rowid 40
    // leaves a gap after disc 3.
    ASSERT_TRUE(exec(QStringLiteral(R"sql(
insert into disc_items (rowid, id_on_server, title, _group_id, work_as_tvseries) values (40, 'D40', 'Far Away', 1, 0);
insert into genres (rowid, name) values (901, 'Drama'), (902, 'Action'), (903, 'Comedy');
insert into items_genres (genre_id, disc_item_id, serie_item_id, movie_item_id) values
    (902, 1, null, null), (901, 1, null, null), (903, 40, null, null), (901, null, 2, null), (903, null, 2, null), (902, null, null, 2), (901, null, null, 2);
insert into studios (name, disc_item_id) values ('Zeta', 1), ('Alpha', 1), ('Mid', 40);
insert into categories (name, disc_item_id, serie_item_id) values ('Later', 1, null), ('Keep', 40, null), ('Box', null, 2);
insert into episode_items (rowid, id_on_server, serie_item_id) values (901, 'E1', 2), (902, 'E2', 2), (903, 'E3', 1);
insert into watched_events (date, disc_item_id, episode_item_id, movie_item_id) values
    (300, 1, null, null), (100, 1, null, null), (200, 40, null, null), (50, null, 902, null), (40, null, 901, null),
    (30, null, 903, null), (20, null, null, 2);
)sql")).ok());

    const auto records = db().search().getCollectionItemsForSearchString(QString(), false, false);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), everyTitle.size() + 1);
    QHash<QString, std::shared_ptr<const RecordRow>> foundRows;
    // Service ids differ across the three tables, so one hash can hold discs, series and movies
    // together.
    for (const CollectionItemPtr &record : *records)
        foundRows.insert(record->serviceId(), record->row());

    const int compared = compareWithTemplateStatements(foundRows);
    // Eight titles and D40 make nine. Without this check an empty configuration would compare
    // nothing and still pass.
    EXPECT_EQ(compared, everyTitle.size() + 1);
    // The children's own order, as the statement gives it, not sorted.
    EXPECT_EQ(foundRows.value(QStringLiteral("D1"))->value(QStringLiteral("conc_watched_dates")).toString(), QStringLiteral("300,100"));
}

// Many titles are read in parts on two connections at once; the answer is still every title in
// its table's rowid order, each with the fields the template's statement gives. Rowid gaps put
// titles read as one range on both sides of a part's end.
TEST_F(LocalSearchTest, TitlesReadInPartsKeepTheirOrderAndFields)
{
    // Discs run from rowid 10 to 1400 without the multiples of 9 and without 500 to 530, which
    // leaves many short gaps and one long one. Genres, dates and categories go to every third,
    // fifth or fourth title only, so titles with and without children lie side by side.
    ASSERT_TRUE(exec(QStringLiteral(R"sql(
with recursive n(i) as (select 10 union all select i + 1 from n where i < 1400)
insert into disc_items (rowid, id_on_server, title, _group_id, work_as_tvseries)
    select i, 'P' || i, 'Title ' || i, 1, 0 from n where i % 9 != 0 and (i < 500 or i > 530);
with recursive n(i) as (select 10 union all select i + 1 from n where i < 700)
insert into serie_items (rowid, id_on_server, title, _only_on_disc_item) select i, 'Q' || i, 'Series ' || i, 0 from n;
insert into genres (rowid, name) values (901, 'Drama'), (902, 'Action');
insert into items_genres (genre_id, disc_item_id) select 901 + rowid % 2, rowid from disc_items where rowid % 3 = 0;
insert into watched_events (date, disc_item_id) select 1000 + rowid, rowid from disc_items where rowid % 5 = 0;
insert into categories (name, serie_item_id) select 'Box ' || rowid, rowid from serie_items where rowid % 4 = 0;
)sql")).ok());

    // The counter keeps running, so only the difference across the search says how many rows it
    // read.
    const qint64 readBefore = db().collectionList().rowsRead();
    const auto records = db().search().getCollectionItemsForSearchString(QString(), false, false);
    ASSERT_TRUE(records);
    QStringList ids;
    QHash<QString, std::shared_ptr<const RecordRow>> foundRows;
    for (const CollectionItemPtr &record : *records) {
        ids << record->serviceId();
        foundRows.insert(record->serviceId(), record->row());
    }
    QStringList expected;
    (void)db().executeSQLQuery([&] {
        // The order of the tables must be that of the search's answer, because the lists are
        // compared position by position.
        for (const char *table : {"disc_items", "serie_items", "movie_items"}) {
            sqlite3_stmt *statement = nullptr;
            const QByteArray sql = QByteArray("select id_on_server from ") + table + " order by rowid";
            ASSERT_EQ(sqlite3_prepare_v2(db().sqliteDatabase(), sql.constData(), -1, &statement, nullptr), SQLITE_OK);
            while (sqlite3_step(statement) == SQLITE_ROW)
                expected << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            sqlite3_finalize(statement);
        }
    });
    // The inserts give 1209 discs and 691 series; with the eight of the catalogue that is 1908
    // titles. The check keeps the data from shrinking unnoticed to a size that no longer tests
    // reading in parts.
    ASSERT_GT(expected.size(), 1900);
    EXPECT_EQ(ids, expected);
    // Read as held rows, not by the whole statement a failed read falls back to.
    EXPECT_EQ(db().collectionList().rowsRead() - readBefore, expected.size());
    EXPECT_EQ(compareWithTemplateStatements(foundRows), expected.size());
    // One title from near the end of the discs and one from near the start of the series. 1390 is
    // divisible by 5, so its date is 1000 + 1390 = 2390; 12 is divisible by 4, so it has the
    // category "Box 12".
    ASSERT_TRUE(foundRows.value(QStringLiteral("P1390")) && foundRows.value(QStringLiteral("Q12")));
    EXPECT_EQ(foundRows.value(QStringLiteral("P1390"))->value(QStringLiteral("conc_watched_dates")).toString(), QStringLiteral("2390"));
    EXPECT_EQ(foundRows.value(QStringLiteral("Q12"))->value(QStringLiteral("conc_categories")).toString(), QStringLiteral("Box 12"));
}

} // namespace

// Searches keep the titles' rows between them: a change reads again only the titles it touched
// (or all, where it cannot tell which), and every answer shows the catalogue as it is now.
TEST_F(LocalSearchTest, ASearchAfterAChangeShowsItAndReadsOnlyTheTouchedTitles)
{
    // Searches for everything and picks one title's field from the answer. "none" means that the
    // search failed and "absent" that the title is not in the answer, which keeps both apart from
    // an empty field.
    const auto valueOf = [](const QString &id, const char *key) {
        const auto records = db().search().getCollectionItemsForSearchString(QString(), false, false);
        if (!records)
            return QStringLiteral("none");
        for (const CollectionItemPtr &record : *records) {
            if (record->serviceId() == id)
                return record->value(QString::fromLatin1(key)).toString();
        }
        return QStringLiteral("absent");
    };
    // Reads every title once, so that the cases below count only what is read again.
    ASSERT_EQ(found(QString()), everyTitle);
    struct Case {
        const char *change;
        const char *id;
        const char *key;
        const char *shown;
        qint64 reread; // -1: not counted
    };
    // The changes add up in one database, so their order matters. A changed title or a new child
    // row costs one read, for the title it belongs to. The deleted movie costs none: it just
    // leaves the answer.
    const Case cases[] = {
        {"update disc_items set title = 'Aliens' where rowid = 1", "D1", "title", "Aliens", 1},
        {"insert into categories (name, movie_item_id) values ('Space', 2)", "M2", "conc_categories", "Space", 1},
        {"insert into watched_events (date, movie_item_id) values (1700000000, 2)", "M2", "conc_watched_dates", "1700000000", 1},
        {"update groups set name = 'Mine' where rowid = 1", "D2", "group_name", "Mine", -1},
        {"delete from movie_items where rowid = 3", "M3", "title", "absent", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.change);
        // Searching before the counter is read keeps rows still due from an earlier case out of
        // this one's count.
        ASSERT_FALSE(valueOf(QString::fromLatin1(c.id), "rowid").isEmpty());
        const qint64 readBefore = db().collectionList().rowsRead();
        ASSERT_TRUE(exec(QString::fromUtf8(c.change)).ok());
        // The change alone brings no new answer; this search does the reading that is counted
        // next.
        EXPECT_EQ(valueOf(QString::fromLatin1(c.id), c.key), QString::fromUtf8(c.shown));
        if (c.reread >= 0) {
            EXPECT_EQ(db().collectionList().rowsRead() - readBefore, c.reread);
        }
    }
}

// Rows read again after a change nothing can be attributed to, rows held from before and rows
// read for the first time give the same records, field for field.
TEST_F(LocalSearchTest, HeldAndFreshlyReadRowsGiveTheSameRecords)
{
    ASSERT_TRUE(catalogue_generator::saveGeneratedCatalogue(60));
    // Copies each record's data under its service id. A failed search gives an empty hash, which
    // the size check below catches.
    const auto dataById = [] {
        QHash<QString, QVariantMap> data;
        const auto records = db().search().getCollectionItemsForSearchString(QString(), false, false);
        if (records) {
            for (const CollectionItemPtr &record : *records)
                data.insert(record->serviceId(), record->data());
        }
        return data;
    };
    const qint64 readBefore = db().collectionList().rowsRead();
    const QHash<QString, QVariantMap> first = dataById();
    ASSERT_GT(first.size(), 60);
    EXPECT_EQ(db().collectionList().rowsRead() - readBefore, first.size());
    const QHash<QString, QVariantMap> held = dataById();
    // The total has not moved since the first search, so the second one was answered from held
    // rows alone.
    EXPECT_EQ(db().collectionList().rowsRead() - readBefore, first.size());
    // The rename makes every title be read a second time, hence twice the count below. It must not
    // show in any record's data, or the comparison at the end would fail.
    ASSERT_TRUE(exec(QStringLiteral("update region_codes set name = name || 'x' where rowid = 1")).ok());
    const QHash<QString, QVariantMap> readAgain = dataById();
    EXPECT_EQ(db().collectionList().rowsRead() - readBefore, 2 * first.size());
    for (auto it = first.cbegin(); it != first.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // An id missing from a later answer gives an empty map here, which differs from the filled
        // one.
        EXPECT_EQ(held.value(it.key()), it.value());
        EXPECT_EQ(readAgain.value(it.key()), it.value());
    }
}
