#pragma once

#include "database/ConnectedGroups.h"
#include "database/RecordRow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3_stmt;

// Reads the list fields of titles by rowid ranges. A field that aggregates a child table for its
// title ("(select group_concat(...) from persons where persons.disc_item_id = disc_items.rowid)")
// is read by a statement of its own that walks the child table once, grouped by title, instead
// of once per title; the title statement and these are stepped side by side in rowid order. The
// text joined from one table's rows is joined here from the rows themselves.
class TitleRowsReader {
public:
    using Row = std::shared_ptr<const RecordRow>;
    using Rows = std::vector<std::pair<qint64, Row>>;
    using StatementFor = std::function<sqlite3_stmt *(const QString &sql)>;

    // `fields` the select list (one named "rowid" gives the title's rowid), `from` the from
    // clause with its joins, over the title table `table`.
    TitleRowsReader(const QString &table, const QStringList &fields, const QString &from);

    // The layouts of the rows one caller reads, kept across its calls so that rows read in
    // parts share them.
    struct Layouts {
        std::shared_ptr<const RecordRow::Layout> own;
        // Per layout of the held rows (kept alive, so that no other takes its address), that of
        // the rows read through them; the few most recent.
        std::vector<std::pair<std::shared_ptr<const RecordRow::Layout>, std::shared_ptr<const RecordRow::Layout>>> onBase;
    };

    // Appends the rows of the ascending `ids`; false when a statement failed. With `bases` (one
    // per id, in the same order), each row reads through its title's held row and keeps its own
    // columns after the first (the rowid, which the held row has): a sort's extra fields become
    // the rows the list uses as they are read, with no row of their own made and copied for each
    // title. A null base leaves its title out. `layouts`, when given, are used and filled instead
    // of layouts of this call's own. With `connected`, the template's connected-groups field is
    // joined from it instead of read by a subquery per title.
    bool read(const StatementFor &statementFor, const qint64 *ids, size_t count, Rows &rows,
              const Row *bases = nullptr, Layouts *layouts = nullptr, const ConnectedGroups *connected = nullptr) const;
    // Whether the fields hold the template's connected-groups field, which read() can join.
    bool readsConnectedGroups() const { return m_connected.has_value(); }

    const QString &titleSql() const { return m_titleSql; }
    // The statements per aggregated field (for tests and benchmarks).
    QStringList childSqls() const;

    // `field` as read for each title: a subquery that reads its title only through columns other
    // than the rowid (a connected title's groups, by the service ids the title holds) is read once
    // for all the titles that lack those columns, most of a collection, and for each of the others.
    static QString withNullColumnsOnce(const QString &table, const QString &field);

private:
    struct Child {
        QString sql;
        QByteArray name; // of its column in the title statement, which reads null there
        // For a statement of the child rows themselves, what their values are joined with.
        QByteArray separator;
        bool joins = false;
    };
    QString m_titleSql;
    std::vector<Child> m_children;
    std::optional<ConnectedGroups::Field> m_connected;
    // The title statement with the connected-groups field read null and its key columns after
    // the others, which rows do not keep.
    QString m_connectedTitleSql;
};
