/*
 * Asks the service when a series' episodes last changed and queues an update if the answer differs
 * from what is stored. The path starts in updateSerieIfEpisodesChanged, which finds the series and
 * sends the request; requestLastEpisodesChange reduces the reply to a map of dates, and
 * episodesChanged compares that map with the series. A difference ends in a reload through the
 * shared EpisodesSynchroniser.
 */
#include "episodes-ui/EpisodesChangeCheck.h"

#include "episodes-ui/EpisodesSynchroniser.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "service/APIRequest.h"
#include "service/ServiceCommands.h"

#include <QStringList>

namespace EpisodesChangeCheck {

namespace {

// Dates arrive as seconds since 1970, as a whole or fractional number depending on who read
// them: compare the numbers, not the stored kinds.
bool sameDate(const QVariant &stored, const QVariant &received)
{
    if (!stored.isValid() || stored.isNull())
        return false;
    bool storedOk = false;
    bool receivedOk = false;
    const double a = stored.toDouble(&storedOk);
    const double b = received.toDouble(&receivedOk);
    // Fractions are cut off, so 1700000000 and 1700000000.7 count as the same date. If either side
    // is not a number the dates count as different.
    return storedOk && receivedOk && qint64(a) == qint64(b);
}

} // namespace

const QStringList &dateKeys()
{
    static const QStringList keys{QStringLiteral("last_episode_data_changed"),
                                  QStringLiteral("last_episode_country_data_changed"),
                                  QStringLiteral("last_episode_country_data_changed_neutral"),
                                  QStringLiteral("last_episode_language_data_changed"),
                                  QStringLiteral("last_episode_language_data_changed_en")};
    return keys;
}

bool episodesChanged(const CollectionItem &serie, const QVariantMap &reply)
{
    // Keys the reply leaves out are skipped, so the empty map that stands for an error yields
    // false and starts no update.
    for (const QString &key : dateKeys())
        if (reply.contains(key) && !sameDate(serie.value(key), reply.value(key)))
            return true;
    return false;
}

std::shared_ptr<APIRequest> requestLastEpisodesChange(const QString &serieServiceId,
                                                      std::function<void(const QVariantMap &dates)> completion)
{
    return ServiceCommands::lastEpisodesChange(
        serieServiceId, [completion = std::move(completion)](const QVariant &result, const platform::Error &error) {
            // An error or a reply of another form is no reason to update anything: no dates.
            const bool dates = error.isNull() && result.typeId() == QMetaType::QVariantMap;
            if (completion)
                completion(dates ? result.toMap() : QVariantMap());
        });
}

std::shared_ptr<APIRequest> updateSerieIfEpisodesChanged(const std::shared_ptr<CollectionItem> &item,
                                                         std::function<void()> answered)
{
    std::shared_ptr<SerieItem> serie = std::dynamic_pointer_cast<SerieItem>(item);
    // For a disc the connected series replaces the result of the cast. It may be null, which the
    // next check catches.
    if (auto *disc = dynamic_cast<DiscItem *>(item.get()))
        serie = disc->connectedTvSerie();
    if (!serie || serie->serviceId().isEmpty() || !serie->isInDatabase())
        return nullptr;
    // The callback holds the series by shared pointer, so it lives until the answer comes, and its
    // stored dates are read then, not when the request is sent.
    return requestLastEpisodesChange(serie->serviceId(), [serie, answered = std::move(answered)](const QVariantMap &dates) {
        // Runs for a changed, unchanged or failed answer alike, and before any reload is queued.
        if (answered)
            answered();
        if (!episodesChanged(*serie, dates))
            return;
        EpisodesSynchroniser::shared().reloadCollectionItems(
            {serie}, {{QStringLiteral("upd-data"), true}, {QStringLiteral("sync-episodes"), true}}, false, true);
    });
}

} // namespace EpisodesChangeCheck
