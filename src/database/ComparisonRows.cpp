/*
 * Runs one fixed select per kind and turns each result row into a shared record row. The SQL is
 * picked by kind, its cached statement is stepped inside a block handed to the database object,
 * and rows and errors are gathered in locals that the block refers to. The column layout is worked
 * out once, before the first step, and reused for each row.
 */
#include "database/ComparisonRows.h"

#include "database/RecordPersistence.h"
#include "database/SqliteError.h"
#include "database/VOVovazuduZeridav.h"

#include <optional>
#include <sqlite3.h>

namespace {

const QString discRowsSql = QStringLiteral(
    "select rowid, id_on_server, data_changed, covers_changed, _data_changed, data_locked, covers_locked from disc_items");
// The left join keeps a series without a country, whose country name then reads null; the count
// gives 0, not null, when no episode is in the collection.
const QString serieRowsSql = QStringLiteral(
    "select serie_items.rowid, id_on_server, data_changed, _data_changed, country_data_changed, "
    "country_data_changed_neutral, neutral_fields, language_data_changed, language_data_changed_en, en_fields, "
    "_last_episode_added, _last_episode_personal_data_changed, language, countries.name as country_country_name, "
    "(select count() from episode_items where serie_item_id = serie_items.rowid and _is_in_collection > 0) "
    "as number_of_episode_items_in_collection "
    "from serie_items left join countries on countries.rowid = serie_items.country_country_id "
    "group by serie_items.rowid");
const QString movieRowsSql = QStringLiteral(
    "select movie_items.rowid, id_on_server, data_changed, _data_changed, country_data_changed, "
    "country_data_changed_neutral, neutral_fields, language_data_changed, language_data_changed_en, en_fields, "
    "language, countries.name as country_country_name "
    "from movie_items left join countries on countries.rowid = movie_items.country_country_id "
    "group by movie_items.rowid");
const QString &rowsSql(ComparisonRows::Kind kind)
{
    switch (kind) {
    case ComparisonRows::Kind::DiscTitles:
        return discRowsSql;
    case ComparisonRows::Kind::Series:
        return serieRowsSql;
    case ComparisonRows::Kind::Movies:
        break;
    }
    return movieRowsSql;
}

} // namespace

platform::Result<ComparisonRows::Rows> ComparisonRows::read(Kind kind)
{
    auto &db = VOVovazuduZeridav::sharedManager();
    Rows rows;
    // An SQLite error met inside the block, kept apart from the status of running the block. It is
    // checked first, so rows read before a failed step are not returned as a full list.
    std::optional<platform::Error> failure;
    const platform::Status status = db.executeSQLQuery([&] {
        sqlite3 *connection = db.sqliteDatabase();
        sqlite3_stmt *records = db.cachedStatement(rowsSql(kind));
        if (!records) {
            failure = SqliteError::error(connection);
            return;
        }
        const auto layout = RecordPersistence::rowLayout(records);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(records)) == SQLITE_ROW)
            rows.push_back(RecordPersistence::readRecordRow(records, layout));
        // The statement is cached for reuse, so it is rewound whether the loop ended or failed;
        // step still holds the loop's last code.
        sqlite3_reset(records);
        if (step != SQLITE_DONE)
            failure = SqliteError::error(connection);
    });
    if (failure)
        return *failure;
    if (!status.ok())
        return status.error();
    return rows;
}
