/*
 * Creates and copies episode records, keeps their weak link to the series, and leaves the
 * completeness calculation to CompletenessRules.
 */
#include "model/EpisodeItem.h"

#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"
#include "model/SerieItem.h"

std::shared_ptr<EpisodeItem> EpisodeItem::create()
{
    // The constructor is protected, so std::make_shared could not call it.
    return std::shared_ptr<EpisodeItem>(new EpisodeItem);
}

std::shared_ptr<EpisodeItem> EpisodeItem::episodeWithServiceId(const QString &serviceId)
{
    return kindWithServiceId<EpisodeItem>(serviceId);
}

bool EpisodeItem::setRecordProperty(const QString &name, const CollectionItemPtr &record)
{
    if (name != QLatin1String("serie"))
        return false;
    // A record that is no SerieItem clears the link, yet the property still counts as handled.
    m_serie = std::dynamic_pointer_cast<SerieItem>(record);
    return true;
}

CollectionItemPtr EpisodeItem::copy() const
{
    CollectionItemPtr item = CollectionItem::copy();
    auto episode = std::static_pointer_cast<EpisodeItem>(item);
    episode->m_isDiscConnected = m_isDiscConnected.load();
    // Copies the weak pointer: both episodes refer to the same series and neither keeps it alive.
    episode->m_serie = m_serie;
    return item;
}

CompletenessInfo EpisodeItem::generateCompletenessInfo()
{
    return CompletenessRules::forEpisode(*this);
}
