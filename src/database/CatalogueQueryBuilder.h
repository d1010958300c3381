#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <optional>
#include <vector>

class DatabaseManagerFetchOptions;

// One statement with its parameter values in marker order.
struct CatalogueQuery {
    QString sql;
    QVariantList values;
    // Set when every result row is one title row whose fields depend on that title alone: the
    // same rows as `sql` come from the rowids of `idsSql` (bound to `values`, in ascending
    // order) and the fields of those rows from `rowsSql`, which reads the titles whose rowids
    // lie between its parameters ?1 and ?2. `rowsTable`, `rowsFields` and `rowsFrom` are its
    // parts: the title table, the select list and the from clause with the joins; the first
    // `rowsBaseFields` fields are the template's own, the rest come with extras (a sort's). A
    // list can then keep fetched rows, fetch only the ones it lacks, and on a sort switch fetch
    // only the extra fields.
    QString idsSql;
    QString rowsSql;
    QString rowsBaseSql; // `rowsSql` with the template's fields only
    QString rowsTable;
    QStringList rowsFields;
    qsizetype rowsBaseFields = 0;
    QString rowsFrom;
    // With `idsSql`: the same limited to the rowids of a JSON array bound to its last parameter,
    // so that a list can test again just the titles a change touched. For a text search, the
    // search text and the positions in `values` that hold it: a search whose text contains the
    // previous one's keeps a subset of its titles (the search is a plain "contains"), so it can
    // test just those.
    std::optional<QString> searchText;
    std::vector<qsizetype> searchValues;
    QString idsWithinSql;
};

// The parental settings that a query applies while the lock is on.
struct ParentalRestriction {
    qint64 maxAllowed = std::numeric_limits<qint64>::max();
    qint64 serieMaxAllowed = std::numeric_limits<qint64>::max();
    bool allowUnrated = false;
    QVariant blockCategory;        // a category entry, or invalid
    QVariant blockOutsideCategory; // a category entry, or invalid
};

// Turns fetch options into one SELECT over a query template ("table", "fields", "joins",
// "filters", "extra"), grouped by the table's rowid so that conditions may test aggregates of
// joined rows; every value is a bound parameter. Pure: reads only its arguments.
class CatalogueQueryBuilder {
public:
    // Where conditions stand. havingOnly: all in the having clause. preferWhere: the same rows,
    // but while every join adds at most one row (joined on the other table's rowid) the
    // conditions without aggregates filter in the where clause, before the grouping.
    enum class ConditionPlacement { preferWhere, havingOnly };

    // The filter table the options give: the user's filters plus the entries for the parental
    // restriction, groups, box sets, on-disc options and search text. `optionText` receives the
    // key of dictionary formats (empty when the table has none).
    static QVariantMap filterTable(const DatabaseManagerFetchOptions &options,
                                   const ParentalRestriction &parental, QString *optionText = nullptr);

    // None when a filter key has no definition in the template, a key path finds no value, or
    // the template is not a dictionary.
    static std::optional<CatalogueQuery> build(const QVariant &queryTemplate,
                                               const DatabaseManagerFetchOptions &options,
                                               const ParentalRestriction &parental,
                                               ConditionPlacement placement = ConditionPlacement::preferWhere);

    // A key path walked from a filter value: text elements step into dictionaries; a final step
    // dictionary takes "name" and applies "selector" or "isCapitalized". Invalid when nothing is
    // found.
    static QVariant walkKeyPath(const QVariant &filterValue, const QVariantList &path);
};
