#include "model/DiscItem.h"

#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/PropertyList.h"

#include <QSet>

std::shared_ptr<DiscItem> DiscItem::create()
{
    return std::shared_ptr<DiscItem>(new DiscItem);
}

std::shared_ptr<DiscItem> DiscItem::discTitleWithServiceId(const QString &serviceId)
{
    auto item = create();
    item->setServiceId(serviceId);
    return item;
}

std::shared_ptr<DiscItem> DiscItem::initWithServiceId(const QString &serviceId)
{
    auto item = discTitleWithServiceId(serviceId);
    item->setFrontCoverSize(-1);
    item->setBackCoverSize(-1);
    return item;
}

bool DiscItem::isDataLocked() const
{
    return boolValue(QStringLiteral("data_locked")) || boolValue(QStringLiteral("covers_locked"));
}

void DiscItem::setConclusiveType(const QString &type)
{
    setText(type, QStringLiteral("disc_item_type_name"));
}

QString DiscItem::parentalRatingCountry() const
{
    const QString country = countryName();
    return country.isNull() ? QStringLiteral("Release Country") : country;
}

QString DiscItem::mediaType() const
{
    const QString stored = value(QStringLiteral("media_type")).toString();
    if (stored.isEmpty())
        return {};
    const auto defaults = platform::PropertyList::readResource(QStringLiteral("DefaultValues"));
    if (!defaults.ok())
        return {};
    for (const QVariant &entry : defaults.value().toMap().value(QStringLiteral("mediaTypes")).toList()) {
        const QVariantMap map = entry.toMap();
        if (map.value(QStringLiteral("serviceName")).toString() == stored)
            return map.value(QStringLiteral("name")).toString();
    }
    return {};
}

QStringList DiscItem::productionCompanies() const
{
    const QVariantMap d = data();
    QStringList names;
    for (const QVariant &entry : d.value(QStringLiteral("studios")).toList()) {
        const QString name = entry.toMap().value(QStringLiteral("name")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    if (names.isEmpty() && d.contains(QStringLiteral("conc_production_companies")))
        names = d.value(QStringLiteral("conc_production_companies")).toString().split(kListSeparator, Qt::SkipEmptyParts);
    names.removeDuplicates();
    return names;
}

bool DiscItem::isLentOut() const
{
    const QVariantMap d = data();
    return d.value(QStringLiteral("_lent_to")).isValid() && d.value(QStringLiteral("_lent_due")).isValid();
}

std::shared_ptr<SerieItem> DiscItem::connectedTvSerie()
{
    const QString id = tvSerieId();
    std::lock_guard lock(m_cacheMutex);
    if (m_connectedSerie && (id.isEmpty() || m_connectedSerie->serviceId() != id))
        m_connectedSerie.reset();
    if (!id.isEmpty() && !m_connectedSerie) {
        auto self = std::static_pointer_cast<DiscItem>(shared_from_this());
        m_connectedSerie = SerieItem::initWithServiceId(id, self);
        m_connectedSerie->setIsCloud(!m_connectedSerie->isInDatabase());
    }
    return m_connectedSerie;
}

std::shared_ptr<MovieItem> DiscItem::connectedMovieItem()
{
    const QString id = movieItemId();
    std::lock_guard lock(m_cacheMutex);
    if (m_connectedMovie && (id.isEmpty() || m_connectedMovie->serviceId() != id))
        m_connectedMovie.reset();
    if (!id.isEmpty() && !m_connectedMovie) {
        m_connectedMovie = MovieItem::initWithServiceId(id);
        m_connectedMovie->setIsCloud(!m_connectedMovie->isInDatabase());
    }
    return m_connectedMovie;
}

std::shared_ptr<DiscItem> DiscItem::parentTitle()
{
    const QString id = boxSetParentServiceId();
    std::lock_guard lock(m_cacheMutex);
    if (!id.isEmpty() && !m_parentTitle)
        m_parentTitle = initWithServiceId(id);
    return m_parentTitle;
}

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
    boxSet->setIsBoxSet(!recordList(boxSet->value(QStringLiteral("child_disc_items"))).isEmpty());
    return boxSet->saveToDatabase();
}

platform::Status DiscItem::updateIsBoxSetParentInCollectionIfNeeded()
{
    if (!isBoxSetOnServer() && boxSetParentServiceId().isEmpty())
        return {};
    if (isBoxSet()) {
        const bool stored = isInDatabase();
        const QVariant group = value(QStringLiteral("group_name_internal"));
        for (const CollectionItemPtr &item : recordList(value(QStringLiteral("child_disc_items")))) {
            auto child = std::dynamic_pointer_cast<DiscItem>(item);
            if (!child)
                continue;
            if (auto status = child->loadFromDatabase(); !status)
                return status;
            const QVariant childGroup = child->value(QStringLiteral("group_name_internal"));
            child->setIsBoxSetParentInCollection(stored && group.isValid() && group == childGroup);
            if (auto status = child->saveToDatabase(); !status)
                return status;
        }
        return {};
    }
    if (!boxSetParentServiceId().isEmpty() && isInDatabase()) {
        auto boxSet = discTitleWithServiceId(boxSetParentServiceId());
        if (boxSet->isInDatabase()) {
            if (auto status = boxSet->loadFromDatabase(); !status)
                return status;
        }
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
    std::lock_guard lock(m_cacheMutex);
    m_connectedSerie.reset();
    m_connectedMovie.reset();
}

CompletenessInfo DiscItem::generateCompletenessInfo()
{
    return CompletenessRules::forDisc(*this);
}
