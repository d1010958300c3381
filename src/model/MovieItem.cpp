/*
 * Gives a movie record its meaning on top of the generic data map: getters read columns by name,
 * and the stored or joined forms of lists are turned into what callers show. Three lookup methods
 * describe a field for contribution: its data type, the key inside a list entry and the kind of
 * value. The disc title that led to the movie is held weakly beside the map and is merged in when
 * connected titles are asked for.
 */
#include "model/MovieItem.h"

#include "model/CompletenessInfo.h"
#include "model/CompletenessRules.h"
#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"

#include <QHash>
#include <QSet>

std::shared_ptr<MovieItem> MovieItem::create()
{
    // std::make_shared cannot reach the protected constructor, so the object is created with new
    // inside the class.
    return std::shared_ptr<MovieItem>(new MovieItem);
}

std::shared_ptr<MovieItem> MovieItem::movieItemWithServiceId(const QString &serviceId)
{
    return kindWithServiceId<MovieItem>(serviceId);
}

std::shared_ptr<MovieItem> MovieItem::initWithServiceId(const QString &serviceId)
{
    return kindWithServiceId<MovieItem>(serviceId, true);
}

QString MovieItem::parentalRatingCountry() const
{
    return storedCountryOrReleaseCountry(QStringLiteral("country_country_name"));
}

QVariant MovieItem::productionCountries() const
{
    const QVariant joined = value(QStringLiteral("conc_production_countries"));
    // Without the column the result is an invalid QVariant, which callers can tell from a text.
    if (!joined.isValid())
        return {};
    QStringList names = joined.toString().split(kListSeparator);
    // Keeps the first of each repeated name and the order of the rest: A, B, A becomes A, B. The
    // result is joined text again, not a list; productionCountriesInfo() gives the entries.
    names.removeDuplicates();
    return names.join(kListSeparator);
}

QStringList MovieItem::productionCompanies() const
{
    // Both stored forms are handed over, the entry list and the joined text, as
    // PersonalData::categories() does for its own pair.
    return entryNamesOrJoined(QStringLiteral("production_companies"), QStringLiteral("conc_production_companies"));
}

bool MovieItem::isLentOut() const
{
    return hasLoan();
}

QString MovieItem::connectedItemDeleteWarning() const
{
    // An empty result means there is nothing to warn about. The flag is the one
    // PersonalData::isStandalone() negates, so a standalone movie gets no warning.
    if (!boolValue(QStringLiteral("_only_on_disc_item")))
        return {};
    return platform::localized(QStringLiteral(
        "This Movie is a virtual part of one or more disc titles and therefore cannot be deleted. You may click "
        "the 'Disc Titles' button, from where you can delete the disc title(s)."));
}

bool MovieItem::setRecordProperty(const QString &name, const CollectionItemPtr &record)
{
    return setCreationDiscTitleProperty(name, record, m_creationDiscTitle);
}

CollectionItemList MovieItem::connectedDiscTitles() const
{
    // creationDiscTitle() is null when no disc was set or the disc no longer exists, so the helper
    // is called with a null pointer in those cases.
    return withCreationDisc(value(QStringLiteral("connected_disc_items")), creationDiscTitle());
}

QVariantList MovieItem::dunePaths() const
{
    return storedDunePaths(QStringLiteral("movie_items"));
}

CompletenessInfo MovieItem::generateCompletenessInfo()
{
    return CompletenessRules::forMovie(*this);
}

// The contribution tables, made once on first use (static initialisation is thread-safe).
std::optional<QString> MovieItem::getDataTypeForKey(const QString &key) const
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("status"), QStringLiteral("Status")},
        {QStringLiteral("budget"), QStringLiteral("Budget")},
        {QStringLiteral("revenue"), QStringLiteral("Revenue")},
        {QStringLiteral("running_time"), QStringLiteral("RunningTime")},
        {QStringLiteral("production_year"), QStringLiteral("ProductionYear")},
        {QStringLiteral("original_title"), QStringLiteral("OriginalTitle")},
        {QStringLiteral("genres"), QStringLiteral("Genres")},
        {QStringLiteral("production_companies"), QStringLiteral("ProductionCompanies")},
        {QStringLiteral("production_countries"), QStringLiteral("ProductionCountries")},
        {QStringLiteral("spoken_languages"), QStringLiteral("SpokenLanguages")},
        {QStringLiteral("country_parental_rating"), QStringLiteral("ParentalRating")},
        {QStringLiteral("country_parental_description"), QStringLiteral("ParentalRatingDescription")},
        {QStringLiteral("country_website"), QStringLiteral("Website")},
        {QStringLiteral("country_release_date"), QStringLiteral("ReleaseDate")},
        {QStringLiteral("description"), QStringLiteral("Description")},
        {QStringLiteral("description_source"), QStringLiteral("DescriptionSource")},
        {QStringLiteral("title"), QStringLiteral("Titles")},
        {QStringLiteral("sort_title"), QString(QLatin1String(""))},
        {QStringLiteral("tagline"), QStringLiteral("Tagline")},
        {QStringLiteral("youtube_trailer_id"), QStringLiteral("YoutubeTrailerId")},
    };
    // An unlisted key gives nullopt. The tables are not parallel: "rating" has a value type in
    // getValueTypeForKey() but no data type here.
    const auto it = types.constFind(key);
    return it == types.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> MovieItem::getValueKeyForKey(const QString &key) const
{
    static const QSet<QString> lists = {QStringLiteral("genres"), QStringLiteral("production_companies"),
                                        QStringLiteral("production_countries"), QStringLiteral("spoken_languages")};
    // These four fields hold lists of entries, and the text of an entry sits under "name". For
    // "genres" the answer is "name"; for "budget", a plain value, it is nullopt.
    return lists.contains(key) ? std::optional<QString>(QStringLiteral("name")) : std::nullopt;
}

int MovieItem::getValueTypeForKey(const QString &key) const
{
    // An unscoped enum, so its values convert to the int this method returns.
    enum { stringValue = 0, dateValue = 1, numberValue = 3 };
    static const QHash<QString, int> types = {
        {QStringLiteral("budget"), numberValue},
        {QStringLiteral("revenue"), numberValue},
        {QStringLiteral("running_time"), numberValue},
        {QStringLiteral("production_year"), numberValue},
        {QStringLiteral("rating"), numberValue},
        {QStringLiteral("country_parental_rating"), numberValue},
        {QStringLiteral("country_release_date"), dateValue},
    };
    // Unlisted keys count as text, so "title" gives 0, the same as a key nobody knows, while
    // "country_parental_rating" gives 3. A new number or date field needs an entry above or it is
    // reported as text.
    return types.value(key, stringValue);
}
