// The persons list of the persons browser: who is credited in the collection, by role and kind
// of title, by name or by the number of titles, in letter sections.
#include "database/CataloguePersons.h"

#include "collection/PersonsContent.h"
#include "database/LikePattern.h"
#include "database/RecordPersistence.h"
#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Collation.h"
#include "platform/foundation/SettingsStore.h"

#include <QVariantList>
#include <algorithm>
#include <sqlite3.h>

namespace {

// Builds one SQL statement from the filters and the sort order, runs it on the catalogue's
// connection and distributes the resulting names over sections. personsStatement returns the text
// together with its values, which must be appended in the order of their question marks.
// personsWithPersonsType copies the rows out while the statement is open and groups them only
// afterwards. The order within a section is thus the one SQL gave, while the sections themselves
// are sorted separately.
struct PersonsStatement {
    QString sql;
    QVariantList values;
};

qint64 integerSetting(const char *key)
{
    // A value that cannot be read as a number counts as 0, which is a meaningful choice for both
    // settings read below.
    return platform::SettingsStore::standard().value(QLatin1String(key)).toLongLong();
}

// Only fixed fragments and column names enter the text; the search text and roles are bound.
PersonsStatement personsStatement(quint64 personsType, quint64 collectionItemType, const QString &searchName,
                                  quint64 sortBy, bool ascending)
{
    PersonsStatement s;
    QString &sql = s.sql;
    const bool byCredits = sortBy == 1;
    // The bracket opened here is closed only after the inner "having", so the conditions added in
    // between filter credits before they are counted. The joins supply the title columns that
    // "having" tests.
    if (byCredits) {
        sql += QLatin1String("select name, count() as t_count from "
                             "(select name from persons "
                             "left join disc_items on disc_items.rowid = disc_item_id "
                             "left join movie_items on movie_items.rowid = movie_item_id "
                             "left join serie_items on serie_items.rowid = serie_item_id ");
    } else {
        sql += QLatin1String("select name from persons ");
    }

    bool hasCondition = false;
    // Tests for null, not for empty: an empty but non-null text still adds the condition and its
    // bound value.
    if (!searchName.isNull()) {
        sql += QLatin1String("where name like ? escape '\\' ");
        s.values << containsLikePattern(searchName);
        hasCondition = true;
    }
    if (personsType != 0) {
        sql += hasCondition ? QLatin1String("and ") : QLatin1String("where ");
        // The brackets are needed because "and" binds tighter than "or"; without them a name
        // condition would apply to the first role only. Type 5 gives three alternatives and binds
        // 2, 3 and 4.
        sql += QLatin1String("( ");
        const QList<qint64> roles = personsType == 5 ? QList<qint64>{2, 3, 4} : QList<qint64>{qint64(personsType)};
        for (qsizetype i = 0; i < roles.size(); ++i) {
            if (i > 0)
                sql += QLatin1String("or ");
            sql += QLatin1String("type = ? ");
            s.values << roles.at(i);
        }
        sql += QLatin1String(") ");
        hasCondition = true;
    }
    if (collectionItemType != 0) {
        sql += hasCondition ? QLatin1String("and ") : QLatin1String("where ");
        const char *column = collectionItemType == 4 ? "movie_item_id" : collectionItemType == 2 ? "serie_item_id" : "disc_item_id";
        sql += QLatin1String(column) + QLatin1String(" is not null ");
    }

    const QLatin1String direction = ascending ? QLatin1String("asc") : QLatin1String("desc");
    if (byCredits) {
        // Each list collects what a credit must meet to count for its kind of title. The name
        // order skips all this, so it can list persons whose titles are not counted here.
        QStringList disc{QStringLiteral("disc_item_id is not null")};
        QStringList series{QStringLiteral("serie_item_id is not null")};
        QStringList movies{QStringLiteral("movie_item_id is not null")};
        const qint64 tvSeriesOnDisc = integerSetting("dTVSeriesOnDisc");
        const qint64 moviesOnDisc = integerSetting("dMoviesOnDisc");
        // 0 leaves out discs marked as TV series, 1 leaves out series that exist only through a
        // disc, and other values leave out neither.
        if (tvSeriesOnDisc == 0)
            disc << QStringLiteral("disc_items.work_as_tvseries = 0");
        else if (tvSeriesOnDisc == 1)
            series << QStringLiteral("serie_items._only_on_disc_item = 0");
        // With 0 a disc linked to a movie counts only while that movie is not in movie_items, so
        // the pair is not counted twice.
        if (moviesOnDisc == 0)
            disc << QStringLiteral("(disc_items.movie_item_id_on_server is null or (select count() from movie_items "
                                   "where id_on_server = movie_item_id_on_server) = 0)");
        else if (moviesOnDisc == 1)
            movies << QStringLiteral("movie_items._only_on_disc_item = 0");
        const QStringList kinds{QLatin1Char('(') + disc.join(QLatin1String(" and ")) + QLatin1Char(')'),
                                QLatin1Char('(') + series.join(QLatin1String(" and ")) + QLatin1Char(')'),
                                QLatin1Char('(') + movies.join(QLatin1String(" and ")) + QLatin1Char(')')};
        // Grouping by title without the role makes a person who both directed and wrote one movie
        // count once for it. The outer grouping then counts these groups per name.
        sql += QLatin1String("group by name, disc_item_id, serie_item_id, movie_item_id ");
        sql += QLatin1String("having ") + kinds.join(QLatin1String(" or ")) + QLatin1String(") ");
        sql += QLatin1String("group by name ");
        sql += QLatin1String("having t_count > 0 order by t_count ") + direction;
    } else {
        sql += QLatin1String("group by name ");
        sql += QLatin1String("order by name ") + direction;
    }
    return s;
}

struct PersonRow {
    QString name;
    qint64 count;
};

} // namespace

PersonsContent CataloguePersons::personsWithPersonsType(quint64 personsType, quint64 collectionItemType,
                                                         const QString &searchName, quint64 sortBy, bool ascending)
{
    PersonsContent content;
    // Only the name and the credits orders have a statement.
    if (sortBy > 1)
        return content;

    const PersonsStatement statement = personsStatement(personsType, collectionItemType, searchName, sortBy, ascending);
    QList<PersonRow> rows;
    m_catalogue.executeSQLQuery([&] {
        // Without a statement the rows stay empty, and the result has no sections.
        sqlite3_stmt *stmt = m_catalogue.cachedStatement(statement.sql);
        if (!stmt)
            return;
        RecordPersistence::bindValues(stmt, statement.values);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to SQLite and is valid only until the next step or reset, so it is
            // copied at once. Asking for the text before the byte count makes that count the
            // length in UTF-8.
            const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
            rows.append({name ? QString::fromUtf8(name, sqlite3_column_bytes(stmt, 0)) : QString(QLatin1String("")),
                         sqlite3_column_count(stmt) > 1 ? qint64(sqlite3_column_int64(stmt, 1)) : 0});
        }
        // The statement is cached and will be used again; the reset ends its read and allows new
        // values to be bound.
        sqlite3_reset(stmt);
    });

    // Sectioning needs no connection, so it runs after the block and keeps the queue free.
    for (const PersonRow &row : std::as_const(rows)) {
        const QString title = sortBy == 0 ? platform::Collation::sectionIndexTitle(row.name)
                                          : platform::Collation::otherSectionTitle();
        auto it = content.persons.find(title);
        // A title enters the sections only when its first person arrives, so it is listed once and
        // no section is empty.
        if (it == content.persons.end()) {
            it = content.persons.insert(title, {});
            content.sections << title;
        }
        it->append(PersonModel(row.name, row.count));
    }
    // Both directions use a strict comparison, as std::sort requires; negating the ascending
    // result would call equal titles smaller than each other.
    std::sort(content.sections.begin(), content.sections.end(), [ascending](const QString &a, const QString &b) {
        const int order = platform::Collation::compare(a, b, Qt::CaseSensitive);
        return ascending ? order < 0 : order > 0;
    });
    return content;
}
