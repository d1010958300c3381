/*
 * Answers questions about single records: whether one is stored, whether its IMDb id occurs in the
 * database, which paths are stored for it and what its rating is called. The first three take an
 * id from the item, give up early when it is empty, and run one cached statement in a block on the
 * shared manager. The block hands its result back through a captured local, so it must have run
 * before executeSQLQuery returns. The rating goes through the manager's resource lookups instead.
 */
#include "database/RecordLookups.h"

#include "database/VOVovazuduZeridav.h"

#include <sqlite3.h>

bool RecordLookups::isInDatabase(const CollectionItem &item)
{
    const QString id = item.serviceId();
    // A record without a service id was never stored under one.
    if (id.isEmpty())
        return false;
    const QString table = item.tableName();
    // Every record class names its table in code.
    if (table.isEmpty())
        qFatal("no table for class %s", qPrintable(item.className()));
    // Stays false when the statement cannot be prepared, so false means "not found" or "could not
    // be asked".
    bool found = false;
    auto &manager = VOVovazuduZeridav::sharedManager();
    // A table name cannot be a bound parameter, so it is spliced in; the id is bound.
    const QString sql = QStringLiteral("SELECT rowid FROM %1 WHERE id_on_server = ?").arg(table);
    (void)manager.executeSQLQuery([&] {
        sqlite3_stmt *stmt = manager.cachedStatement(sql);
        if (!stmt)
            return;
        const QByteArray utf8 = id.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
        // Ends the read after the first row and leaves the cached statement ready for its next
        // use.
        sqlite3_reset(stmt);
    });
    return found;
}

// Where the id is looked up depends on the item's type: disc titles have it in their own column,
// series and movies in the list of remotes. Other types give false. The item's own stored row is
// not left out and counts as a find.
bool RecordLookups::isThereItemsWithSameImdbExcludeMediaType(const CollectionItem &item, const QString &mediaType)
{
    const QVariantMap d = item.data();
    QString imdbId;
    QString sql;
    // A media type of blanks alone counts as none.
    const bool excluding = !mediaType.trimmed().isEmpty();
    if (item.itemType() == CollectionItemType::DiscTitle) {
        imdbId = d.value(QStringLiteral("imdb_id")).toString();
        sql = QStringLiteral("select 1 from disc_items where (imdb_id = ?)");
        // The null test is needed because "null not like ?" is null and would drop discs without a
        // media type. The bound type works as a like pattern: "%" and "_" are wildcards and the
        // case of ASCII letters is ignored.
        if (excluding)
            sql += QStringLiteral(" and (disc_items.media_type not like ? or disc_items.media_type is null)");
    } else if (item.itemType() == CollectionItemType::TVSeries || item.itemType() == CollectionItemType::Movie) {
        // The first entry named "imdb" decides; later ones are not read.
        for (const QVariant &entry : d.value(QStringLiteral("remotes")).toList()) {
            const QVariantMap remote = entry.toMap();
            if (remote.value(QStringLiteral("name")).toString() == QLatin1String("imdb")) {
                imdbId = remote.value(QStringLiteral("id")).toString();
                break;
            }
        }
        // Both kinds share the remotes table, and the filled link column tells a series' row from
        // a movie's. The media type plays no part in these statements.
        sql = item.itemType() == CollectionItemType::TVSeries
            ? QStringLiteral("select 1 from remotes where remotes.id = ? and serie_item_id NOT NULL")
            : QStringLiteral("select 1 from remotes where remotes.id = ? and movie_item_id NOT NULL");
    } else {
        return false;
    }
    // An empty id could otherwise match rows that store an empty one.
    if (imdbId.isEmpty())
        return false;
    bool found = false;
    auto &manager = VOVovazuduZeridav::sharedManager();
    (void)manager.executeSQLQuery([&] {
        sqlite3_stmt *stmt = manager.cachedStatement(sql);
        if (!stmt)
            return;
        const QByteArray idUtf8 = imdbId.toUtf8();
        const QByteArray typeUtf8 = mediaType.toUtf8();
        sqlite3_bind_text(stmt, 1, idUtf8.constData(), int(idUtf8.size()), SQLITE_TRANSIENT);
        // The series and movie statements have one placeholder, so a second value is bound only
        // where the statement has a place for it.
        if (excluding && sqlite3_bind_parameter_count(stmt) >= 2)
            sqlite3_bind_text(stmt, 2, typeUtf8.constData(), int(typeUtf8.size()), SQLITE_TRANSIENT);
        found = sqlite3_step(stmt) == SQLITE_ROW;
        sqlite3_reset(stmt);
    });
    if (!excluding)
        return found;
    // With a media type given, an item that is itself a "TV Serie" gets false whatever was found.
    return found && d.value(QStringLiteral("media_type")).toString() != QLatin1String("TV Serie");
}

QVariantList RecordLookups::storedDunePaths(const CollectionItem &item, const QString &table)
{
    const QString id = item.serviceId();
    if (id.isEmpty())
        return {};
    QString text;
    auto &manager = VOVovazuduZeridav::sharedManager();
    // The table name becomes part of the SQL, so it must come from code and never from typed or
    // loaded text.
    const QString sql = QStringLiteral("select _dune_paths from %1 where id_on_server = ?").arg(table);
    (void)manager.executeSQLQuery([&] {
        sqlite3_stmt *stmt = manager.cachedStatement(sql);
        if (!stmt)
            return;
        const QByteArray utf8 = id.toUtf8();
        sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        // A missing row, a null or a value that is not text leaves the text empty, and the parser
        // below gets that empty text.
        if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_type(stmt, 0) == SQLITE_TEXT)
            text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)),
                                     sqlite3_column_bytes(stmt, 0));
        sqlite3_reset(stmt);
    });
    return CollectionItem::parsedDunePaths(text);
}

QString RecordLookups::parentalRatingString(const CollectionItem &item)
{
    // A title without a rating reads as level 0, as everywhere else the level is compared.
    const qint64 level = item.parentalRating().toLongLong();
    // The last argument is true for series alone; a disc title asks with false, as a movie does.
    return VOVovazuduZeridav::sharedManager().resourceLookups().getParentalRating(level, item.parentalRatingCountry(),
                                                                item.itemType() == CollectionItemType::TVSeries);
}
