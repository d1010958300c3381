/*
 * Creates series records and gives the answers that are particular to a series: its companies,
 * delete texts, discs and episodes. A series can remember the disc title it was created from, and
 * connectedDiscTitles combines that disc with the stored ones. episodesList builds on this
 * combined list, so a change to the discs also changes the episodes.
 */
#include "model/SerieItem.h"

#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"
#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"

std::shared_ptr<SerieItem> SerieItem::create()
{
    return std::shared_ptr<SerieItem>(new SerieItem);
}

std::shared_ptr<SerieItem> SerieItem::serieWithServiceId(const QString &serviceId)
{
    return kindWithServiceId<SerieItem>(serviceId);
}

std::shared_ptr<SerieItem> SerieItem::initWithServiceId(const QString &serviceId,
                                                        const std::shared_ptr<DiscItem> &creationDiscTitle)
{
    auto item = kindWithServiceId<SerieItem>(serviceId, true);
    item->m_creationDiscTitle = creationDiscTitle;
    return item;
}

QString SerieItem::parentalRatingCountry() const
{
    return storedCountryOrReleaseCountry(QStringLiteral("country_country_name"));
}

// The network stands in as the only company. A missing one gives an empty list, not a list with an
// empty name.
QStringList SerieItem::productionCompanies() const
{
    const QVariant network = value(QStringLiteral("network"));
    return network.isValid() ? QStringList{network.toString()} : QStringList{};
}

// An empty text means that there is nothing to warn of, as the series is more than a part of a
// disc.
QString SerieItem::connectedItemDeleteWarning() const
{
    if (!isOnlyOnDisk())
        return {};
    return platform::localized(QStringLiteral(
        "This TV Series is a virtual part of one or more disc titles and therefore cannot be deleted. You may "
        "click the 'Disc Titles' button, from where you can delete the disc title(s)."));
}

// The special question is for a series that is both a standard entry and on a disc. A series on
// disc only, which connectedItemDeleteWarning covers, and one without a disc get the general text.
QString SerieItem::deleteConformation() const
{
    if (isOnlyOnDisk() || !boolValue(QStringLiteral("_disc_connected")))
        return CollectionItem::deleteConformation();
    return platform::localized(QStringLiteral(
        "This TV Series exists both as a virtual part of a disc title, as well as a standard entry. Would you "
        "like to delete the standard entry, leaving only the virtual entry?"));
}

bool SerieItem::setRecordProperty(const QString &name, const CollectionItemPtr &record)
{
    return setCreationDiscTitleProperty(name, record, m_creationDiscTitle);
}

CollectionItemList SerieItem::connectedDiscTitles() const
{
    return withCreationDisc(value(QStringLiteral("connected_disc_items")), creationDiscTitle());
}

CollectionItemList SerieItem::episodesList() const
{
    // The details of all discs are collected first, so that the stored episodes are combined with
    // them in one call. Without discs the list stays empty and the stored episodes go in alone.
    QVariantList info;
    // The list holds general records; the cast picks out the disc titles, which alone have episode
    // details to give.
    for (const CollectionItemPtr &item : connectedDiscTitles())
        if (auto disc = std::dynamic_pointer_cast<DiscItem>(item))
            info.append(disc->episodesOnDiscInfo());
    return episodesOnDiscWithInfo(recordList(value(QStringLiteral("episode_items"))), info, false);
}

CompletenessInfo SerieItem::generateCompletenessInfo()
{
    return CompletenessRules::forSerie(*this);
}
