#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {
class OperationQueue;
}

class CollectionItem;
class CollectionList;
class CollectionRowCache;
class RecordRow;
class VOVovazuduZeridav;
struct CatalogueQuery;
struct CollectionItems;

// The catalogue's side of the collection list: the list itself, made on first use, its search
// text with the check marks it hides, the stored filters and groups it is restricted to, and the
// title rows held for it and for the local search.
class CatalogueCollectionList {
public:
    explicit CatalogueCollectionList(VOVovazuduZeridav &catalogue);
    // Waits for the running rebuild, which may still use the database queue.
    ~CatalogueCollectionList();
    CatalogueCollectionList(const CatalogueCollectionList &) = delete;
    CatalogueCollectionList &operator=(const CatalogueCollectionList &) = delete;

    // Posts "CollectionItemsLoadingDidStart" on the calling thread, cancels the queued and the
    // running rebuilds and queues a new one. The new list is published on the main thread, then
    // the completion runs and "CollectionItemsLoadingDidStop" is posted; a cancelled rebuild
    // publishes nothing and runs no completion.
    void reloadCollectionItemsWithCompletion(std::function<void()> completion = {});
    // The published list (an immutable snapshot), or null before the first rebuild.
    std::shared_ptr<const CollectionItems> collectionItems();
    QList<std::shared_ptr<CollectionItem>> collectionItemsQueue();
    std::optional<QString> searchString();
    // Keeps the check marks of titles the search hides and reloads.
    void setSearchString(const std::optional<QString> &text);
    // The same without the reload, for text still being typed: the next reload lists it.
    void storeSearchString(const std::optional<QString> &text);
    std::optional<QSet<QString>> previousSearchCheckedItemsServiceIDs();
    void setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids);
    QSet<QString> getCurrentCheckedItemsServiceIDs();
    // "collection-content-filters": filter key -> array of filter values; none when no filter.
    std::optional<QVariantMap> collectionContentFilters();
    // Stores (none removes), flushes and reloads; "DatabaseFiltersChanged" once the list is in.
    void setCollectionContentFilters(const std::optional<QVariantMap> &filters);
    // "collection-content-groups": the group entries the list is restricted to.
    std::optional<QVariantList> collectionContentGroups();
    void setCollectionContentGroups(const std::optional<QVariantList> &groups);
    bool isCollectionFiltered() { return collectionContentFilters().has_value(); }
    bool isCollectionGrouped() { return collectionContentGroups().has_value(); }
    // The localised "Not Specified", or "Not Watched" while the list is sorted by watching.
    QString notSpecifiedSectionTitle();
    platform::OperationQueue &reloadQueue();
    // At quit: when the list stored beside the catalogue is no longer the one the catalogue
    // makes (a write no rebuild followed), rebuilds it and stores it for the next start, and
    // waits for that.
    void storeListForNextStart();
    // Title rows read from the catalogue so far for the collection list and the local search
    // (tests and benchmarks see what a change costs).
    qint64 rowsRead();
    // The rows of `query` in its order from the held title rows, reading only the titles they
    // lack; false when the query has no row form or a statement failed. Inside a statement block.
    bool fetchHeldRows(const CatalogueQuery &query, std::vector<std::shared_ptr<const RecordRow>> &rows);

private:
    CollectionList &list();

    VOVovazuduZeridav &m_catalogue;
    const std::unique_ptr<CollectionRowCache> m_rows;
    std::mutex m_mutex;
    std::shared_ptr<CollectionList> m_list;
};
