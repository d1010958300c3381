#include "database/CollectionList.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionListArrangement.h"
#include "database/VOVovazuduZeridav.h"
#include "database/RecordPersistence.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ListViewSettings.h"
#include "settings/TitleDefaultsSettings.h"

#include <QElapsedTimer>
#include <sqlite3.h>
#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QStringList tables{QStringLiteral("disc_items"), QStringLiteral("serie_items"), QStringLiteral("movie_items")};

QString recordClassForTable(const QString &table)
{
    if (table == QLatin1String("disc_items"))
        return QStringLiteral("DiscItem");
    if (table == QLatin1String("serie_items"))
        return QStringLiteral("SerieItem");
    return QStringLiteral("MovieItem");
}

// An on-disc option: the stored integer setting, or the options' default when none is stored.
qint64 onDiscSetting(const QString &key)
{
    const QVariant v = platform::SettingsStore::standard().value(key);
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    return v.isValid() && ok ? value : 1;
}

const QString idKey = QStringLiteral("id_on_server");

bool isCancelled(const std::weak_ptr<platform::Operation> &operation)
{
    const auto op = operation.lock();
    return !op || op->isCancelled();
}

} // namespace

CollectionList::CollectionList(VOVovazuduZeridav &manager, CollectionRowCache &rows) : m_manager(manager), m_rowCache(rows) {}

CollectionList::~CollectionList() = default;

void CollectionList::shutdown()
{
    platform::OperationQueue *queue = nullptr;
    {
        std::lock_guard lock(m_mutex);
        queue = m_reloadQueue.get();
    }
    if (queue) {
        queue->cancelAllOperations();
        queue->waitUntilAllOperationsAreFinished();
    }
}

void CollectionList::installHooks()
{
    const std::weak_ptr<CollectionList> weak = weak_from_this();
    ParentalControl::setCollectionReloader([weak](std::function<void()> completion) {
        if (const auto list = weak.lock())
            list->m_manager.collectionList().reloadCollectionItemsWithCompletion(std::move(completion));
        else if (completion)
            completion();
    });
    VOVovazuduZeridav::setAfterClearHandler([weak] {
        if (const auto list = weak.lock()) {
            list->clearItems();
            list->m_manager.collectionList().reloadCollectionItemsWithCompletion({});
        }
    });
}

std::shared_ptr<const CollectionItems> CollectionList::items() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

void CollectionList::clearItems()
{
    {
        std::lock_guard lock(m_mutex);
        m_items.reset();
    }
    m_rowCache.clear();
    postItemsDidChange();
}

void CollectionList::postItemsDidChange()
{
    const auto post = [] { platform::NotificationCenter::defaultCenter().post(itemsDidChangeNotification); };
    if (platform::DispatchQueue::isMainThread())
        post();
    else
        platform::DispatchQueue::main().async(post);
}

std::optional<QString> CollectionList::searchString() const
{
    std::lock_guard lock(m_mutex);
    return m_searchString;
}

void CollectionList::setSearchString(const std::optional<QString> &text)
{
    std::lock_guard lock(m_mutex);
    m_searchString = text;
}

std::optional<QSet<QString>> CollectionList::previousSearchCheckedItemsServiceIDs() const
{
    std::lock_guard lock(m_mutex);
    return m_previousSearchCheckedItemsServiceIDs;
}

void CollectionList::setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids)
{
    std::lock_guard lock(m_mutex);
    m_previousSearchCheckedItemsServiceIDs = ids;
}

platform::OperationQueue &CollectionList::reloadQueue()
{
    std::lock_guard lock(m_mutex);
    if (!m_reloadQueue) {
        m_reloadQueue = std::make_unique<platform::OperationQueue>(QStringLiteral("com.filvano.collectionReloadQueue"));
        m_reloadQueue->setMaxConcurrentOperationCount(1);
    }
    return *m_reloadQueue;
}

void CollectionList::reload(std::function<void()> completion)
{
    Request request;
    request.askedAt = QDateTime::currentDateTimeUtc();
    platform::NotificationCenter::defaultCenter().post(loadingDidStartNotification);
    request.parentalActive = !m_manager.parental().parentalDeactivated();
    const auto carried = previousSearchCheckedItemsServiceIDs();
    request.checkedServiceIds = carried ? *carried : m_manager.collectionList().getCurrentCheckedItemsServiceIDs();
    request.searchString = searchString();
    request.completion = std::move(completion);
    request.number = ++m_latestRequest;

    platform::OperationQueue &queue = reloadQueue();
    queue.cancelAllOperations();
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    auto runner = platform::Operation::fromBlock([weakList, request, holder] {
        const auto list = weakList.lock();
        if (!list)
            return;
        const auto items = list->rebuild(request, *holder);
        if (!items || isCancelled(*holder))
            return;
        list->publish(items, request, holder->lock());
    });
    *holder = runner;
    runner->setName(QStringLiteral("collection list rebuild"));
    queue.addOperation(runner);
}

void CollectionList::fetchTable(const QString &table, const Request &request, const QVariantMap &sorting,
                                std::vector<CollectionItemPtr> &records,
                                std::vector<CollectionRowCache::Row> &recordRows)
{
    TitleDefaultsSettings &defaults = TitleDefaultsSettings::shared();
    DatabaseManagerFetchOptions options(table);
    options.setSearchString(request.searchString);
    options.setGroups(m_manager.collectionList().collectionContentGroups());
    options.setBaseFilters(m_manager.collectionList().collectionContentFilters());
    options.setSortInfo(sorting);
    options.setParentalActive(request.parentalActive);
    options.setNestDiscTitleBoxSets(defaults.isNestDiscTitleBoxSets());
    options.setDisplayBoxSetContainer(defaults.isDisplayBoxSetContainer());
    options.setTvSeriesOnDiscOption(static_cast<TVSeriesOnDisc>(onDiscSetting(QStringLiteral("dTVSeriesOnDisc"))));
    options.setMoviesOnDiscOption(static_cast<MoviesOnDisc>(onDiscSetting(QStringLiteral("dMoviesOnDisc"))));

    const auto query = m_manager.queries().getQueryForOptions(options);
    if (!query)
        return;
    const QString recordClass = recordClassForTable(table);
    std::vector<CollectionRowCache::Row> rows;
    m_manager.executeSQLQuery([&] {
        if (m_rowCache.fetch(m_manager, *query, rows))
            return;
        sqlite3_stmt *statement = m_manager.cachedStatement(query->sql);
        if (!statement)
            return;
        RecordPersistence::bindValues(statement, query->values);
        const auto layout = RecordPersistence::rowLayout(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            rows.push_back(RecordPersistence::readRecordRow(statement, layout));
        sqlite3_reset(statement);
    });
    records.reserve(records.size() + rows.size());
    recordRows.reserve(recordRows.size() + rows.size());
    for (CollectionRowCache::Row &row : rows) {
        CollectionItemPtr record = CollectionItem::makeRecordOfClass(recordClass);
        record->setRow(row);
        recordRows.push_back(std::move(row));
        if (!request.checkedServiceIds.isEmpty()) {
            const QString serviceId = record->serviceId();
            if (!serviceId.isEmpty() && request.checkedServiceIds.contains(serviceId))
                record->switchChecked();
        }
        records.push_back(std::move(record));
    }
}

std::shared_ptr<CollectionItems> CollectionList::rebuild(const Request &request,
                                                         const std::weak_ptr<platform::Operation> &operation)
{
    ListViewSettings &defaults = ListViewSettings::shared();
    const QVariantList allSortings = m_manager.configValue(QStringLiteral("items-sorting")).toList();
    qint64 sortType = defaults.collectionSortByType();
    // A stored choice the bundled list does not hold (an older or damaged settings file) falls
    // back to the first sorting rather than stopping the program.
    if (sortType < 0 || sortType >= allSortings.size()) {
        platform::logf("no items-sorting entry %@ in plist", sortType);
        if (allSortings.isEmpty())
            return nullptr;
        sortType = 0;
    }
    const QVariantMap sorting = allSortings.at(sortType).toMap();
    const QString mode = sorting.value(QStringLiteral("sections-distribution-mode")).toString();
    // Only the "groups" sections read the groups.
    const QVariantList groupsInfo = mode == QLatin1String("groups") ? m_manager.groups().getAllGroupsWithCount(false, false, false)
                                                                    : QVariantList();

    std::vector<CollectionItemPtr> fetched;
    // The records' rows beside them: the sort and the sections read them without asking each
    // record (under its lock) again.
    CollectionListArrangement::Rows rows;
    for (const QString &table : tables) {
        if (isCancelled(operation))
            return nullptr;
        fetchTable(table, request, sorting, fetched, rows);
    }
    CollectionItemList records;
    records.reserve(qsizetype(fetched.size()));
    for (CollectionItemPtr &record : fetched)
        records.append(std::move(record));
    if (isCancelled(operation))
        return nullptr;

    const bool ascending = defaults.collectionSortDirection() == 0;
    CollectionListArrangement::sortRecords(records, sorting, ascending, &rows);
    if (isCancelled(operation))
        return nullptr;
    auto items = CollectionListArrangement::distribute(records, sorting, ascending, groupsInfo,
                                                       m_manager.collectionList().notSpecifiedSectionTitle(), &rows);
    if (isCancelled(operation))
        return nullptr;
    return items;
}

void CollectionList::publish(const std::shared_ptr<CollectionItems> &items, const Request &request,
                             const std::shared_ptr<platform::Operation> &operation)
{
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    platform::DispatchQueue::main().async([weakList, items, request, operation] {
        const auto list = weakList.lock();
        // A rebuild that ended before a newer one was asked for could not be cancelled, but its
        // list is already stale.
        if (!list || !operation || operation->isCancelled() || request.number != list->m_latestRequest.load())
            return;
        std::shared_ptr<const CollectionItems> previous;
        {
            std::lock_guard lock(list->m_mutex);
            previous = std::exchange(list->m_items, items);
        }
        // Thousands of records are freed with the old list: not on the main thread.
        platform::DispatchQueue::global().async([previous = std::move(previous)] {});
        postItemsDidChange();
        if (request.completion)
            request.completion();
        platform::NotificationCenter::defaultCenter().post(loadingDidStopNotification);
        platform::logLine(QStringLiteral("database fetch end in %1")
                              .arg(double(request.askedAt.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0, 0, 'f', 6));
    });
}
