#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3_stmt;

// The groups of the titles connected to each title, read for every title at once from the
// indexes that hold them, and joined here as the list template's connected-groups field joins
// them per title: a disc's are the groups of its series and movie, each once in the groups'
// order; a series' or movie's are its discs' groups in the discs' order (the order the per-title
// subquery steps the disc_items index by the connected id: by disc rowid). Groups without a name
// are left out and no group at all reads null, as group_concat does.
class ConnectedGroups {
public:
    using StatementFor = std::function<sqlite3_stmt *(const QString &sql)>;

    enum class Side { Disc, Serie, Movie };
    // The template's connected-groups field over one title table, recognised by its exact text.
    struct Field {
        Side side = Side::Disc;
        QByteArray separator;
        QString alias;
        // The title's columns the groups are found by, which the title statement reads instead.
        QStringList keyColumns;
    };
    // The form of `field` over `table` when it is that field, its text byte for byte.
    static std::optional<Field> recognise(const QString &table, const QString &field);

    // Reads every connected title's groups; false when a statement failed.
    bool read(const StatementFor &statementFor);

    // The groups of the title whose key columns read `keys` (null text for a null column), joined
    // with `field`'s separator into `joined`; false for null.
    bool join(const Field &field, const char *const *keys, const int *keyBytes, std::string &joined) const;

private:
    bool appendNames(const std::vector<qint64> &groups, const QByteArray &separator, std::string &joined) const;

    QHash<qint64, QByteArray> m_names; // of the groups that have one
    // By service id, the groups of the series and movies that have it.
    QHash<QByteArray, std::vector<qint64>> m_serieGroups;
    QHash<QByteArray, std::vector<qint64>> m_movieGroups;
    // By a series' or movie's service id, the groups of the discs connected to it, by disc rowid.
    QHash<QByteArray, std::vector<qint64>> m_discGroupsOfSerie;
    QHash<QByteArray, std::vector<qint64>> m_discGroupsOfMovie;
};
