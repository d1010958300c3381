#pragma once

#include "friends/FriendUser.h"
#include "friends/FriendsNetworkManager.h"
#include "friends/FriendsCollectionSection.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/PagedArray.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
class Operation;
}

class FriendsCollectionDataProvider;
using FriendCollectionPagedArray = platform::PagedArray<CollectionItemPtr>;

// Everything is called on the main thread.
class FriendsCollectionDataProviderDelegate {
public:
    virtual ~FriendsCollectionDataProviderDelegate() = default;
    // New sections (none without a friend) and a new, empty paged array: all shown so far is stale.
    virtual void friendsCollectionDataProviderDidLoadSections(FriendsCollectionDataProvider &provider,
                                                              const std::optional<FriendsCollectionSectionList> &sections)
    {
        Q_UNUSED(provider)
        Q_UNUSED(sections)
    }
    virtual void friendsCollectionDataProviderDidLoadDataAtIndexes(FriendsCollectionDataProvider &provider,
                                                                   const QList<qint64> &indexes)
    {
        Q_UNUSED(provider)
        Q_UNUSED(indexes)
    }
    virtual void friendsCollectionDataProviderDidFailLoadDataWithError(FriendsCollectionDataProvider &provider,
                                                                       const platform::Error &error)
    {
        Q_UNUSED(provider)
        Q_UNUSED(error)
    }
};

// A friend's collection, which lives only on the service: its sections first, then pages of 100
// titles loaded around whatever the screen reads. A page reply under another synchronisation
// stamp than the sections' means the collection changed, and everything starts over.
class FriendsCollectionDataProvider : public platform::PagedArrayDelegate<CollectionItemPtr> {
public:
    static constexpr qint64 pageSize = 100;

    // The starting feed and sort come with the friend: set one by one, each would start a
    // sections request the next one throws away.
    explicit FriendsCollectionDataProvider(FriendUserPtr friendUser, qint64 feedType = 0, qint64 sortByType = 0,
                                           qint64 sortDirection = 0);
    ~FriendsCollectionDataProvider() override;
    FriendsCollectionDataProvider(const FriendsCollectionDataProvider &) = delete;
    FriendsCollectionDataProvider &operator=(const FriendsCollectionDataProvider &) = delete;

    FriendsCollectionDataProviderDelegate *delegate() const { return m_delegate; }
    void setDelegate(FriendsCollectionDataProviderDelegate *delegate) { m_delegate = delegate; }

    // A null string means no search; every assignment reloads, even of the same text.
    QString searchFilter() const { return m_searchFilter; }
    void setSearchFilter(const QString &searchFilter);
    QString groupFilter() const { return m_groupFilter; }
    void setGroupFilter(const QString &groupFilter) { m_groupFilter = groupFilter; }
    qint64 feedType() const { return m_feedType; }
    void setFeedType(qint64 feedType);
    qint64 sortByType() const { return m_sortByType; }
    void setSortByType(qint64 sortByType);
    qint64 sortDirection() const { return m_sortDirection; }
    void setSortDirection(qint64 sortDirection);

    const std::optional<FriendsCollectionSectionList> &friendCollectionSections() const { return m_sections; }
    FriendUserPtr friendUser() const { return m_friendUser; }
    FriendCollectionPagedArray *pagedArray() const { return m_pagedArray.get(); }
    std::optional<qint64> currentTimestamp() const { return m_currentTimestamp; }
    const QHash<QString, std::shared_ptr<platform::Operation>> &pageLoadingOperations() const
    {
        return m_pageLoadingOperations;
    }
    std::shared_ptr<platform::Operation> sectionsOperation() const { return m_sectionsOperation.lock(); }
    // A sections request is on its way.
    bool isReloading() const;

    QString sortByKey() const;
    QString sortDirectionKey() const;
    QString groupFilterKey() const;
    bool needCombineSections() const;

    void reloadData();
    // The title at a flat position, or null while its page has not arrived; loads the pages
    // around it.
    CollectionItemPtr collectionItemAtIndex(qint64 index);
    void loadDataIfNeededForPage(qint64 page);
    static QString pageLoadingRequestKeyFrom(qint64 from, qint64 to);
    void cancelAllOperaions();
    void cancelAllOperationsExcept(const QStringList &keys);

    void pagedArrayWillAccessIndex(FriendCollectionPagedArray &array, qint64 index) override;

private:
    void cancelPageOperationsExcept(const QStringList &keys);
    void sectionsDidLoad(const FriendsCollectionSectionList &sections, std::optional<qint64> timestamp);
    void pageDidLoad(const std::shared_ptr<FriendCollectionPagedArray> &array, qint64 page, const QString &key,
                     const std::shared_ptr<platform::Operation> &operation, CollectionItemList items,
                     std::optional<qint64> timestamp, const platform::Error &error);

    FriendsCollectionDataProviderDelegate *m_delegate = nullptr;
    QString m_searchFilter;
    QString m_groupFilter;
    qint64 m_feedType = 0;
    qint64 m_sortByType = 0;
    qint64 m_sortDirection = 0;
    std::optional<FriendsCollectionSectionList> m_sections;
    FriendUserPtr m_friendUser;
    QHash<QString, std::shared_ptr<platform::Operation>> m_pageLoadingOperations;
    std::weak_ptr<platform::Operation> m_sectionsOperation;
    std::shared_ptr<FriendCollectionPagedArray> m_pagedArray;
    std::optional<qint64> m_currentTimestamp;
    // From a reload until its sections reply: reads then start and cancel nothing.
    bool m_sectionsPending = false;
    // A page whose size did not fit reloads once; when the stamp then stays the same, such pages
    // are cut or padded instead of reloading without end.
    std::optional<std::optional<qint64>> m_sizeMismatchReloadStamp;
    bool m_fitMismatchedPages = false;
    // Completions hold this weakly: a reply after the provider is gone does nothing.
    std::shared_ptr<FriendsCollectionDataProvider *> m_self;
};
