/*
 * Makes the collection list on first use and forwards calls to it, adding what is kept outside the
 * list: the filters and groups in the settings store, and the check marks carried across a search.
 * Methods reach the list through list(), which creates it under the mutex; storing for the next
 * start and destruction use it only when it already exists. A change of filters, groups or search
 * text is stored first and then followed by a reload, so that the rebuild can see the new value.
 */
#include "database/CatalogueCollectionList.h"

#include "database/CollectionList.h"
#include "database/CollectionRowCache.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/ListViewSettings.h"
#include "settings/UserDefaultsManager.h"

namespace {

const QString filtersKey = QStringLiteral("collection-content-filters");
const QString groupsKey = QStringLiteral("collection-content-groups");
constexpr qint64 watchedSortType = 8;

platform::SettingsStore &store() { return UserDefaultsManager::sharedManager().defs(); }

} // namespace

CatalogueCollectionList::CatalogueCollectionList(VOVovazuduZeridav &catalogue)
    : m_catalogue(catalogue), m_rows(std::make_unique<CollectionRowCache>())
{
}

CatalogueCollectionList::~CatalogueCollectionList()
{
    // Members are destroyed after this body in reverse order of declaration, so m_list lets go of
    // the list before m_rows, the cache the list was built with, is freed.
    if (m_list)
        m_list->shutdown();
}

CollectionList &CatalogueCollectionList::list()
{
    // The lock covers both the test and the creation, so two first calls on different threads make
    // one list. The returned reference outlives the lock, which holds because m_list is not
    // replaced once set.
    std::lock_guard lock(m_mutex);
    if (!m_list) {
        // Construction and hooks run with m_mutex held. The mutex is not recursive, so neither may
        // call back into a method here that uses list().
        m_list = std::make_shared<CollectionList>(m_catalogue, *m_rows);
        m_list->installHooks();
    }
    return *m_list;
}

void CatalogueCollectionList::reloadCollectionItemsWithCompletion(std::function<void()> completion)
{
    list().reload(std::move(completion));
}

void CatalogueCollectionList::storeListForNextStart()
{
    std::shared_ptr<CollectionList> made;
    {
        // Only the pointer is copied under the lock; the long wait while storing happens without
        // it, so other threads can still reach the list. Calling list() instead would create one
        // just to store it.
        std::lock_guard lock(m_mutex);
        made = m_list;
    }
    if (made) // no list was ever shown: nothing to keep
        made->storeForNextStart();
}

std::shared_ptr<const CollectionItems> CatalogueCollectionList::collectionItems() { return list().items(); }

QList<std::shared_ptr<CollectionItem>> CatalogueCollectionList::collectionItemsQueue()
{
    const auto items = list().items();
    return items ? items->queue : QList<std::shared_ptr<CollectionItem>>();
}

std::optional<QString> CatalogueCollectionList::searchString() { return list().searchString(); }

void CatalogueCollectionList::setSearchString(const std::optional<QString> &text)
{
    storeSearchString(text);
    reloadCollectionItemsWithCompletion({});
    // The carried ids are reset to none, not to an empty set, and only after the reload was
    // requested, so that call still finds them in place.
    if (!text)
        list().setPreviousSearchCheckedItemsServiceIDs(std::nullopt);
}

void CatalogueCollectionList::storeSearchString(const std::optional<QString> &text)
{
    CollectionList &current = list();
    current.setSearchString(text);
    // Starts from the ids carried by earlier searches and corrects them by the titles now listed.
    // With A and B carried, A listed with mark 0 and C with mark 1, the result is B and C: B is
    // not listed, so its mark survives.
    QSet<QString> carried = current.previousSearchCheckedItemsServiceIDs().value_or(QSet<QString>());
    // The marks cleared and those set in one walk: each keystroke waits for it, over every title.
    QSet<QString> checked;
    // Held const: a walk over the temporary list would detach it, copying every record's pointer.
    const CollectionItemList queue = collectionItemsQueue();
    for (const auto &record : queue) {
        const QVariant mark = record->userInfo().value(QStringLiteral("_checked"));
        // A title without a mark says nothing either way, so an id carried for it stays.
        if (!mark.isValid())
            continue;
        const qint64 value = mark.toLongLong();
        if (value == 0) {
            carried.remove(record->serviceId());
        } else if (value == 1 && !mark.isNull()) {
            const QString id = record->serviceId();
            if (!id.isEmpty())
                checked.insert(id);
        }
    }
    // United after the walk, so an id met with both 0 and 1 ends up checked, whatever the order of
    // the records.
    carried.unite(checked);
    current.setPreviousSearchCheckedItemsServiceIDs(carried);
}

std::optional<QSet<QString>> CatalogueCollectionList::previousSearchCheckedItemsServiceIDs()
{
    return list().previousSearchCheckedItemsServiceIDs();
}

void CatalogueCollectionList::setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids)
{
    list().setPreviousSearchCheckedItemsServiceIDs(ids);
}

QSet<QString> CatalogueCollectionList::getCurrentCheckedItemsServiceIDs()
{
    QSet<QString> ids;
    for (const auto &record : m_catalogue.favourites().checkedItems()) {
        const QString id = record->serviceId();
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

std::optional<QVariantMap> CatalogueCollectionList::collectionContentFilters()
{
    const QVariant v = store().value(filtersKey);
    // A missing key and a value of another type both read as no filter. A stored empty map still
    // counts as a filter.
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

void CatalogueCollectionList::setCollectionContentFilters(const std::optional<QVariantMap> &filters)
{
    // None removes the key, because an empty map stored in its place would read back as a filter.
    if (filters)
        store().setValue(filtersKey, *filters);
    else
        store().removeValue(filtersKey);
    store().synchronize();
    // Listeners are told from the completion, so a rebuild cancelled by a later one posts nothing.
    reloadCollectionItemsWithCompletion(
        [] { platform::NotificationCenter::defaultCenter().post(CollectionList::filtersChangedNotification); });
}

std::optional<QVariantList> CatalogueCollectionList::collectionContentGroups()
{
    const QVariant v = store().value(groupsKey);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

void CatalogueCollectionList::setCollectionContentGroups(const std::optional<QVariantList> &groups)
{
    if (groups)
        store().setValue(groupsKey, *groups);
    else
        store().removeValue(groupsKey);
    store().synchronize();
    reloadCollectionItemsWithCompletion({});
}

QString CatalogueCollectionList::notSpecifiedSectionTitle()
{
    if (ListViewSettings::shared().collectionSortByType() == watchedSortType)
        return platform::localized(QStringLiteral("Not Watched"));
    return platform::localized(QStringLiteral("Not Specified"));
}

platform::OperationQueue &CatalogueCollectionList::reloadQueue() { return list().reloadQueue(); }

// Asks the cache directly, so reading the counter does not create the list.
qint64 CatalogueCollectionList::rowsRead() { return m_rows->rowsRead(); }

bool CatalogueCollectionList::fetchHeldRows(const CatalogueQuery &query, std::vector<std::shared_ptr<const RecordRow>> &rows)
{
    return m_rows->fetch(m_catalogue, query, rows);
}
