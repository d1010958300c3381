#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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
    // Groups by service id, sorted by id and then `order`; the ids are kept in one buffer, so
    // that reading a hundred thousand of them makes no object each.
    class Links {
    public:
        struct Entry {
            size_t offset = 0;
            size_t size = 0;
            qint64 order = 0;
            qint64 group = 0;
        };
        void add(const char *id, int bytes, qint64 order, qint64 group);
        void sort();
        // The entries of `id`, in order.
        std::pair<const Entry *, const Entry *> of(std::string_view id) const;

    private:
        std::string_view idOf(const Entry &entry) const { return std::string_view(m_ids).substr(entry.offset, entry.size); }
        std::string m_ids;
        std::vector<Entry> m_entries;
    };

    // Appends the name of `group` when it has one, after the separator when `any` came before.
    void appendName(qint64 group, const QByteArray &separator, std::string &joined, bool &any) const;

    QHash<qint64, QByteArray> m_names; // of the groups that have one
    // The groups of the series and of the movies by service id, in the groups' order.
    Links m_serieGroups;
    Links m_movieGroups;
    // The groups of the discs connected to a series, and to a movie, by disc rowid.
    Links m_discGroupsOfSerie;
    Links m_discGroupsOfMovie;
};
