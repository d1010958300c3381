/*
 * Gives the manager its collection list, made on first use, and passes searches, checked marks,
 * content filters and groups on to it. Filters and groups live in the settings store, so their
 * setters write, flush and then reload. The search text and the ids remembered as checked live in
 * the list itself. A new search has to gather the marks from the present rows before it asks for
 * the reload that replaces them.
 */
#include "database/VOVovazuduZeridav.h"

#include "database/CollectionList.h"
#include "database/CollectionSections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/UserDefaultsManager.h"

namespace {

const QString filtersKey = QStringLiteral("collection-content-filters");
const QString groupsKey = QStringLiteral("collection-content-groups");
constexpr qint64 watchedSortType = 8;

platform::SettingsStore &store() { return UserDefaultsManager::sharedManager().defs(); }

} // namespace

VOVovazuduZeridav::CollectionListOwner::~CollectionListOwner()
{
    // Null if collectionList() was never called. The shutdown is explicit, so it does not wait for
    // the last shared pointer to go.
    if (list)
        list->shutdown();
}

CollectionList &VOVovazuduZeridav::collectionList()
{
    // Held through creation and installHooks(), so threads that race on the first call get one
    // list, and none of them receives it before its hooks are in.
    std::lock_guard lock(m_collectionListMutex);
    if (!m_collectionList.list) {
        m_collectionList.list = std::make_shared<CollectionList>(*this);
        m_collectionList.list->installHooks();
    }
    return *m_collectionList.list;
}

void VOVovazuduZeridav::reloadCollectionItemsWithCompletion(std::function<void()> completion)
{
    collectionList().reload(std::move(completion));
}

std::shared_ptr<const CollectionItems> VOVovazuduZeridav::collectionItems() { return collectionList().items(); }

QList<std::shared_ptr<CollectionItem>> VOVovazuduZeridav::collectionItemsQueue()
{
    const auto items = collectionList().items();
    return items ? items->queue : QList<std::shared_ptr<CollectionItem>>();
}

std::optional<QString> VOVovazuduZeridav::searchString() { return collectionList().searchString(); }

void VOVovazuduZeridav::setSearchString(const std::optional<QString> &text)
{
    CollectionList &list = collectionList();
    list.setSearchString(text);
    // Example: with a and b remembered, b shown with _checked 0 and c checked, the result is a and
    // c. An id that is not among the rows stays, which is how a mark outlives a search that hides
    // its title.
    QSet<QString> carried = list.previousSearchCheckedItemsServiceIDs().value_or(QSet<QString>());
    for (const auto &record : collectionItemsQueue()) {
        const QVariant mark = record->userInfo().value(QStringLiteral("_checked"));
        // Only a stored 0 counts as unchecked; a row with no mark says nothing and keeps its
        // remembered id.
        if (mark.isValid() && mark.toLongLong() == 0)
            carried.remove(record->serviceId());
    }
    carried.unite(getCurrentCheckedItemsServiceIDs());
    list.setPreviousSearchCheckedItemsServiceIDs(carried);
    reloadCollectionItemsWithCompletion({});
    // No text ends the search, so the remembered ids are dropped, but only after the reload has
    // been asked for.
    if (!text)
        list.setPreviousSearchCheckedItemsServiceIDs(std::nullopt);
}

std::optional<QSet<QString>> VOVovazuduZeridav::previousSearchCheckedItemsServiceIDs()
{
    return collectionList().previousSearchCheckedItemsServiceIDs();
}

void VOVovazuduZeridav::setPreviousSearchCheckedItemsServiceIDs(const std::optional<QSet<QString>> &ids)
{
    collectionList().setPreviousSearchCheckedItemsServiceIDs(ids);
}

QSet<QString> VOVovazuduZeridav::getCurrentCheckedItemsServiceIDs()
{
    QSet<QString> ids;
    for (const auto &record : checkedItems()) {
        const QString id = record->serviceId();
        if (!id.isEmpty())
            ids.insert(id);
    }
    return ids;
}

std::optional<QVariantMap> VOVovazuduZeridav::collectionContentFilters()
{
    const QVariant v = store().value(filtersKey);
    // A value of another type counts as no filters; toMap() alone would turn it into an empty map.
    if (v.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return v.toMap();
}

void VOVovazuduZeridav::setCollectionContentFilters(const std::optional<QVariantMap> &filters)
{
    if (filters)
        store().setValue(filtersKey, *filters);
    else
        store().removeValue(filtersKey);
    store().synchronize();
    // The notification is posted from the reload's completion, not directly by this setter. The
    // setter for groups reloads without one.
    reloadCollectionItemsWithCompletion(
        [] { platform::NotificationCenter::defaultCenter().post(CollectionList::filtersChangedNotification); });
}

std::optional<QVariantList> VOVovazuduZeridav::collectionContentGroups()
{
    const QVariant v = store().value(groupsKey);
    if (v.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return v.toList();
}

void VOVovazuduZeridav::setCollectionContentGroups(const std::optional<QVariantList> &groups)
{
    if (groups)
        store().setValue(groupsKey, *groups);
    else
        store().removeValue(groupsKey);
    store().synchronize();
    reloadCollectionItemsWithCompletion({});
}

std::optional<QStringList> VOVovazuduZeridav::sectionsForCollectionItem(const CollectionItem &item, const QVariant &value,
                                                                        const QString &mode, const QVariantList &groupsInfo)
{
    return CollectionSections::sectionsFor(item, value, mode, groupsInfo);
}

QString VOVovazuduZeridav::notSpecifiedSectionTitle()
{
    // Sorted by type 8, a title without a section is called not watched rather than not specified.
    if (UserDefaultsManager::sharedManager().collectionSortByType() == watchedSortType)
        return platform::localized(QStringLiteral("Not Watched"));
    return platform::localized(QStringLiteral("Not Specified"));
}

platform::OperationQueue &VOVovazuduZeridav::reloadQueue() { return collectionList().reloadQueue(); }

qint64 VOVovazuduZeridav::collectionListRowsRead() { return collectionList().rowsRead(); }
