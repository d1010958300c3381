#include "database/CollectionList.h"

#include "collection/DatabaseManagerFetchOptions.h"
#include "database/CatalogueQueryBuilder.h"
#include "database/CollectionListArrangement.h"
#include "database/CollectionListHeld.h"
#include "database/CollectionListHeldSearch.h"
#include "database/CollectionListStoredList.h"
#include "database/CollectionSections.h"
#include "database/RecordRow.h"
#include "database/VOVovazuduZeridav.h"
#include "database/RecordPersistence.h"
#include "database/RowKeeper.h"
#include "database/StoredCollectionArrangement.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ListViewSettings.h"
#include "settings/TitleDefaultsSettings.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <sqlite3.h>
#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace CollectionListParts {

const QStringList tables{QStringLiteral("disc_items"), QStringLiteral("serie_items"), QStringLiteral("movie_items")};

QVariantList valuesButSearched(const CatalogueQuery &query)
{
    QVariantList values = query.values;
    for (const qsizetype i : query.searchValues)
        if (i < values.size())
            values[i] = QVariant();
    return values;
}

} // namespace CollectionListParts

using CollectionListParts::tables;
using CollectionListParts::valuesButSearched;

namespace {

// An on-disc option: the stored integer setting, or the options' default when none is stored.
qint64 onDiscSetting(const QString &key)
{
    const QVariant v = platform::SettingsStore::standard().value(key);
    bool ok = false;
    const qint64 value = v.toLongLong(&ok);
    return v.isValid() && ok ? value : 1;
}

const QString idKey = QStringLiteral("id_on_server");

// A sorting's order without its sections.
QVariantMap orderOnly(QVariantMap sorting)
{
    sorting.remove(QStringLiteral("sections-distribution-mode"));
    sorting.remove(QStringLiteral("section-title-key"));
    return sorting;
}

// A changed title that keeps its place, its section titles to be made again.
struct Retitled {
    quint32 heldIndex = 0;
    quint32 index = 0;
    const RecordRow *now = nullptr;
};

// The section titles of the retitled titles, by their index in the new list, as the sections
// would make them: a section column read by itself is titled once per list of titles the titles
// had and text they now hold.
void retitle(const std::vector<Retitled> &retitled, const CollectionListArrangement::SectionTitles &heldTitles,
             const CollectionItemList &records, const QVariantMap &sorting, const QVariantList &groupsInfo,
             const QStringList &sectionColumns, CollectionListArrangement::SectionTitles &titles)
{
    if (retitled.empty())
        return;
    const QString sectionKey = sorting.value(QStringLiteral("section-title-key")).toString();
    CollectionSections::Titler titler(sorting.value(QStringLiteral("sections-distribution-mode")).toString(), groupsInfo,
                                      QDateTime::currentDateTimeUtc());
    const CollectionItem::KeyReader readSection(sectionKey);
    const QString column = sectionColumns.size() == 1 && sectionKey == QLatin1String("data.") + sectionColumns.first()
        ? sectionColumns.first()
        : QString();
    // The column's place, found once per layout rather than by its name for each title.
    const RecordRow::Layout *layout = nullptr;
    int place = -1;
    for (const Retitled &title : retitled) {
        const CollectionItem &record = *records.at(qsizetype(title.index));
        const auto value = [&] { return sectionKey.isEmpty() ? QVariant() : readSection(record, title.now); };
        if (!column.isEmpty() && title.now->layout().get() != layout) {
            layout = title.now->layout().get();
            place = layout->indexOf(column);
        }
        titles[title.index] = column.isEmpty()
            ? titler.sharedTitlesFor(record, value())
            : titler.sharedTitlesAfter(heldTitles[title.heldIndex], title.now->text(place), record, value);
    }
}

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
    // A list still being written beside the catalogue must not outlive it: the folder may be
    // removed or replaced next.
    StoredCollectionArrangement::waitForSaves();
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
    m_dropHeld = true;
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
        // The lists are made in the allocator arena of this queue's thread, which keeps what they
        // freed for the next list; a thread started after an idle spell may be given another
        // arena, and the next list would be made beside the freed memory rather than in it.
        m_reloadQueue->setKeepsIdleThreads(true);
    }
    return *m_reloadQueue;
}

CollectionList::Request CollectionList::newRequest()
{
    Request request;
    request.askedAt = QDateTime::currentDateTimeUtc();
    request.parentalActive = !m_manager.parental().parentalDeactivated();
    const auto carried = previousSearchCheckedItemsServiceIDs();
    request.checkedServiceIds = carried ? *carried : m_manager.collectionList().getCurrentCheckedItemsServiceIDs();
    request.searchString = searchString();
    request.number = ++m_latestRequest;
    return request;
}

void CollectionList::reload(std::function<void()> completion)
{
    platform::NotificationCenter::defaultCenter().post(loadingDidStartNotification);
    Request request = newRequest();
    request.completion = std::move(completion);

    platform::OperationQueue &queue = reloadQueue();
    queue.cancelAllOperations();
    if (!request.searchString && !m_storedListTried.exchange(true))
        CollectionListStoredList::addStoredListOperation(*this, queue, request);
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    auto runner = platform::Operation::fromBlock([weakList, request, holder] {
        const auto list = weakList.lock();
        if (!list)
            return;
        const auto stamp = CollectionListStoredList::storedStamp(*list, request);
        const auto items = list->rebuild(request, *holder);
        if (!items || isCancelled(*holder))
            return;
        // Announced before the list is, so that whoever waits for the list can wait for the file
        // too; written here after it, unless a newer list is asked for meanwhile.
        std::optional<StoredCollectionArrangement::Saving> saving;
        if (CollectionListStoredList::keepsArrangement(*list, request, stamp))
            saving.emplace();
        list->publish(items, request, holder->lock());
        if (saving)
            CollectionListStoredList::keepArrangement(*list, *saving, *items, request, stamp);
        list->readSortExtrasAhead(request, *holder);
    });
    *holder = runner;
    runner->setName(QStringLiteral("collection list rebuild"));
    queue.addOperation(runner);
}

DatabaseManagerFetchOptions CollectionList::listOptions(const QString &table, const Request &request,
                                                       const QVariantMap &sorting)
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
    return options;
}

std::optional<CatalogueQuery> CollectionList::listQuery(const QString &table, const Request &request,
                                                       const QVariantMap &sorting)
{
    return m_manager.queries().getQueryForOptions(listOptions(table, request, sorting));
}

void CollectionList::fetchTable(const QString &table, const Request &request, const QVariantMap &sorting, Fetched &fetched)
{
    fetchTable(listQuery(table, request, sorting), fetched);
}

void CollectionList::fetchTable(const std::optional<CatalogueQuery> &query, Fetched &fetched)
{
    if (!query)
        return;
    fetched.idsSql = query->idsSql;
    fetched.otherValues = valuesButSearched(*query);
    fetched.rowsSql = query->rowsSql;
    m_manager.executeSQLQuery([&] {
        if (m_rowCache.fetch(m_manager, *query, fetched.rows, &fetched.rowIds))
            return;
        fetched.rows.clear();
        fetched.rowIds.clear();
        sqlite3_stmt *statement = m_manager.cachedStatement(query->sql);
        if (!statement)
            return;
        RecordPersistence::bindValues(statement, query->values);
        const auto layout = RecordPersistence::rowLayout(statement);
        while (sqlite3_step(statement) == SQLITE_ROW)
            fetched.rows.push_back(RecordPersistence::readRecordRow(statement, layout));
        sqlite3_reset(statement);
    });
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

    quint64 generation = 0;
    m_manager.executeSQLQuery([&] { generation = m_rowCache.generation(m_manager); });
    std::vector<std::optional<CatalogueQuery>> queries;
    for (const QString &table : tables)
        queries.push_back(listQuery(table, request, sorting));
    std::vector<Fetched> fetched(size_t(tables.size()));
    if (!CollectionListHeldSearch::searchHeldRows(*this, queries, request, sorting, generation, fetched)
        && !CollectionListHeldSearch::heldOtherRows(*this, queries, request, sorting, generation, fetched)) {
        fetched.assign(size_t(tables.size()), Fetched());
        for (size_t t = 0; t < fetched.size(); ++t) {
            if (isCancelled(operation))
                return nullptr;
            fetchTable(queries[t], fetched[t]);
        }
    }
    if (m_dropHeld.exchange(false)) {
        m_held.reset();
        m_heldUnsearched.reset();
        m_heldOther.reset();
    }
    size_t count = 0;
    for (const Fetched &table : fetched)
        count += table.rows.size();
    const bool ascending = defaults.collectionSortDirection() == 0;
    const QString key = CollectionListArrangement::heldKey(sorting, ascending);
    // A list that grows again (a search ended) starts from the last one without a search.
    const Held *held = m_held && m_held->count < count && m_heldUnsearched ? m_heldUnsearched.get() : m_held.get();
    // A switch between two arrangements: the shown one becomes the other, kept for a switch back.
    const bool switched = !request.searchString && held && held == m_held.get() && !held->searched
        && !held->key.isEmpty() && !key.isEmpty() && held->key != key;
    const bool switchedBack = switched && m_heldOther && m_heldOther->key == key;
    if (switchedBack)
        held = m_heldOther.get();
    std::vector<qint32> heldIndex;
    std::vector<ChangedTitle> changed;
    makeRecords(fetched, held, request, heldIndex, changed);
    const bool sameArrangement = held && !key.isEmpty() && held->key == key;
    const QString notSpecified = m_manager.collectionList().notSpecifiedSectionTitle();
    // Every title taken over where it was, under the same order and sections made of the rows
    // alone: the last list is this one, and the records just made are dropped again.
    if (sameArrangement && (held == m_held.get() || switchedBack) && held->items && !held->titles.empty() && changed.empty()
        && count == held->count && held->searchText == request.searchString && held->notSpecified == notSpecified
        && std::all_of(heldIndex.cbegin(), heldIndex.cend(), [index = qint32(0)](qint32 i) mutable { return i == index++; })) {
        if (switchedBack) {
            std::swap(m_held, m_heldOther);
            platform::DispatchQueue::global().async([released = std::exchange(m_heldUnsearched, nullptr)] {});
        }
        platform::DispatchQueue::global().async([fetched = std::move(fetched)] {});
        return std::const_pointer_cast<CollectionItems>(held->items);
    }
    // The records' rows beside them: the sort and the sections read them without asking each
    // record (under its lock) again.
    CollectionItemList records;
    CollectionListArrangement::Rows rows;
    records.reserve(qsizetype(count));
    rows.reserve(count);
    // Moved, not copied, and moved back to the held tables below: each copy of thousands of
    // shared pointers is a pass of atomic counts over as many scattered blocks. The tables' room
    // goes meanwhile, so that the sort and the sections are not made beside it.
    std::vector<size_t> tableEnds;
    for (Fetched &table : fetched) {
        for (CollectionItemPtr &record : table.records)
            records.append(std::move(record));
        std::move(table.rows.begin(), table.rows.end(), std::back_inserter(rows));
        tableEnds.push_back((tableEnds.empty() ? 0 : tableEnds.back()) + table.rows.size());
        std::vector<CollectionItemPtr>().swap(table.records);
        std::vector<CollectionRowCache::Row>().swap(table.rows);
    }
    if (isCancelled(operation))
        return nullptr;

    // A switch to a sort that orders alike, with other sections (by title, into directors): the
    // titles whose order is read from the same title row keep their places.
    const QVariantMap ordering = orderOnly(sorting);
    const QString orderKey = key.isEmpty() ? QString() : CollectionListArrangement::heldKey(ordering, ascending);
    const bool sameOrder = !sameArrangement && held && !orderKey.isEmpty() && held->orderKey == orderKey;
    CollectionListArrangement::Order heldOrder;
    CollectionListArrangement::SectionTitles titlesByIndex;
    if (sameArrangement || sameOrder) {
        // A changed row whose columns the order and sections read are as they were (a genre
        // renamed, under the title sort) keeps its place and titles too.
        std::vector<qint32> placeIndex = heldIndex;
        const QStringList columns = CollectionListArrangement::heldColumns(sameArrangement ? sorting : ordering);
        // Under the same arrangement the order's columns keep a place, and the sections' the
        // titles: a genre renamed under the genre sort moves no title, only its titles change.
        const QStringList orderColumns = sameArrangement ? CollectionListArrangement::heldColumns(ordering) : columns;
        QStringList sectionColumns;
        for (const QString &column : columns)
            if (!orderColumns.contains(column))
                sectionColumns << column;
        // Under the other sort nearly every row is another (its extra fields are others): one
        // that reads its order from the held one's row keeps its place, unread.
        RowKeeper source(orderColumns);
        RowKeeper sectionSource(sectionColumns);
        // An order by the title alone: makeRecords told it for each title.
        const bool byTitle = orderColumns == CollectionListArrangement::titleColumns();
        std::vector<Retitled> retitled;
        for (const ChangedTitle &title : changed) {
            // One row keeping the title's columns for both (a row renamed in part) holds them alike:
            // makeRecords found it, and comparing would read both rows again.
            const bool same = (byTitle && title.sameTitleKeeper)
                || (sameArrangement ? source.sameColumns(*title.before, *title.now)
                                    : !byTitle && source.of(title.before) == source.of(title.now));
            if (!same || columns.isEmpty())
                continue;
            placeIndex[title.heldIndex] = qint32(title.index);
            if (sameArrangement && !sectionColumns.isEmpty() && !sectionSource.sameColumns(*title.before, *title.now))
                retitled.push_back({title.heldIndex, title.index, title.now});
        }
        heldOrder.reserve(count);
        for (const quint32 index : held->sorted)
            if (placeIndex[index] >= 0)
                heldOrder.push_back(quint32(placeIndex[index]));
        if (sameArrangement && !held->titles.empty()) {
            titlesByIndex.resize(count);
            for (size_t index = 0; index < placeIndex.size(); ++index)
                if (placeIndex[index] >= 0)
                    titlesByIndex[size_t(placeIndex[index])] = held->titles[index];
            retitle(retitled, held->titles, records, sorting, groupsInfo, sectionColumns, titlesByIndex);
        }
    } else if (held && !held->titles.empty() && !key.isEmpty()
               && CollectionListArrangement::heldSections(held->key) == CollectionListArrangement::heldSections(key)) {
        // The other direction (or another order under the same sections made of the rows alone):
        // the titles taken over keep their section titles.
        titlesByIndex.resize(count);
        for (size_t index = 0; index < heldIndex.size(); ++index)
            if (heldIndex[index] >= 0)
                titlesByIndex[size_t(heldIndex[index])] = held->titles[index];
    }
    CollectionListArrangement::Order sorted;
    CollectionListArrangement::Numbers numbers; // read by the sort, titled by the sections
    // The title's places the last list read, for the titles taken over and those read again in
    // part whose title columns are the held row's: the sort reads no row for them.
    CollectionListArrangement::TitlePlaces titlePlaces;
    if (held && held->titlePlaces.kept.size() == held->count) {
        titlePlaces.context = held->titlePlaces.context;
        titlePlaces.kept.assign(count, CollectionListArrangement::TitlePlaces::kUnread);
        for (size_t index = 0; index < heldIndex.size(); ++index)
            if (heldIndex[index] >= 0)
                titlePlaces.kept[size_t(heldIndex[index])] = held->titlePlaces.kept[index];
        for (const ChangedTitle &title : changed)
            if (title.sameTitleKeeper)
                titlePlaces.kept[title.index] = held->titlePlaces.kept[title.heldIndex];
    }
    // The titles taken over are counted, and what told them apart goes before the sort: by genre,
    // after a rename, most titles changed and their list takes megabytes.
    const auto taken = size_t(std::count_if(heldIndex.cbegin(), heldIndex.cend(), [](qint32 i) { return i >= 0; }));
    std::vector<qint32>().swap(heldIndex);
    std::vector<ChangedTitle>().swap(changed);
    CollectionListArrangement::sortRecords(records, sorting, ascending, &rows,
                                           sameArrangement || sameOrder ? &heldOrder : nullptr, &sorted, &numbers,
                                           &titlePlaces);
    // What only the sort read goes before the sections are made, the rebuild's peak.
    CollectionListArrangement::Order().swap(heldOrder);
    if (isCancelled(operation))
        return nullptr;
    CollectionListArrangement::SectionTitles titles(count);
    for (size_t p = 0; p < sorted.size() && !titlesByIndex.empty(); ++p)
        titles[p] = std::move(titlesByIndex[sorted[p]]);
    CollectionListArrangement::SectionTitles().swap(titlesByIndex);
    auto items = CollectionListArrangement::distribute(records, sorting, ascending, groupsInfo,
                                                       notSpecified, &rows, &titles,
                                                       held ? held->items.get() : nullptr, &numbers);
    if (isCancelled(operation))
        return nullptr;

    if (sorted.size() != count) { // no order to hold: the next rebuild starts afresh
        m_dropHeld = true;
        return items;
    }
    // Each record and row goes straight back to its place in its table: a list of them all by
    // index between would be two more arrays of the list's size at the rebuild's peak.
    for (size_t t = 0; t < fetched.size(); ++t) {
        const size_t size = tableEnds[t] - (t == 0 ? 0 : tableEnds[t - 1]);
        fetched[t].records.resize(size);
        fetched[t].rows.resize(size);
    }
    for (size_t p = 0; p < sorted.size(); ++p) {
        size_t t = 0;
        while (sorted[p] >= tableEnds[t])
            ++t;
        const size_t at = sorted[p] - (t == 0 ? 0 : tableEnds[t - 1]);
        fetched[t].records[at] = std::move(records[qsizetype(p)]);
        fetched[t].rows[at] = std::move(rows[p]);
    }
    records = CollectionItemList();
    CollectionListArrangement::Rows().swap(rows);

    auto next = std::make_shared<Held>();
    next->key = key;
    next->orderKey = orderKey;
    next->searched = request.searchString.has_value();
    next->searchText = request.searchString;
    next->generation = generation;
    next->notSpecified = notSpecified;
    next->count = count;
    next->sorted = std::move(sorted);
    if (titlePlaces.kept.size() == count)
        next->titlePlaces = std::move(titlePlaces);
    if (!titles.empty()) {
        next->titles.resize(count);
        for (size_t p = 0; p < next->sorted.size(); ++p)
            next->titles[next->sorted[p]] = std::move(titles[p]);
    }
    next->tables = std::move(fetched);
    next->items = items;
    // Thousands of rows and records are let go with the lists no longer held: not here.
    std::vector<std::shared_ptr<const Held>> released;
    // The list before the last one goes only here. Let go as a switch to a third sort started,
    // while its rows were fetched, 30 MB less was alive at the switches' peak at 100,000 titles,
    // but freeing it took about 15 ms of each first switch's CPU.
    if (switched) {
        released.push_back(std::exchange(m_heldOther, m_held));
    } else if (m_heldOther && sameArrangement && held == m_held.get()) {
        // Most rows changed (read again, a genre renamed across the list): the other list would
        // give few records back and keeps the old rows alive.
        if (taken < held->count - held->count / 8)
            released.push_back(std::exchange(m_heldOther, nullptr));
    }
    if (!next->searched) {
        released.push_back(std::exchange(m_heldUnsearched, nullptr));
    } else if (m_held && !m_held->searched) {
        released.push_back(std::exchange(m_heldUnsearched, m_held));
    }
    released.push_back(std::exchange(m_held, std::move(next)));
    platform::DispatchQueue::global().async([released = std::move(released)] {});
    return items;
}

void CollectionList::publish(const std::shared_ptr<CollectionItems> &items, const Request &request,
                             const std::shared_ptr<platform::Operation> &operation, bool stored)
{
    const std::weak_ptr<CollectionList> weakList = weak_from_this();
    platform::DispatchQueue::main().async([weakList, items, request, operation, stored] {
        const auto list = weakList.lock();
        // A rebuild that ended before a newer one was asked for could not be cancelled, but its
        // list is already stale.
        if (!list || !operation || operation->isCancelled() || request.number != list->m_latestRequest.load())
            return;
        std::shared_ptr<const CollectionItems> previous;
        const std::shared_ptr<const CollectionItems> storedBefore = list->m_storedItems.lock();
        {
            std::lock_guard lock(list->m_mutex);
            // The stored list only ever stands in for no list or for its own start; the rebuild
            // after it still loads.
            if (stored && list->m_items && list->m_items != storedBefore)
                return;
            previous = std::exchange(list->m_items, items);
            if (stored)
                list->m_storedItems = items;
        }
        if (previous && previous == storedBefore)
            CollectionListStoredList::carryCheckMarks(*previous, *items);
        // Thousands of records are freed with the old list: not on the main thread.
        platform::DispatchQueue::global().async([previous = std::move(previous)] {});
        postItemsDidChange();
        if (stored)
            return;
        if (request.completion)
            request.completion();
        platform::NotificationCenter::defaultCenter().post(loadingDidStopNotification);
        platform::logLine(QStringLiteral("database fetch end in %1")
                              .arg(double(request.askedAt.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0, 0, 'f', 6));
    });
}
