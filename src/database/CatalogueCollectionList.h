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

    void reloadCollectionItemsWithCompletion(std::function<void()> completion);
    std::shared_ptr<const CollectionItems> collectionItems();
    QList<std::shared_ptr<CollectionItem>> collectionItemsQueue();
    std::optional<QString> searchString();
    void setSearchString(const std::optional<QString> &text);
    void storeSearchString(const std::optional<QString> &text);
    std::optional<QSet<QString>> previousSearchCheckedItemsServiceIDs();
    void setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids);
    QSet<QString> getCurrentCheckedItemsServiceIDs();
    std::optional<QVariantMap> collectionContentFilters();
    void setCollectionContentFilters(const std::optional<QVariantMap> &filters);
    std::optional<QVariantList> collectionContentGroups();
    void setCollectionContentGroups(const std::optional<QVariantList> &groups);
    QString notSpecifiedSectionTitle();
    platform::OperationQueue &reloadQueue();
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
