/*
 * Turns a friend's collection on the service into a flat list that can be read by index. A reload
 * asks for the sections first; their running total sizes a new, empty paged array, and reads of
 * that array request the page read and its neighbours. Replies come back on the main thread and
 * are checked against the current array, cancellation and the synchronisation stamp before they
 * are stored and the delegate is told. Sections and pages must describe the same feed and sort,
 * which is why changing either starts a reload.
 */
#include "friends/FriendsCollectionDataProvider.h"

#include "friends/FriendsNetworkManager.h"
#include "platform/foundation/Operation.h"

#include <utility>

// No request starts here: reloadData, or a setter that calls it, begins the first load. m_self
// holds a plain pointer to this object and does not own it.
FriendsCollectionDataProvider::FriendsCollectionDataProvider(FriendUserPtr friendUser, qint64 feedType, qint64 sortByType,
                                                             qint64 sortDirection)
    : m_feedType(feedType), m_sortByType(sortByType), m_sortDirection(sortDirection), m_friendUser(std::move(friendUser)),
      m_self(std::make_shared<FriendsCollectionDataProvider *>(this))
{
}

FriendsCollectionDataProvider::~FriendsCollectionDataProvider()
{
    // Reset before anything is cancelled, so completions still under way find their weak pointer
    // expired.
    m_self.reset();
    cancelAllOperaions();
    // Page completions share ownership of the array, so it can outlive the provider and must not
    // keep a delegate pointer to it.
    if (m_pagedArray)
        m_pagedArray->setDelegate(nullptr);
}

void FriendsCollectionDataProvider::setSearchFilter(const QString &searchFilter)
{
    // Every edit of the search field reloads, whatever the text.
    m_searchFilter = searchFilter;
    reloadData();
}

void FriendsCollectionDataProvider::setFeedType(qint64 feedType)
{
    if (m_feedType == feedType)
        return;
    m_feedType = feedType;
    reloadData();
}

// The sort type shapes the requests in feed 2 alone, yet a change reloads in the other feeds too.
void FriendsCollectionDataProvider::setSortByType(qint64 sortByType)
{
    if (m_sortByType == sortByType)
        return;
    m_sortByType = sortByType;
    reloadData();
}

void FriendsCollectionDataProvider::setSortDirection(qint64 sortDirection)
{
    if (m_sortDirection == sortDirection)
        return;
    m_sortDirection = sortDirection;
    reloadData();
}

bool FriendsCollectionDataProvider::isReloading() const
{
    return m_sectionsPending;
}

// Feeds 0 and 1 have a fixed order, so sort type 3 gives "lastwatched" in feed 1 but
// "productionyear" in feed 2. Unlisted values give a null string, which the network manager leaves
// out of the request.
QString FriendsCollectionDataProvider::sortByKey() const
{
    switch (m_feedType) {
    case 0:
        return QStringLiteral("addeddate");
    case 1:
        return QStringLiteral("lastwatched");
    case 2:
        switch (m_sortByType) {
        case 0:
            return QStringLiteral("title");
        case 2:
            return QStringLiteral("rating");
        case 3:
            return QStringLiteral("productionyear");
        case 4:
            return QStringLiteral("runningtime");
        case 6:
            return QStringLiteral("releasedate");
        case 7:
            return QStringLiteral("addeddate");
        case 8:
            return QStringLiteral("lastwatched");
        default:
            return {};
        }
    default:
        return {};
    }
}

// The stored direction counts in feed 2 alone, where 0 ascends and any other value descends.
QString FriendsCollectionDataProvider::sortDirectionKey() const
{
    if (m_feedType == 0 || m_feedType == 1)
        return QStringLiteral("desc");
    if (m_feedType == 2)
        return m_sortDirection == 0 ? QStringLiteral("asc") : QStringLiteral("desc");
    return {};
}

QString FriendsCollectionDataProvider::groupFilterKey() const
{
    // Tests for null, not for empty: an empty but non-null filter is returned as it is and then
    // left out of the request.
    return m_groupFilter.isNull() ? QStringLiteral("Default") : m_groupFilter;
}

bool FriendsCollectionDataProvider::needCombineSections() const
{
    // False for feed 2 sorted by title, the one case in which the sections request goes without
    // its "combine" parameter.
    return !(m_feedType == 2 && m_sortByType == 0);
}

void FriendsCollectionDataProvider::reloadData()
{
    cancelAllOperaions();
    // Nothing can be requested, so the state is emptied at once and the delegate hears of it
    // before this call returns.
    if (!m_friendUser) {
        m_sections.reset();
        m_currentTimestamp.reset();
        if (m_pagedArray)
            m_pagedArray->setDelegate(nullptr);
        m_pagedArray.reset();
        if (m_delegate)
            m_delegate->friendsCollectionDataProviderDidLoadSections(*this, std::nullopt);
        return;
    }
    // The old sections and titles stay readable until the reply arrives.
    std::weak_ptr<FriendsCollectionDataProvider *> weakSelf = m_self;
    auto operation = FriendsNetworkManager::sharedManager().loadFriendCollectionSectionsForFriendUser(
        m_friendUser, sortDirectionKey(), m_searchFilter, groupFilterKey(), needCombineSections(),
        [weakSelf](const FriendCollectionResult &result, const platform::Error &error) {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            FriendsCollectionDataProvider *provider = *self;
            // Lowered before any delegate call, so titles the delegate reads in response can start
            // page requests.
            provider->m_sectionsPending = false;
            // A failed reload leaves the previous sections, array and stamp in place.
            if (!error.isNull()) {
                if (provider->m_delegate)
                    provider->m_delegate->friendsCollectionDataProviderDidFailLoadDataWithError(*provider, error);
                return;
            }
            provider->sectionsDidLoad(result.sections, result.timestamp);
        });
    m_sectionsOperation = operation;
    // The reply is queued to the main thread, so it cannot run before this line. A null operation,
    // as for a friend without a username, means that no reply will come and nothing is pending.
    m_sectionsPending = static_cast<bool>(operation);
}

void FriendsCollectionDataProvider::sectionsDidLoad(const FriendsCollectionSectionList &sections,
                                                    std::optional<qint64> timestamp)
{
    // After a reload for a page that did not fit its range: the same stamp again means the
    // service's pages simply are that way, so fit them rather than reload again.
    m_fitMismatchedPages = m_sizeMismatchReloadStamp && *m_sizeMismatchReloadStamp == timestamp;
    m_sizeMismatchReloadStamp.reset();
    m_sections = sections;
    m_currentTimestamp = timestamp;
    // Requests for the old array may still hold it; once detached, it no longer reports reads
    // here.
    if (m_pagedArray)
        m_pagedArray->setDelegate(nullptr);
    // The last section's running total is the size of the whole collection: sections of 120 and
    // 130 titles give 250, hence three pages.
    m_pagedArray = std::make_shared<FriendCollectionPagedArray>(sections.isEmpty() ? 0 : sections.last().lastSectionIndex(),
                                                                pageSize);
    m_pagedArray->setDelegate(this);
    if (m_delegate)
        m_delegate->friendsCollectionDataProviderDidLoadSections(*this, m_sections);
}

CollectionItemPtr FriendsCollectionDataProvider::collectionItemAtIndex(qint64 index)
{
    return m_pagedArray ? m_pagedArray->objectAtIndex(index) : CollectionItemPtr{};
}

void FriendsCollectionDataProvider::pagedArrayWillAccessIndex(FriendCollectionPagedArray &array, qint64 index)
{
    // While a reload runs the array read is the old one: its pages would be thrown away, and
    // cancelling here would leave the old titles (and a "Loading..." state) for good.
    if (&array != m_pagedArray.get() || m_sectionsPending)
        return;
    const qint64 page = array.pageForIndex(index);
    if (page < 1)
        return;
    // Names the requests the final cancel must spare. With 400 titles, index 250 lies on page 3
    // and gives "201_300", "101_200" and "301_400".
    QStringList keys;
    const auto want = [&](qint64 p) {
        const qint64 first = array.firstIndexOfPage(p);
        keys.append(pageLoadingRequestKeyFrom(first + 1, first + array.sizeOfPage(p)));
        loadDataIfNeededForPage(p);
    };
    want(page);
    if (page >= 2)
        want(page - 1);
    if (page + 1 <= array.numberOfPages())
        want(page + 1);
    cancelPageOperationsExcept(keys);
}

void FriendsCollectionDataProvider::loadDataIfNeededForPage(qint64 page)
{
    if (!m_pagedArray || !m_friendUser || page < 1 || page > m_pagedArray->numberOfPages()
        || m_pagedArray->isPageLoaded(page))
        return;
    // Array indexes start at 0, the requested range at 1 with both ends included: page 2 asks for
    // 101 to 200.
    const qint64 from = m_pagedArray->firstIndexOfPage(page) + 1;
    const qint64 to = from + m_pagedArray->sizeOfPage(page) - 1;
    const QString key = pageLoadingRequestKeyFrom(from, to);
    const auto running = m_pageLoadingOperations.value(key);
    // A cancelled entry may still sit in the hash; it does not count as running and is replaced
    // below.
    if (running && !running->isCancelled())
        return;

    std::weak_ptr<FriendsCollectionDataProvider *> weakSelf = m_self;
    // Kept with the request so that its reply can be matched against the array current by then.
    const std::shared_ptr<FriendCollectionPagedArray> array = m_pagedArray;
    // The completion needs its own operation, which exists only once the call below returns, so
    // the holder is filled afterwards. It is weak because the operation holds the completion, and
    // a strong pointer would make them keep each other alive.
    auto operationHolder = std::make_shared<std::weak_ptr<platform::Operation>>();
    auto operation = FriendsNetworkManager::sharedManager().loadFriendCollectionForFriendUser(
        m_friendUser, QString(), sortByKey(), sortDirectionKey(), m_searchFilter, groupFilterKey(), from, to,
        [weakSelf, array, page, key, operationHolder](const FriendCollectionResult &result, const platform::Error &error) {
            const auto self = weakSelf.lock();
            if (!self)
                return;
            (*self)->pageDidLoad(array, page, key, operationHolder->lock(), result.items, result.timestamp, error);
        });
    *operationHolder = operation;
    if (operation)
        m_pageLoadingOperations.insert(key, operation);
}

void FriendsCollectionDataProvider::pageDidLoad(const std::shared_ptr<FriendCollectionPagedArray> &array, qint64 page,
                                                const QString &key, const std::shared_ptr<platform::Operation> &operation,
                                                CollectionItemList items, std::optional<qint64> timestamp,
                                                const platform::Error &error)
{
    // Only the request stored under the key is removed: a newer one may have replaced it.
    if (m_pageLoadingOperations.value(key) == operation)
        m_pageLoadingOperations.remove(key);
    // A page of an older array, or one answered while a reload runs (its request may have
    // finished just before it was cancelled), belongs to nothing shown any more.
    if (array != m_pagedArray || m_sectionsPending || (operation && operation->isCancelled()))
        return;
    // The page stays unloaded and its key is gone, so the next read nearby requests it again.
    if (!error.isNull()) {
        if (m_delegate)
            m_delegate->friendsCollectionDataProviderDidFailLoadDataWithError(*this, error);
        return;
    }
    // A stamp on one side and none on the other also counts as a difference.
    if (timestamp != m_currentTimestamp) {
        reloadData();
        return;
    }
    const qint64 size = array->sizeOfPage(page);
    if (items.size() != size) {
        if (!m_fitMismatchedPages) {
            // Remembered across the reload, for sectionsDidLoad to compare with the stamp of the
            // new sections.
            m_sizeMismatchReloadStamp = m_currentTimestamp;
            reloadData();
            return;
        }
        // With 50 titles expected, a reply of 60 loses its last 10 and one of 48 gains two null
        // entries.
        items.resize(size);
    }
    if (!array->setObjectsForPage(page, std::move(items)))
        return;
    QList<qint64> indexes;
    indexes.reserve(size);
    const qint64 first = array->firstIndexOfPage(page);
    for (qint64 i = 0; i < size; ++i)
        indexes.append(first + i);
    if (m_delegate)
        m_delegate->friendsCollectionDataProviderDidLoadDataAtIndexes(*this, indexes);
}

QString FriendsCollectionDataProvider::pageLoadingRequestKeyFrom(qint64 from, qint64 to)
{
    return QStringLiteral("%1_%2").arg(from).arg(to);
}

void FriendsCollectionDataProvider::cancelAllOperaions()
{
    cancelAllOperationsExcept({});
}

// The keys protect page requests; the sections request is cancelled whatever they contain.
void FriendsCollectionDataProvider::cancelAllOperationsExcept(const QStringList &keys)
{
    if (const auto sections = m_sectionsOperation.lock())
        sections->cancel();
    m_sectionsOperation.reset();
    // A cancelled operation delivers no reply, so the flag has to be lowered here.
    m_sectionsPending = false;
    cancelPageOperationsExcept(keys);
}

// Cancelling leaves the entry in the hash: loadDataIfNeededForPage treats it as absent, and an
// insert under the same key replaces it.
void FriendsCollectionDataProvider::cancelPageOperationsExcept(const QStringList &keys)
{
    for (auto it = m_pageLoadingOperations.cbegin(); it != m_pageLoadingOperations.cend(); ++it)
        if (it.value() && !it.value()->isCancelled() && !keys.contains(it.key()))
            it.value()->cancel();
}
