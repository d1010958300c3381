#include "database/ComparisonRows.h"

#include "database/RecordPersistence.h"
#include "database/SqliteError.h"
#include "database/VOVovazuduZeridav.h"

#include <optional>
#include <sqlite3.h>

namespace {

const QString discRowsSql = QStringLiteral(
    "select rowid, id_on_server, data_changed, covers_changed, _data_changed, data_locked, covers_locked from disc_items");
const QString serieRowsSql = QStringLiteral(
    "select serie_items.rowid, id_on_server, data_changed, _data_changed, country_data_changed, "
    "country_data_changed_neutral, neutral_fields, language_data_changed, language_data_changed_en, en_fields, "
    "_last_episode_added, _last_episode_personal_data_changed, language, countries.name as country_country_name "
    "from serie_items left join countries on countries.rowid = serie_items.country_country_id "
    "group by serie_items.rowid");
const QString movieRowsSql = QStringLiteral(
    "select movie_items.rowid, id_on_server, data_changed, _data_changed, country_data_changed, "
    "country_data_changed_neutral, neutral_fields, language_data_changed, language_data_changed_en, en_fields, "
    "language, countries.name as country_country_name "
    "from movie_items left join countries on countries.rowid = movie_items.country_country_id "
    "group by movie_items.rowid");
const QString episodeCountSql =
    QStringLiteral("select count() from episode_items where serie_item_id = ? and _is_in_collection > 0");

const QString episodeCountKey = QStringLiteral("number_of_episode_items_in_collection");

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

platform::Result<QList<QVariantMap>> ComparisonRows::read(Kind kind)
{
    auto &db = VOVovazuduZeridav::sharedManager();
    QList<QVariantMap> rows;
    std::optional<platform::Error> failure;
    const platform::Status status = db.executeSQLQuery([&] {
        sqlite3 *connection = db.sqliteDatabase();
        sqlite3_stmt *records = db.cachedStatement(rowsSql(kind));
        sqlite3_stmt *episodes = kind == Kind::Series ? db.cachedStatement(episodeCountSql) : nullptr;
        if (!records || (kind == Kind::Series && !episodes)) {
            failure = SqliteError::error(connection);
            return;
        }
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(records)) == SQLITE_ROW) {
            QVariantMap data;
            RecordPersistence::readRow(records, data);
            if (episodes) {
                sqlite3_reset(episodes);
                sqlite3_bind_int64(episodes, 1, sqlite3_column_int64(records, 0));
                if (sqlite3_step(episodes) == SQLITE_ROW)
                    data.insert(episodeCountKey, qint64(sqlite3_column_int64(episodes, 0)));
            }
            rows.append(std::move(data));
        }
        if (step != SQLITE_DONE)
            failure = SqliteError::error(connection);
    });
    if (failure)
        return *failure;
    if (!status.ok())
        return status.error();
    return rows;
}
