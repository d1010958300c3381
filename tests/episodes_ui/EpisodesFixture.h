/*
 * Builds episode records in memory from short specs and turns lists back into ids, so that a test
 * can state its input and expected order compactly. A list of specs becomes an EpisodeList in the
 * same order, and idsOf reads that order back.
 */
#pragma once

#include "episodes-ui/EpisodesTableContent.h"
#include "model/EpisodeItem.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace filvano::test {

// An episode record as the list reads it: "E<season>x<number>" unless an id is given.
struct EpisodeSpec {
    // Season and number have no default, and specs are filled by position: {1, 5, true} is an
    // owned episode 5 of season 1.
    qint64 season;
    qint64 number;
    bool owned = false;
    bool watched = false;
    bool discConnected = false;
    QString id = {};
};

inline std::shared_ptr<EpisodeItem> makeEpisode(const EpisodeSpec &spec)
{
    auto episode = EpisodeItem::create();
    // Season 2, number 5 gives "E2x5"; two specs with the same numbers need explicit ids to be
    // told apart.
    episode->setServiceId(spec.id.isEmpty() ? QStringLiteral("E%1x%2").arg(spec.season).arg(spec.number) : spec.id);
    episode->setDataValue(spec.season, QStringLiteral("season_number"));
    episode->setDataValue(spec.number, QStringLiteral("episode_number"));
    episode->setDataValue(qint64(spec.owned ? 1 : 0), QStringLiteral("_is_in_collection"));
    episode->setDataValue(QStringLiteral("Episode %1").arg(spec.number), QStringLiteral("title"));
    // An unwatched episode gets no watched_events value at all, not an empty list.
    if (spec.watched)
        episode->setDataValue(QVariantList{QVariantMap{{QStringLiteral("date"), 1.7e9}, {QStringLiteral("name"), QStringLiteral("Me")}}},
                              QStringLiteral("watched_events"));
    episode->setIsDiscConnected(spec.discConnected);
    return episode;
}

inline EpisodeList makeEpisodes(const QList<EpisodeSpec> &specs)
{
    EpisodeList episodes;
    for (const EpisodeSpec &spec : specs)
        episodes.append(makeEpisode(spec));
    return episodes;
}

// The service ids of a list, in order.
inline QStringList idsOf(const EpisodeList &episodes)
{
    QStringList ids;
    for (const auto &episode : episodes)
        ids.append(episode ? episode->serviceId() : QStringLiteral("<none>"));
    return ids;
}

} // namespace filvano::test
