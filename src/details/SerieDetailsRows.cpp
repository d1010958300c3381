/*
 * Builds the rows for a series' broadcast times, air day, parental rating and episode counts. Each
 * builder reads the series and returns one row; where a broadcast value is missing or not usable,
 * the row comes back without text instead of being left out. The two air time rows share one
 * helper and differ only in field and data key. The episode row walks the episode list once and
 * words its result by whether the series is in the database.
 */
#include "details/SerieDetailsRows.h"

#include "ui/services/DetailsDataValues.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "settings/DateCustoms.h"
#include "settings/NumberFormats.h"
#include "settings/Toolbox.h"

#include <QDateTime>
#include <QSet>

namespace SerieDetailsRows {

namespace {

using DetailsDataValues::countText;
using DetailsDataValues::isInteger;
using DetailsDataValues::isNumber;
using DetailsDataValues::text;
using DetailsDataValues::tr;
using Field = GeneralDataFieldType::Base;

// The stored value is seconds since the epoch, read in UTC so that the device's time zone does not
// shift the hour: 72000 becomes 72000000 ms, which is 20:00 on the first day.
GeneralDetailsRow timeOfDayRow(const SerieItem &serie, Field field, const char *dataKey)
{
    GeneralDetailsRow row(field);
    const QVariant seconds = serie.value(QString::fromLatin1(dataKey));
    if (isNumber(seconds))
        row.setText(DateCustoms::extractTileString(
            QDateTime::fromMSecsSinceEpoch(qint64(seconds.toDouble() * 1000.0), Qt::UTC)));
    return row;
}

// Only exactly 1 takes the singular, so 0 reads "Seasons".
QString seasonsText(qint64 seasons)
{
    return tr(seasons == 1 ? "Season" : "Seasons");
}

QString episodesText(qint64 episodes)
{
    return tr(episodes == 1 ? "Episode" : "Episodes");
}

} // namespace

GeneralDetailsRow airTimeDetailsRow(const SerieItem &serie)
{
    return timeOfDayRow(serie, Field::airTime, "air_time");
}

GeneralDetailsRow countryAirTimeDetailsRow(const SerieItem &serie)
{
    return timeOfDayRow(serie, Field::countryAirTime, "country_air_time");
}

GeneralDetailsRow countryAirDayDetailsRow(const SerieItem &serie)
{
    GeneralDetailsRow row(Field::countryAirDay);
    const QVariant day = serie.value(QStringLiteral("country_air_day"));
    if (!isNumber(day))
        return row;
    const QString name = NumberFormats::weekdayName(day.toLongLong());
    // A null name means the number has no weekday, and the row then stays without text.
    if (!name.isNull())
        row.setText(name);
    return row;
}

GeneralDetailsRow countryParentalRatingDetailsRow(const SerieItem &serie)
{
    GeneralDetailsRow row(Field::countryParentalRating);
    const QVariant rating = serie.value(QStringLiteral("country_parental_rating"));
    // A stored -1 stands for no rating and is treated like a missing value.
    if (!isNumber(rating) || rating.toLongLong() == -1)
        return row;
    // The meaning of the number depends on the country; without one, an empty country name is
    // passed.
    const QString country = text(serie.value(QStringLiteral("country_country_name"))).value_or(QString());
    row.setText(NumberFormats::parentalRatingForCountry(rating.toLongLong(), country, true));
    return row;
}

GeneralDetailsRow connectedEpisodesDetailsRow(const SerieItem &serie)
{
    GeneralDetailsRow row(Field::connectedEpisodes);
    const CollectionItemList episodes = serie.episodesList();
    const bool isStored = serie.isInDatabase();
    // Sets count each season number once, however many episodes carry it. Episodes without an
    // integer season number still count as episodes but add no season.
    QSet<qint64> seasons;
    QSet<qint64> ownedSeasons;
    qsizetype ownedEpisodes = 0;
    for (const CollectionItemPtr &item : episodes) {
        const QVariant season = item->value(QStringLiteral("season_number"));
        const bool hasSeason = isInteger(season);
        if (hasSeason)
            seasons.insert(season.toLongLong());
        // Owned counts are shown only for a stored series, so the ownership check is skipped for
        // others.
        if (!isStored)
            continue;
        const auto episode = std::dynamic_pointer_cast<EpisodeItem>(item);
        // Owned means in the collection itself or connected to a disc. One owned episode is enough
        // to count its season as owned.
        if (episode && (episode->isInCollection() || episode->isDiscConnected())) {
            ++ownedEpisodes;
            if (hasSeason)
                ownedSeasons.insert(season.toLongLong());
        }
    }
    const qint64 seasonCount = seasons.size();
    const qint64 episodeCount = episodes.size();
    if (isStored) {
        // The singular or plural follows the totals, not the owned counts.
        const QString of = QLatin1Char(' ') + tr("of") + QLatin1Char(' ');
        // With 4 owned episodes in 1 season, out of 30 episodes in 3 seasons, this reads "1 of 3
        // Seasons, 4 of 30 Episodes".
        row.setText(QString::number(ownedSeasons.size()) + of + QString::number(seasonCount) + QLatin1Char(' ')
                    + seasonsText(seasonCount) + QStringLiteral(", ") + QString::number(ownedEpisodes) + of
                    + QString::number(episodeCount) + QLatin1Char(' ') + episodesText(episodeCount));
    } else {
        row.setText(countText(seasonCount, "Season", "Seasons") + QStringLiteral(", ")
                    + countText(episodeCount, "Episode", "Episodes"));
    }
    // Only the iPad layout replaces the row's title here.
    if (Toolbox::isIPad())
        row.setTitle(tr(isStored ? "In Collection" : "Contains"));
    return row;
}

} // namespace SerieDetailsRows
