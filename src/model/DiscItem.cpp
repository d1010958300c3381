/*
 * Links a disc title to its series, movie and box set, and keeps its box set flags up to date. The
 * values live in the base record under text keys; series and movie are made from stored ids
 * through connected(), which caches them under m_cacheMutex and hands its callers one shared
 * record. Children come from two places, the stored list and the one in userInfo(). The two update
 * methods write to the database, and updateIsBoxSetParentInCollectionIfNeeded() relies on the
 * is_box_set flag that updateIsBoxSetValueIfNeeded() works out.
 */
#include "model/DiscItem.h"

#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"
#include "model/MovieItem.h"
#include "model/RecordSettings.h"
#include "model/SerieItem.h"
#include "platform/foundation/PropertyList.h"

#include <QHash>
#include <mutex>

std::shared_ptr<DiscItem> DiscItem::create()
{
    return std::shared_ptr<DiscItem>(new DiscItem);
}

std::shared_ptr<DiscItem> DiscItem::discTitleWithServiceId(const QString &serviceId)
{
    return kindWithServiceId<DiscItem>(serviceId);
}

std::shared_ptr<DiscItem> DiscItem::initWithServiceId(const QString &serviceId)
{
    return kindWithServiceId<DiscItem>(serviceId, true);
}

bool DiscItem::isDataLocked() const
{
    // Either lock is enough: a title with only its covers locked also counts as locked.
    return boolValue(QStringLiteral("data_locked")) || boolValue(QStringLiteral("covers_locked"));
}

void DiscItem::setConclusiveType(const QString &type)
{
    setText(type, QStringLiteral("disc_item_type_name"));
}

QString DiscItem::parentalRatingCountry() const
{
    return storedCountryOrReleaseCountry(QStringLiteral("country_name"));
}

namespace {

// "DefaultValues" "mediaTypes" as service name -> display name, read once: completeness asks on
// every save.
const QHash<QString, QString> &mediaTypeNames()
{
    // A static local is set up once even when several threads ask together. When the resource
    // can't be read, the empty table stays for the rest of the run and mediaType() is empty for
    // all titles.
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> table;
        const auto defaults = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
        if (!defaults.ok())
            return table;
        for (const QVariant &entry : defaults.value().toMap().value(QStringLiteral("mediaTypes")).toList()) {
            const QVariantMap map = entry.toMap();
            const QString serviceName = map.value(QStringLiteral("serviceName")).toString();
            // The first entry of a service name wins; without this check insert() would overwrite
            // it with a later duplicate.
            if (!table.contains(serviceName))
                table.insert(serviceName, map.value(QStringLiteral("name")).toString());
        }
        return table;
    }();
    return names;
}

} // namespace

QString DiscItem::mediaType() const
{
    const QString stored = value(QStringLiteral("media_type")).toString();
    if (stored.isEmpty())
        return {};
    // A stored name that the table doesn't know also gives an empty text, never the raw service
    // name.
    return mediaTypeNames().value(stored);
}

QStringList DiscItem::productionCompanies() const
{
    return entryNamesOrJoined(QStringLiteral("studios"), QStringLiteral("conc_production_companies"));
}

bool DiscItem::isLentOut() const
{
    return hasLoan();
}

// A connected record belongs to this record's owner and asks the service for the data country
// and language of the settings.
void DiscItem::prepareConnected(CollectionItem &connected) const
{
    connected.setUser(user());
    connected.setIsCloud(!connected.isInDatabase());
    const QString language = RecordSettings::settingsLanguageCode();
    const QString country = RecordSettings::settingsCountryName();
    // An empty setting is written as an invalid value rather than as empty text, and replaces
    // whatever the record held before.
    connected.setDataValue(language.isEmpty() ? QVariant() : QVariant(language), QStringLiteral("language"));
    connected.setDataValue(country.isEmpty() ? QVariant() : QVariant(country), QStringLiteral("country_country_name"));
}

template <typename Kind>
std::shared_ptr<Kind> &DiscItem::connectedCache(std::shared_ptr<Kind> Connected::*member)
{
    if (!m_connected)
        m_connected = std::make_unique<Connected>();
    return (*m_connected).*member;
}

// The cache follows the stored id: dropped when the id changes or goes, made anew on demand.
// A new record is made and prepared outside the lock: preparing asks the catalogue, and a
// thread that holds the catalogue may be waiting for this lock meanwhile.
template <typename Kind, typename Make>
std::shared_ptr<Kind> DiscItem::connected(std::shared_ptr<Kind> Connected::*member, const QString &id, Make make)
{
    {
        std::lock_guard lock(m_cacheMutex);
        // Leaves before connectedCache() would allocate: a title without a series or movie id
        // costs no Connected struct when asked.
        if (id.isEmpty() && !m_connected)
            return nullptr;
        std::shared_ptr<Kind> &cache = connectedCache(member);
        // Comes before the return below, so a record of the former id can't be handed out. With
        // "7" cached and "9" stored now, the cache is emptied and the code goes on to make "9".
        if (cache && (id.isEmpty() || cache->serviceId() != id))
            cache.reset();
        if (id.isEmpty() || cache)
            return cache;
    }
    std::shared_ptr<Kind> made = make();
    prepareConnected(*made);
    std::lock_guard lock(m_cacheMutex);
    std::shared_ptr<Kind> &cache = connectedCache(member);
    // Another thread that made one meanwhile was first: every caller shares one record.
    if (!cache || cache->serviceId() != id)
        cache = std::move(made);
    return cache;
}

std::shared_ptr<SerieItem> DiscItem::connectedTvSerie()
{
    const QString id = tvSerieId();
    return connected(&Connected::serie, id, [&] {
        // shared_from_this() needs a record that a shared_ptr already owns, which create() sees
        // to.
        return SerieItem::initWithServiceId(id, std::static_pointer_cast<DiscItem>(shared_from_this()));
    });
}

std::shared_ptr<MovieItem> DiscItem::connectedMovieItem()
{
    const QString id = movieItemId();
    return connected(&Connected::movie, id, [&] { return MovieItem::initWithServiceId(id); });
}

std::shared_ptr<DiscItem> DiscItem::parentTitle()
{
    const QString id = boxSetParentServiceId();
    std::lock_guard lock(m_cacheMutex);
    if (id.isEmpty() && !m_connected)
        return nullptr;
    std::shared_ptr<DiscItem> &parent = connectedCache(&Connected::parentTitle);
    if (!id.isEmpty() && !parent)
        parent = initWithServiceId(id);
    return parent;
}

// Starts with the children in userInfo() and lays the stored ones over them by id. Offered 1 and 2
// with stored 2 and 3 give 1, the stored 2, then 3: a stored record takes the place of its offered
// twin, so the order holds and no stored id is added beside it.
CollectionItemList DiscItem::connectedDiscTitles() const
{
    CollectionItemList list = recordList(userInfo().value(QStringLiteral("child_disc_items")));
    for (const CollectionItemPtr &stored : recordList(value(QStringLiteral("child_disc_items")))) {
        auto found = std::find_if(list.begin(), list.end(), [&](const CollectionItemPtr &offered) {
            return offered->serviceId() == stored->serviceId();
        });
        if (found != list.end())
            *found = stored;
        else
            list.append(stored);
    }
    return list;
}

// Looks at the children in userInfo(), as opposed to childItemsToRemove(), which goes through the
// stored list.
CollectionItemList DiscItem::childItemsToAdd() const
{
    CollectionItemList result;
    for (const CollectionItemPtr &child : recordList(userInfo().value(QStringLiteral("child_disc_items"))))
        if (!child->isInDatabase())
            result.append(child);
    return result;
}

CollectionItemList DiscItem::childItemsToRemove() const
{
    CollectionItemList result;
    for (const CollectionItemPtr &child : recordList(value(QStringLiteral("child_disc_items"))))
        if (child->isInDatabase())
            result.append(child);
    return result;
}

// With a parent, exactly one of isAddable() and isRemovable() holds, depending on whether the
// parent is in the database; without a parent both do. The const_cast is needed because
// parentTitle() may fill the cache.
bool DiscItem::isAddable() const
{
    auto parent = const_cast<DiscItem *>(this)->parentTitle();
    return !parent || parent->isInDatabase();
}

bool DiscItem::isRemovable() const
{
    auto parent = const_cast<DiscItem *>(this)->parentTitle();
    return !parent || !parent->isInDatabase();
}

// Works on the box set wherever it is called: on this record when the server calls it a box set,
// else on the parent. A title that is neither, or a box set not in the database, ends without an
// error and without a save.
platform::Status DiscItem::updateIsBoxSetValueIfNeeded()
{
    if (!isBoxSetOnServer() && boxSetParentServiceId().isEmpty())
        return {};
    std::shared_ptr<DiscItem> boxSet = isBoxSetOnServer()
        ? std::static_pointer_cast<DiscItem>(shared_from_this())
        : discTitleWithServiceId(boxSetParentServiceId());
    if (!boxSet->isInDatabase())
        return {};
    if (auto status = boxSet->loadFromDatabase(); !status)
        return status;
    // Counted after the load, so the flag follows the children in the database: it falls to false
    // once none is left.
    boxSet->setIsBoxSet(!recordList(boxSet->value(QStringLiteral("child_disc_items"))).isEmpty());
    return boxSet->saveToDatabase();
}

platform::Status DiscItem::updateIsBoxSetParentInCollectionIfNeeded()
{
    if (!isBoxSetOnServer() && boxSetParentServiceId().isEmpty())
        return {};
    if (isBoxSet()) {
        // Taken from the box set itself: when it is no longer in the database, every child is
        // marked false, whatever its group.
        const bool stored = isInDatabase();
        const QVariant group = value(QStringLiteral("group_name_internal"));
        for (const CollectionItemPtr &item : recordList(value(QStringLiteral("child_disc_items")))) {
            auto child = std::dynamic_pointer_cast<DiscItem>(item);
            if (!child)
                continue;
            // The first failing load or save ends the loop; children already saved keep their new
            // flag.
            if (auto status = child->loadFromDatabase(); !status)
                return status;
            const QVariant childGroup = child->value(QStringLiteral("group_name_internal"));
            // The group must be valid, because two missing values compare equal and would count as
            // a shared group.
            child->setIsBoxSetParentInCollection(stored && group.isValid() && group == childGroup);
            if (auto status = child->saveToDatabase(); !status)
                return status;
        }
        return {};
    }
    // Called on a child, the same rule is checked from the other side: only this record is saved,
    // and the parent is just read.
    if (!boxSetParentServiceId().isEmpty() && isInDatabase()) {
        auto boxSet = discTitleWithServiceId(boxSetParentServiceId());
        if (boxSet->isInDatabase()) {
            if (auto status = boxSet->loadFromDatabase(); !status)
                return status;
        }
        // Loaded before the flag is set, so the group compared is the stored one and the load
        // can't undo the new flag.
        if (auto status = loadFromDatabase(); !status)
            return status;
        const QVariant mine = value(QStringLiteral("group_name_internal"));
        const QVariant theirs = boxSet->value(QStringLiteral("group_name_internal"));
        setIsBoxSetParentInCollection(mine.isValid() && theirs.isValid() && mine == theirs && boxSet->isBoxSet());
        return saveToDatabase();
    }
    return {};
}

CollectionItemList DiscItem::episodesList() const
{
    // connectedTvSerie() may fill the cache and so isn't const; no series id means an empty list.
    auto serie = const_cast<DiscItem *>(this)->connectedTvSerie();
    if (!serie)
        return {};
    return episodesOnDiscWithInfo(serie->episodesList(), episodesOnDiscInfo(), true);
}

QVariantList DiscItem::dunePaths() const
{
    return storedDunePaths(QStringLiteral("disc_items"));
}

CollectionItemPtr DiscItem::copy() const
{
    CollectionItemPtr item = CollectionItem::copy();
    CollectionItemList children;
    // Each child is copied as well, through its own copy(), so changing a child of the copy leaves
    // this record's children alone.
    for (const CollectionItemPtr &child : recordList(value(QStringLiteral("child_disc_items"))))
        children.append(child->copy());
    item->setDataValue(recordListValue(children), QStringLiteral("child_disc_items"));
    return item;
}

void DiscItem::turnIntoFaultHard(bool hard)
{
    if (!isInDatabase())
        return;
    CollectionItem::turnIntoFaultHard(hard);
    // Taken only after the base call: QMutex isn't recursive, so anything in there that asked for
    // a connected record would block forever.
    std::lock_guard lock(m_cacheMutex);
    if (m_connected) {
        m_connected->serie.reset();
        m_connected->movie.reset();
    }
}

CompletenessInfo DiscItem::generateCompletenessInfo()
{
    return CompletenessRules::forDisc(*this);
}
