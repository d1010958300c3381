#pragma once

#include "database/CollectionRowCache.h"
#include "database/StoredCollectionArrangement.h"
#include "model/CollectionItem.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

struct CatalogueQuery;
class DatabaseManagerFetchOptions;
class VOVovazuduZeridav;
namespace platform {
class Operation;
class OperationQueue;
}

// One published collection list. Never changed after publication, so screens read it without
// locks.
struct CollectionItems {
    QHash<QString, CollectionItemList> sections; // section title -> its records in sorted order
    QStringList sectionSequence;                 // section titles in display order
    qint64 count = 0;                            // records fetched, each counted once
    CollectionItemList queue;                    // the sections' records in sequence order
    // Only the start of the list (a start shows it from the stored list while the rest is
    // read): the count and section titles are the whole list's, the records the first ones.
    bool partial = false;
    qsizetype wholeQueueSize = 0; // the whole list's queue length, for a partial one
};

// The current collection list of the catalogue and its rebuilds: one rebuild at a time on the
// reload queue, a newer request cancelling the queued and the running ones, the list published
// on the main thread.
class CollectionList : public std::enable_shared_from_this<CollectionList> {
public:
    static inline const QString loadingDidStartNotification = QStringLiteral("CollectionItemsLoadingDidStart");
    static inline const QString loadingDidStopNotification = QStringLiteral("CollectionItemsLoadingDidStop");
    static inline const QString filtersChangedNotification = QStringLiteral("DatabaseFiltersChanged");
    // Posted on the main thread each time `items()` is replaced or cleared, before the rebuild's
    // completion and "CollectionItemsLoadingDidStop"; browse screens redraw on it.
    static inline const QString itemsDidChangeNotification = QStringLiteral("CollectionItemsDidChange");

    // `rows`: the held title rows, which outlive the list.
    CollectionList(VOVovazuduZeridav &manager, CollectionRowCache &rows);
    ~CollectionList();
    // Cancels the rebuilds and waits for the running one; the owner calls it before letting go,
    // so no rebuild outlives the manager.
    void shutdown();
    CollectionList(const CollectionList &) = delete;
    CollectionList &operator=(const CollectionList &) = delete;

    // Hooks the parental setters' reload and the catalogue clear to this list.
    void installHooks();

    std::shared_ptr<const CollectionItems> items() const;
    void clearItems();

    std::optional<QString> searchString() const;
    void setSearchString(const std::optional<QString> &text);
    std::optional<QSet<QString>> previousSearchCheckedItemsServiceIDs() const;
    void setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids);

    void reload(std::function<void()> completion);
    // The list rebuilt, unpublished, and stored for the next start when the stored one is
    // stale; returns once it is written. For the quit: the list shown is left as it is.
    void storeForNextStart();
    platform::OperationQueue &reloadQueue();
    // Runs on the rebuild's thread once a start's first titles are published, before the rest
    // is read: tests hold the rest there with a latch. None (the default) runs straight on.
    static void setRestOfStartHold(std::function<void()> hold);

private:
    // The stored arrangement's part of the list (CollectionListStored.cpp): the first list of a
    // process shown from it, and each rebuilt list kept in it.
    friend class CollectionListStoredList;
    // The rows a rebuild takes from the held lists (CollectionListHeldSearch.cpp).
    friend class CollectionListHeldSearch;
    struct Request {
        QDateTime askedAt;
        bool parentalActive = false;
        QSet<QString> checkedServiceIds;
        std::optional<QString> searchString;
        std::function<void()> completion;
        quint64 number = 0;
    };
    // A request for the list as the settings and check marks are now, numbered as the newest.
    Request newRequest();
    // The rows of one title table as a rebuild fetched them, ascending by rowid, and the records
    // made of them.
    struct Fetched {
        std::vector<CollectionRowCache::Row> rows;
        std::vector<qint64> rowIds; // beside the rows, or empty when the held rows did not serve
        std::vector<CollectionItemPtr> records;
        // Beside the records, the row each was made with or taken over with (its title's row), to
        // compare without reading the rows again; the row beside it keeps it alive.
        std::vector<const RecordRow *> recordRows;
        // The ids statement of its query and the query's values but the search text's, or empty.
        QString idsSql;
        QVariantList otherValues;
        QString rowsSql;
    };
    // The titles of a rebuilt list with their order and sections, which the next rebuild starts
    // from: it takes over the records of unchanged rows and, under the same order and sections,
    // those rows' places and titles.
    struct Held;
    // The rebuilt list, or none when the operation was cancelled on the way.
    std::shared_ptr<CollectionItems> rebuild(const Request &request, const std::weak_ptr<platform::Operation> &operation);
    DatabaseManagerFetchOptions listOptions(const QString &table, const Request &request, const QVariantMap &sorting);
    std::optional<CatalogueQuery> listQuery(const QString &table, const Request &request, const QVariantMap &sorting);
    void fetchTable(const std::optional<CatalogueQuery> &query, Fetched &fetched);
    void fetchTable(const QString &table, const Request &request, const QVariantMap &sorting, Fetched &fetched);
    // A held title listed again with a changed row (with its record when the row was read again
    // in part, else a new one): its index in the held list and in the new one, both rows, and
    // whether one row keeps what both make of the title's columns (its place by title), told
    // while the new row is at hand rather than in a pass over every row again.
    struct ChangedTitle {
        quint32 heldIndex = 0;
        quint32 index = 0;
        const RecordRow *before = nullptr;
        const RecordRow *now = nullptr;
        bool sameTitleKeeper = false;
    };
    // Makes the fetched rows' records, taking over those of `held` whose rows are unchanged or
    // read again in part; `heldIndex` gets, per held title taken over unchanged, its index in the
    // new list or -1, and `changed` the other titles listed by both.
    static void makeRecords(std::vector<Fetched> &tables, const Held *held, const Request &request,
                            std::vector<qint32> &heldIndex, std::vector<ChangedTitle> &changed);
    // After a list of many titles is shown, reads the extra fields of the other sorts that have
    // them (directors, groups) for its titles, a part at a time, so that a first switch to such
    // a sort sorts held rows instead of reading them; stops at a newer request
    // (CollectionListReadAhead.cpp).
    void readSortExtrasAhead(const Request &request, const std::weak_ptr<platform::Operation> &operation);
    static void postItemsDidChange();
    // `stored`: the list shown from the stored arrangement, which neither ends the loading nor
    // calls the completion.
    void publish(const std::shared_ptr<CollectionItems> &items, const Request &request,
                 const std::shared_ptr<platform::Operation> &operation, bool stored = false);

    VOVovazuduZeridav &m_manager;
    mutable std::mutex m_mutex;
    std::shared_ptr<const CollectionItems> m_items;
    std::optional<QString> m_searchString;
    std::optional<QSet<QString>> m_previousSearchCheckedItemsServiceIDs;
    std::unique_ptr<platform::OperationQueue> m_reloadQueue;
    // The number of the newest reload asked for; only its list is published.
    std::atomic<quint64> m_latestRequest{0};
    CollectionRowCache &m_rowCache;
    // Used by the rebuilds alone, one at a time: the last list, and while it is a search's the
    // last list without one (which the search's end finds again).
    std::shared_ptr<const Held> m_held;
    std::shared_ptr<const Held> m_heldUnsearched;
    // The last list under the order or sections before the shown ones: a switch back takes over
    // its records, order and titles rather than making every record again.
    std::shared_ptr<const Held> m_heldOther;
    // Set when the catalogue is cleared: the next rebuild starts afresh.
    std::atomic<bool> m_dropHeld{false};
    // Only a process's first list may come from the stored arrangement.
    std::atomic<bool> m_storedListTried{false};
    // The list shown from the stored arrangement (its start, then the whole of it); set and read
    // on the main thread.
    std::weak_ptr<const CollectionItems> m_storedItems;
};
