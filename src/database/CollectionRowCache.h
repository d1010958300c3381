#pragma once

#include "database/RecordRow.h"
#include "database/TitleChanges.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {
class DispatchQueue;
}
struct CatalogueQuery;
class ConnectedGroups;
class TitleRowsReader;
class VOVovazuduZeridav;

// The title rows that list statements fetched, kept while the catalogue stays unchanged. A
// rebuild then only asks which titles its conditions keep (a cheap rowid statement) and fetches
// the fields of titles it has not seen, so re-sorting, searching and filtering do not compute
// every title's joined lists again.
//
// Changes made on the list's own connection drop just the rows of the titles they touched: title
// rows SQLite reports one by one, child rows (a watched event, a genre) and named values (a
// genre's name) are attributed to their titles (TitleChanges), and the report is trusted only
// when it accounts for every change the connection counted. Anything else (a table no title can
// be found for, another connection, the schema) drops everything kept.
class CollectionRowCache {
public:
    using Row = std::shared_ptr<const RecordRow>;

    CollectionRowCache();
    ~CollectionRowCache();
    CollectionRowCache(const CollectionRowCache &) = delete;
    CollectionRowCache &operator=(const CollectionRowCache &) = delete;

    // The rows of `query` in its order, or false when the query has no row form or a statement
    // failed (the caller then runs the query itself). Only inside a statement block. `rowIds`,
    // when given, gets each row's rowid beside it.
    bool fetch(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<Row> &rows,
               std::vector<qint64> *rowIds = nullptr);
    // For a list that kept `kept` (ascending rowids) of `query`'s titles as they were at
    // `since`, deciding from the rows held then which of them `query` still keeps: the rows of
    // those `query` keeps now, the titles changed since tested again by its statement. False when
    // the changes since are not known or a statement failed. Only inside a statement block.
    bool fetchSince(VOVovazuduZeridav &manager, const CatalogueQuery &query, quint64 since, std::vector<qint64> kept,
                    std::vector<Row> &rows, std::vector<qint64> &rowIds);
    // Reads and keeps the rows of `query` of the titles `rowIds` (ascending) that are not held,
    // for a list that may soon want them (another sort's extra fields). `rows` gets the rows of
    // all of `rowIds` in their order, or stays empty when one is not listed. Only inside a
    // statement block.
    void readAhead(VOVovazuduZeridav &manager, const CatalogueQuery &query, const std::vector<qint64> &rowIds,
                   std::vector<Row> &rows);
    // How many rows of the rows statement `rowsSql` are held.
    size_t heldRowCount(const QString &rowsSql);
    void clear();
    // Moves on with every change fetch() sees: rows fetched at one generation are still the
    // catalogue's while it stays. 0 when the catalogue cannot tell. Only inside a statement block.
    quint64 generation(VOVovazuduZeridav &manager);
    // Title rows read from the catalogue since the cache was made.
    qint64 rowsRead() const { return m_rowsRead; }

private:
    struct Stamp {
        const void *connection = nullptr;
        qint64 totalChanges = -1;
        qint64 dataVersion = -1;
        qint64 schemaVersion = -1;
        bool operator==(const Stamp &) const = default;
    };
    // The layouts of the rows an entry's reader made, one set per reading thread, kept across
    // reads: rows read in many parts (read ahead, or after edits) then share a few layouts, and
    // what is worked out once per layout (the columns a sort reads) stays a handful of checks.
    struct ReadLayouts;
    struct Entry {
        QString rowsSql;
        // The title table whose rows alone the fields read (disc, movie, series: 0, 1, 2), or
        // -1 when they read other title rows too.
        int titleTable = -1;
        // Reads the entry's rows: every field, or for an entry of extra fields the rowid and
        // those.
        std::shared_ptr<const TitleRowsReader> reader;
        std::shared_ptr<ReadLayouts> layouts; // of `reader`'s rows
        QHash<qint64, Row> rows;
        // The statement's parts, which rows read again in part need.
        QString rowsTable;
        QStringList fields;
        QString from;
        bool onHeldRows = false; // its rows read through those of another entry (a sort's extras)
        // Rows that show a named value which changed since (a genre renamed): until fetched, when
        // only `staleFields` are read again and the rest is read through the row.
        QHash<qint64, Row> stale;
        QStringList staleFields;
        // The words of what it reads (its fields and joins), lower case: the tables it reads are
        // among them.
        QSet<QByteArray> words;
        bool readsView = false;      // names a view, whose tables do not show
        bool ownTableJoined = false; // the fields or joins read its title table beyond the title's row
        // The renames since the stale rows were held, and whether they are all the stale rows
        // miss: then a list of names is renamed in the rows instead of being read again.
        std::vector<TitleChanges::Report::Rename> renames;
        bool renamesExact = false;
        // For an entry of extra fields: the held entry its rows read through, and the count of
        // held-row changes as of which each of its rows is known to read through the row held
        // for its title there (so a fetch need not look the held rows up again).
        const Entry *basesCheckedWith = nullptr;
        quint64 basesCheckedAt = 0;
    };
    // Read-only connections of the cache's own that read missing rows, two threads at a time
    // when there are many; each serves one thread at a time, without SQLite's locking per call.
    struct Reader;
    using FetchedRows = std::vector<std::pair<qint64, Row>>;

    // The titles the last run of an ids statement with a text search kept.
    struct SearchedIds {
        QString idsSql;
        QVariantList otherValues; // its values but the search text's
        QString searchText;
        quint64 generation = 0;
        std::vector<qint64> rowIds;
    };

    // The titles the last run of an ids statement with these values kept, as of a generation.
    struct HeldIds {
        QString idsSql;
        QVariantList values;
        int titleTable = -1; // the one title table it reads, or -1
        quint64 generation = 0;
        std::vector<qint64> rowIds;
    };
    // The title rows each attributed change touched, by the generation it moved to, and apart
    // the titles of named values that changed, which only conditions reading those tables test.
    struct LoggedChange {
        quint64 generation = 0;
        std::vector<std::pair<int, qint64>> titleRows;
        std::vector<std::pair<int, qint64>> namedTitleRows;
        std::vector<QByteArray> namedTables;
        bool namedUnlisted = false; // too many named titles to log: such conditions run again whole
    };

    static Stamp stampOf(VOVovazuduZeridav &manager);
    // Runs `sql` with the query's values (and `within` on its last marker when not null),
    // appending the rowids; false when a statement failed.
    static bool runIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, const QString &sql,
                       const QByteArray &within, std::vector<qint64> &rowIds);
    // The titles of `titleTable` whose place in `query`'s ids may have changed since
    // `generation`, ascending; false when the changes are not known.
    bool touchedSince(const CatalogueQuery &query, int titleTable, quint64 generation, std::vector<qint64> &touched) const;
    // `rowIds` (ascending) without the `touched` titles, with those `query` keeps of them now.
    static bool retest(VOVovazuduZeridav &manager, const CatalogueQuery &query, const std::vector<qint64> &touched,
                       std::vector<qint64> &rowIds);
    // Brings held ids up to date by testing again just the titles changed since; false when the
    // changes are not known or a statement failed.
    bool followIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, HeldIds &held);
    // Follows the catalogue's changes; false when it cannot tell them.
    bool followNow(VOVovazuduZeridav &manager);
    // The rows of `rowIds` in `query`'s rows statement, held or read; false when a statement
    // failed or left one out.
    bool rowsOf(VOVovazuduZeridav &manager, const CatalogueQuery &query, const std::vector<qint64> &rowIds,
                std::vector<Row> &rows);
    // The rowids `query.idsSql` keeps, ascending: for a search that narrows the last one, found
    // among that one's titles; false when a statement failed.
    bool titleIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<qint64> &rowIds);
    // The same run again, or for a search that narrows the last one among that one's titles.
    bool searchedIds(VOVovazuduZeridav &manager, const CatalogueQuery &query, std::vector<qint64> &rowIds);
    // Brings kept rows up to date with `stamp`: drops the changed title rows, or everything.
    void follow(VOVovazuduZeridav &manager, const Stamp &stamp);
    static bool readsAny(const Entry &entry, const std::vector<QByteArray> &tables);
    // The title table whose changed rows alone an entry drops when `tables` changed, or -1 when
    // it drops every row.
    static int followedTable(const Entry &entry, const std::vector<QByteArray> &tables);
    // The views of the catalogue's schema, read again when it changes.
    void readViews(VOVovazuduZeridav &manager);
    bool namesView(const Entry &entry) const;
    // The rows of `rowIds` of an entry of extra fields in `ordered`, a gap for each of `missing`
    // and its held row in `missingBases` (null when there is none): a row whose held row is no
    // longer the one it reads through is made again over the held row, with its own columns as
    // they were. The held rows of every title are fetched first; false when a statement failed.
    // While every row of the entry is known to read through the held one, only its own are
    // looked up.
    bool followBase(VOVovazuduZeridav &manager, const std::vector<qint64> &rowIds, Entry &base, Entry &entry,
                    std::vector<Row> &ordered, std::vector<qint64> &missing, std::vector<Row> &missingBases);
    // The entry of `rowsSql`, made with a reader of `fields` when there is none.
    Entry &entryFor(const QString &rowsSql, const CatalogueQuery &query, const QStringList &fields);
    // Reads the rows of `missing` titles (ascending), on two threads when there are many, each
    // equal to one of `previous` as that one, through `bases` when given (one per title, see
    // TitleRowsReader::read), in `layouts` when given (those of `rowsReader`); false when a
    // statement failed.
    bool readMissing(VOVovazuduZeridav &manager, const TitleRowsReader &rowsReader, const std::vector<qint64> &missing,
                     FetchedRows &rows, const Row *bases = nullptr, const QHash<qint64, Row> *previous = nullptr,
                     ReadLayouts *layouts = nullptr);
    // Moves the rows into the entry; with `ordered`, each empty place first gets the row of its
    // title in `rowIds` (one per place), so that the caller need not look them up again.
    void keep(FetchedRows &rows, Entry &entry, const std::vector<qint64> *rowIds = nullptr, std::vector<Row> *ordered = nullptr);
    // Marks the entry's rows of titles that show a changed named value, or drops those whose
    // columns cannot be told apart; renames that lists of names show exactly are made in the
    // rows at once.
    static void markStale(VOVovazuduZeridav &manager, Entry &entry, const TitleChanges::Report &changes);
    // Fetches the rows of `missing` titles (ascending) into the entry: of stale rows only the
    // stale fields, read through the stale row; false when a statement failed.
    bool fetchRows(VOVovazuduZeridav &manager, const std::vector<qint64> &missing, Entry &entry);
    // The rows of `stale` titles (ascending) through `bases` (null for a title to read whole),
    // made from their `staleRows` when the entry's renames are all they miss and its stale
    // fields are lists of names; false when they cannot be.
    static bool renamedRows(VOVovazuduZeridav &manager, const Entry &entry, const std::vector<qint64> &stale,
                            const std::vector<Row> &staleRows, const std::vector<Row> &bases, FetchedRows &rows);
    // Fetches the fields of `missing` titles into the entry; false when a statement failed.
    bool fetchMissing(VOVovazuduZeridav &manager, const std::vector<qint64> &missing, Entry &entry);
    // Fetches the rows of `missing` titles into an entry of extra fields: their held rows
    // `bases`, one per title, with the extra fields read alone; the empty places of `ordered`
    // (the titles `rowIds`) get them.
    bool fetchMerged(VOVovazuduZeridav &manager, const std::vector<qint64> &missing, const std::vector<Row> &bases,
                     Entry &entry, const std::vector<qint64> &rowIds, std::vector<Row> &ordered);
    // Every connected title's groups as of the current stamp, read once for the reads of many
    // titles' connected-groups field; null when they could not be read (the field's subquery
    // then reads each title's).
    const ConnectedGroups *connectedGroups(VOVovazuduZeridav &manager);
    // Starts reading them on the helper's reader, for a fetch that is about to read the
    // connected-groups field of many titles: the read then overlaps the look-ups of held rows.
    void readConnectedGroupsAhead();
    // Waits for a read started ahead, which uses the helper's reader, to end.
    void waitForGroupsAhead();
    Reader *readerFor(size_t index);
    void closeReaders();
    void keepAsPrevious(Entry &&entry);
    // Swaps fetched rows that equal held-back ones for those, which are then no longer held back.
    void reusePrevious(const QString &rowsSql, FetchedRows &rows);
    // The held-back rows of a statement, or null.
    const QHash<qint64, Row> *previousRows(const QString &rowsSql) const;
    // Swaps rows that equal ones of `previous` for those, changing nothing else: readers do it
    // on their own threads as they go.
    static void swapForPrevious(const QHash<qint64, Row> &previous, FetchedRows &rows);

    // Field lists in use: the list's default one and those sort extras add (per title table),
    // and the local search's.
    static constexpr size_t kEntries = 9;
    std::mutex m_mutex;
    std::atomic<qint64> m_rowsRead{0};
    Stamp m_stamp;
    std::vector<QByteArray> m_views; // lower case
    qint64 m_viewsSchema = -1;
    std::list<Entry> m_entries; // most recently used first
    // Rows dropped by the last change, per field list, until fetched again: a row fetched again
    // with the same values is the one kept before, with the sort values and sections made for it.
    std::list<Entry> m_previous;
    // Moves on with every change follow() sees, so searched ids know they are stale.
    quint64 m_generation = 0;
    // Moves on whenever held rows may have been dropped or replaced, or entries let go:
    // the changes Entry::basesCheckedAt counts.
    quint64 m_heldRowsChanges = 0;
    std::list<SearchedIds> m_searched; // most recently used first; one per title table's statement
    std::list<HeldIds> m_heldIds;      // most recently used first
    // Changes attributed since generation m_loggedSince, a bounded number of rows.
    std::vector<LoggedChange> m_changeLog;
    quint64 m_loggedSince = 0;
    size_t m_loggedRows = 0;
    std::unique_ptr<Reader> m_readers[2];
    std::unique_ptr<ConnectedGroups> m_connectedGroups;
    Stamp m_connectedGroupsStamp;
    struct GroupsAhead;
    std::shared_ptr<GroupsAhead> m_groupsAhead; // started, not yet taken
    // Its own worker for the second half: the shared pool may be busy freeing the old list.
    std::shared_ptr<platform::DispatchQueue> m_helperQueue;
};
