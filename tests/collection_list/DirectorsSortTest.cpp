// The director sort's extra field: each title's directors, joined in the order they were saved in,
// read through indexes of the directors alone, which a catalogue made without them gets as it
// opens.
#include "CollectionListFixture.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueries.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionRowCache.h"
#include "database/RecordPersistence.h"
#include "database/TitleRowsReader.h"
#include "database/VOVovazuduZeridav.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <QMap>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kDirectorSort = 11;
const char *const kTables[] = {"disc_items", "movie_items", "serie_items"};

// The directors, each after an actor, as the service lists a title's credits.
QVariantList creditsWith(const QStringList &directors)
{
    QVariantList persons;
    for (const QString &name : directors) {
        persons << QVariantMap{{"name", QString(QStringLiteral("Actor before ") + name)}, {"type", qint64(1)}, {"role", "Lead"}};
        persons << QVariantMap{{"name", name}, {"type", qint64(2)}};
    }
    return persons;
}

} // namespace

class DirectorsSort : public CollectionListFixture {
protected:
    static CatalogueQuery directorQuery(const char *table)
    {
        DatabaseManagerFetchOptions options(QString::fromLatin1(table));
        options.setTvSeriesOnDiscOption(TVSeriesOnDisc(2));
        options.setMoviesOnDiscOption(MoviesOnDisc(2));
        options.setSortInfo(db().configValue(QStringLiteral("items-sorting")).toList().value(kDirectorSort).toMap());
        const auto query = db().queries().getQueryForOptions(options);
        EXPECT_TRUE(query && !query->idsSql.isEmpty()) << table;
        return query ? *query : CatalogueQuery();
    }

    // Service id to the directors field, as the list's held rows give it and as the whole
    // statement gives it.
    static void directorsOf(const char *table, QMap<QString, QString> &held, QMap<QString, QString> &whole)
    {
        const CatalogueQuery query = directorQuery(table);
        CollectionRowCache rowCache;
        std::vector<CollectionRowCache::Row> rows;
        bool fetched = false;
        ASSERT_TRUE(db().executeSQLQuery([&] { fetched = rowCache.fetch(db(), query, rows); }).ok());
        ASSERT_TRUE(fetched) << table;
        for (const auto &row : rows)
            held.insert(row->value(QStringLiteral("id_on_server")).toString(), row->value(QStringLiteral("conc_directors")).toString());
        ASSERT_TRUE(db().executeSQLQuery([&] {
                            sqlite3_stmt *statement = nullptr;
                            ASSERT_EQ(sqlite3_prepare_v2(db().sqliteDatabase(), query.sql.toUtf8().constData(), -1, &statement, nullptr),
                                      SQLITE_OK);
                            for (int i = 0; i < query.values.size(); ++i)
                                RecordPersistence::bindValue(statement, i + 1, query.values.at(i));
                            while (sqlite3_step(statement) == SQLITE_ROW) {
                                QVariantMap row;
                                RecordPersistence::readRow(statement, row);
                                whole.insert(row.value(QStringLiteral("id_on_server")).toString(),
                                             row.value(QStringLiteral("conc_directors")).toString());
                            }
                            sqlite3_finalize(statement);
                        })
                        .ok());
    }

    static QString planOf(const QString &sql)
    {
        QStringList steps;
        (void)db().executeSQLQuery([&] {
            sqlite3_stmt *statement = nullptr;
            if (sqlite3_prepare_v2(db().sqliteDatabase(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &statement,
                                   nullptr)
                == SQLITE_OK)
                while (sqlite3_step(statement) == SQLITE_ROW)
                    steps << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 3)));
            sqlite3_finalize(statement);
        });
        return steps.join(QLatin1Char('\n'));
    }
};

// Sections and sort keys read the joined text: names not in alphabetical order, saved between
// other credits and saved again in another order, keep the order they were saved in, on every
// kind of title and both ways the list reads them.
TEST_F(DirectorsSort, DirectorsKeepTheOrderTheirTitleWasSavedWith)
{
    const QStringList first{"Zoe Zed", "Adam Ash", "Mia Moe"};
    const QStringList again{"Mia Moe", "Bo Bell", "Zoe Zed"};
    auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("DD"));
    auto movie = MovieItem::movieItemWithServiceId(QStringLiteral("DM"));
    auto serie = SerieItem::serieWithServiceId(QStringLiteral("DS"));
    const std::vector<CollectionItemPtr> titles{disc, movie, serie};
    for (const CollectionItemPtr &title : titles) {
        QVariantMap data = title->data();
        data.insert({{"title", QStringLiteral("Directed")}, {"persons", creditsWith(first)}});
        title->setData(data);
        ASSERT_TRUE(title->saveToDatabase().ok());
    }
    // An edit of the disc title writes its credits again.
    QVariantMap edited = disc->data();
    edited.insert(QStringLiteral("persons"), creditsWith(again));
    disc->setData(edited);
    ASSERT_TRUE(disc->saveToDatabase().ok());

    const QString separator = QStringLiteral("{[<sep>]}");
    const std::pair<const char *, QString> expected[] = {
        {"disc_items", again.join(separator)}, {"movie_items", first.join(separator)}, {"serie_items", first.join(separator)}};
    for (const auto &[table, directors] : expected) {
        SCOPED_TRACE(table);
        QMap<QString, QString> held, whole;
        directorsOf(table, held, whole);
        EXPECT_EQ(held, whole);
        const QString id = QString::fromLatin1(table).left(1).toUpper();
        EXPECT_EQ(held.value(QStringLiteral("D") + id), directors);
    }
    // The fixture's directors, written without a place among the credits, are read too.
    QMap<QString, QString> held, whole;
    directorsOf("disc_items", held, whole);
    EXPECT_EQ(held.value(QStringLiteral("D1")), QStringLiteral("Ridley Scott"));
}

// Each title's directors come from an index of directors that holds their names: no credit row
// is read, whichever kind of title is listed.
TEST_F(DirectorsSort, DirectorsAreReadFromTheirIndexAlone)
{
    for (const char *table : kTables) {
        SCOPED_TRACE(table);
        const CatalogueQuery query = directorQuery(table);
        const TitleRowsReader reader(query.rowsTable, query.rowsFields, query.rowsFrom);
        QStringList directorsSql;
        for (const QString &sql : reader.childSqls())
            if (sql.contains(QLatin1String("from persons")))
                directorsSql << sql;
        ASSERT_EQ(directorsSql.size(), 1);
        const QString owner = QString::fromLatin1(table).chopped(6); // "disc_items" -> "disc"
        EXPECT_TRUE(planOf(directorsSql.first()).contains(QStringLiteral("USING COVERING INDEX persons_%1_directors").arg(owner)))
            << planOf(directorsSql.first()).toStdString();
    }
}

// A catalogue made before the indexes (an older build's, or one copied in) gets them as it opens,
// and its directors read as before.
TEST_F(DirectorsSort, ACatalogueWithoutTheIndexesGetsThemAsItOpens)
{
    const QString names = QStringLiteral("('persons_disc_directors', 'persons_movie_directors', 'persons_serie_directors')");
    ASSERT_EQ(count(QStringLiteral("select count() from sqlite_master where type = 'index' and name in ") + names), 3);
    for (const char *name : {"persons_disc_directors", "persons_movie_directors", "persons_serie_directors"})
        ASSERT_TRUE(exec(QStringLiteral("drop index %1").arg(QLatin1String(name))).ok());
    ASSERT_EQ(count(QStringLiteral("select count() from sqlite_master where type = 'index' and name in ") + names), 0);
    VOVovazuduZeridav::resetSharedManager();
    EXPECT_EQ(count(QStringLiteral("select count() from sqlite_master where type = 'index' and name in ") + names), 3);
    QMap<QString, QString> held, whole;
    directorsOf("movie_items", held, whole);
    EXPECT_EQ(held.value(QStringLiteral("M1")), QStringLiteral("Christopher Nolan"));
    EXPECT_EQ(held, whole);
}

// The joined text of each title is byte for byte what SQLite's group_concat gives the whole
// statement: a title without directors, one with many, names holding the separator's characters
// or the separator itself, non-ASCII and empty names, credits without a name (left out), two at
// one place (by name), and credits saved again with fewer directors and then none.
TEST_F(DirectorsSort, JoinedDirectorsAreTheTextTheWholeStatementGives)
{
    QStringList many;
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("Director %1").arg(40 - i);
    const QString separator = QStringLiteral("{[<sep>]}");
    struct Case {
        const char *id;
        QStringList directors;
    };
    const Case cases[] = {
        {"J0", {}},
        {"J1", {QStringLiteral("Solo")}},
        {"J2", many},
        {"J3", {QStringLiteral("A{[<sep>]}B"), QStringLiteral("{[<"), QStringLiteral("sep>]}"), QStringLiteral("O'Brien")}},
        {"J4", {QStringLiteral("Åsa Öberg"), QStringLiteral("黒澤 明"), QStringLiteral("Zoë"), QStringLiteral("Ærø 🎬")}},
    };
    const auto titleOf = [](const char *table, const QString &id) -> CollectionItemPtr {
        if (qstrcmp(table, "disc_items") == 0)
            return DiscItem::discTitleWithServiceId(id);
        if (qstrcmp(table, "movie_items") == 0)
            return MovieItem::movieItemWithServiceId(id);
        return SerieItem::serieWithServiceId(id);
    };
    for (const char *table : kTables) {
        SCOPED_TRACE(table);
        const QString prefix = QString::fromLatin1(table).left(1);
        std::vector<CollectionItemPtr> titles;
        for (const Case &c : cases) {
            CollectionItemPtr title = titleOf(table, prefix + QLatin1String(c.id));
            QVariantMap data = title->data();
            data.insert({{"title", QStringLiteral("Joined")}, {"persons", creditsWith(c.directors)}});
            title->setData(data);
            ASSERT_TRUE(title->saveToDatabase().ok());
            titles.push_back(title);
        }
        // Credits the save would not write: no name, an empty name, and two at one place.
        const QString owner = QString::fromLatin1(table).chopped(6) + QStringLiteral("_item_id");
        const QString ownerOf = QStringLiteral("(select rowid from %1 where id_on_server = '%2')").arg(QLatin1String(table));
        ASSERT_TRUE(exec(QStringLiteral("insert into persons (name, type, sort, %1) values (null, 2, 1000, %2), ('', 2, 1001, %2), "
                                        "(null, 2, 1000, %3), ('Yves', 2, 1000, %4), ('Bea', 2, 1000, %4)")
                             .arg(owner, ownerOf.arg(prefix + QLatin1String("J1")), ownerOf.arg(prefix + QLatin1String("J0")),
                                  ownerOf.arg(prefix + QLatin1String("J3"))))
                        .ok());

        QMap<QString, QString> held, whole;
        directorsOf(table, held, whole);
        EXPECT_EQ(held, whole);
        EXPECT_TRUE(held.value(prefix + QLatin1String("J0")).isNull());
        EXPECT_EQ(held.value(prefix + QLatin1String("J1")).split(separator), QStringList({QStringLiteral("Solo"), QString()}));
        EXPECT_EQ(held.value(prefix + QLatin1String("J2")), many.join(separator));
        EXPECT_EQ(held.value(prefix + QLatin1String("J4")), cases[4].directors.join(separator));
        const QStringList j3 = held.value(prefix + QLatin1String("J3")).split(separator);
        EXPECT_EQ(j3.mid(j3.size() - 2), QStringList({QStringLiteral("Bea"), QStringLiteral("Yves")}));

        // Saved again: fewer directors, then none.
        for (const QStringList &directors : {QStringList{many.at(3), many.at(1)}, QStringList{}}) {
            QVariantMap data = titles[2]->data();
            data.insert(QStringLiteral("persons"), creditsWith(directors));
            titles[2]->setData(data);
            ASSERT_TRUE(titles[2]->saveToDatabase().ok());
            held.clear();
            whole.clear();
            directorsOf(table, held, whole);
            EXPECT_EQ(held, whole);
            EXPECT_EQ(held.value(prefix + QLatin1String("J2")), directors.isEmpty() ? QString() : directors.join(separator));
        }
    }
}

// Titles left out of the list between listed ones, near (one range of ids) and far (another),
// whose credits are still in the catalogue: each listed title gets its own directors alone.
TEST_F(DirectorsSort, TitlesBetweenListedOnesLendThemNoDirectors)
{
    for (int i = 0; i < 40; ++i) {
        auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0')));
        QVariantMap data = disc->data();
        const QStringList directors = i % 4 == 3 ? QStringList() : QStringList{QStringLiteral("Director %1").arg(i)};
        data.insert({{"title", QStringLiteral("Gapped")}, {"persons", creditsWith(directors)}});
        disc->setData(data);
        ASSERT_TRUE(disc->saveToDatabase().ok());
    }
    QStringList gone{QStringLiteral("'G01'")};
    for (int i = 5; i < 10; ++i)
        gone << QStringLiteral("'G%1'").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 15; i < 35; ++i)
        gone << QStringLiteral("'G%1'").arg(i);
    ASSERT_TRUE(exec(QStringLiteral("delete from disc_items where id_on_server in (%1)").arg(gone.join(QLatin1Char(',')))).ok());
    ASSERT_GT(count(QStringLiteral("select count() from persons where disc_item_id not in (select rowid from disc_items)")), 0);

    QMap<QString, QString> held, whole;
    directorsOf("disc_items", held, whole);
    EXPECT_EQ(held, whole);
    for (int i = 0; i < 40; ++i) {
        const QString id = QStringLiteral("G%1").arg(i, 2, 10, QLatin1Char('0'));
        SCOPED_TRACE(id.toStdString());
        if (gone.contains(QLatin1Char('\'') + id + QLatin1Char('\'')))
            EXPECT_FALSE(held.contains(id));
        else if (i % 4 == 3)
            EXPECT_TRUE(held.value(id).isNull());
        else
            EXPECT_EQ(held.value(id), QStringLiteral("Director %1").arg(i));
    }
}
