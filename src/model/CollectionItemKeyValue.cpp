// Reading record properties by name (one fixed registry, so resources that name a property can
// never reach anything but these getters), and the per-key contribution hooks of the base.
#include "model/CollectionItem.h"

#include "database/RecordRow.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/RecordDisplay.h"
#include "model/SerieItem.h"

#include <QHash>
#include <QString>
#include <QVariant>

namespace {

using Getter = QVariant (*)(const CollectionItem &);

// The toValue overloads bring getter results to a few variant types and turn "nothing there" into
// an invalid QVariant, so callers have one condition to test. A QVariant result passes through as
// it is.
QVariant toValue(const QVariant &v) { return v; }
// A null string becomes invalid, since QVariant(QString()) would itself be a valid variant; an
// empty but non-null string stays a value.
QVariant toValue(const QString &v) { return v.isNull() ? QVariant() : QVariant(v); }
// Keeps a flag a bool; without this overload it would promote to int and come back as a qint64.
QVariant toValue(bool v) { return v; }
QVariant toValue(qint64 v) { return v; }
QVariant toValue(int v) { return qint64(v); }
QVariant toValue(CollectionItemType v) { return qint64(v); }
QVariant toValue(const QDateTime &v) { return v.isValid() ? QVariant(v) : QVariant(); }
QVariant toValue(const QStringList &v) { return v.isEmpty() ? QVariant() : QVariant(v); }
QVariant toValue(const QVariantList &v) { return v.isEmpty() ? QVariant() : QVariant(v); }

// A getter of one kind; records of other kinds do not answer it.
template <typename Kind, typename Read>
QVariant ofKind(const CollectionItem &item, Read read)
{
    // The pointer form of the cast gives null instead of throwing, so asking a record that is not
    // a DiscItem for "barcode" yields an invalid value. Classes derived from Kind answer as well.
    const auto *kind = dynamic_cast<const Kind *>(&item);
    return kind ? toValue(read(*kind)) : QVariant();
}

// The key is the getter's own name turned into a string, so renaming a getter also changes the key
// that resources must use. The lambdas capture nothing, which lets them convert to plain function
// pointers.
#define BASE(name) {QStringLiteral(#name), [](const CollectionItem &i) { return toValue(i.name()); }}
#define KIND(Kind, name) {QStringLiteral(#name), [](const CollectionItem &i) { \
    return ofKind<Kind>(i, [](const Kind &k) { return k.name(); }); }}

// Built on the first call and shared from then on; a function-local static is initialised
// thread-safely and does not depend on the initialisation order across source files. One key has
// one getter, so a property that several kinds share needs a getter that tells them apart itself.
const QHash<QString, Getter> &registry()
{
    static const QHash<QString, Getter> getters = {
        // Every kind.
        BASE(serviceId), BASE(rowId), BASE(mainTitle), BASE(originalTitle), BASE(sortTitle),
        BASE(descriptionStr), BASE(productionYear), BASE(runningTime), BASE(budget), BASE(revenue),
        BASE(genresInfo), BASE(personsInfo), BASE(actorsCount), BASE(countryFirstAired),
        BASE(serviceRating), BASE(settingsLanguageCode), BASE(settingsCountryName),
        BASE(serviceLanguageCode), BASE(serviceCountryCountryName), BASE(personalRating),
        BASE(isPersonalRating), BASE(collectionNumber), BASE(collectionNumberString), BASE(groupName),
        BASE(groupNameInternal), BASE(location), BASE(notes), BASE(tags), BASE(condition),
        BASE(purchaseDate), BASE(purchasePrice), BASE(purchaseCurrency), BASE(purchasePlace),
        BASE(valuePerDate), BASE(valuePerPrice), BASE(valuePerCurrency),
        BASE(isExcludedFromOnlineCollection), BASE(isInvisibleToFriends), BASE(isStandalone),
        BASE(categories), BASE(discType), BASE(description), BASE(runningTimeString),
        BASE(releaseDateString), BASE(addedDateString), BASE(productionCompaniesString),
        BASE(genresLocalizedString), BASE(categoriesString), BASE(countryLocalized),
        BASE(mediaTypeLocalized), BASE(localizedParentalRatingCountry), BASE(watchedDescription),
        BASE(lastWatchedDateInt), BASE(lentToDescription), BASE(conclusiveTitle),
        BASE(conclusiveSortTitle), BASE(conclusiveRating), BASE(conclusiveGroups),
        BASE(searchMainTitle), BASE(searchDetailsLine), BASE(alsoKnownAsText), BASE(isChecked),
        BASE(isOffline), BASE(isCloud), BASE(itemType), BASE(sqliteRowidKey), BASE(isDataLocked),
        BASE(isSupportPersonalItem), BASE(isSupportServer), BASE(isSupportLent),
        BASE(isSupportWatched), BASE(isSupportTrailerLoading), BASE(isSupportCountryAndLanguage),
        BASE(parentalRating), BASE(parentalRatingCountry), BASE(serieParentalRating),
        BASE(releaseDate), BASE(type), BASE(productionCountries), BASE(mediaType),
        BASE(productionCompanies), BASE(isLentOut), BASE(completenessValue),
        BASE(completenessString), BASE(isDataCompleted), BASE(frontCoverSize), BASE(backCoverSize),
        {QStringLiteral("completeness"), [](const CollectionItem &i) { return i.completenessValue(); }},

        // Disc titles.
        KIND(DiscItem, title), KIND(DiscItem, barcode), KIND(DiscItem, edition),
        KIND(DiscItem, aspectRatio), KIND(DiscItem, videoStandard), KIND(DiscItem, coverType),
        KIND(DiscItem, countryName), KIND(DiscItem, extraFeatures), KIND(DiscItem, imdbId),
        KIND(DiscItem, isNoIMDBID), KIND(DiscItem, isNoSubtitles), KIND(DiscItem, isNoExtra),
        KIND(DiscItem, isPersonsInherited), KIND(DiscItem, isDataPersonalized),
        KIND(DiscItem, isCoversPersonalized), KIND(DiscItem, maxCoverWidthFront),
        KIND(DiscItem, maxCoverHeightFront), KIND(DiscItem, maxCoverWidthBack),
        KIND(DiscItem, maxCoverHeightBack), KIND(DiscItem, tvSerieId), KIND(DiscItem, workAsTvseries),
        KIND(DiscItem, movieItemId), KIND(DiscItem, isBoxSetOnServer),
        KIND(DiscItem, boxSetParentServiceId), KIND(DiscItem, isBoxSet),
        KIND(DiscItem, isBoxSetParentInCollection), KIND(DiscItem, discItemTypes),
        KIND(DiscItem, discsInfo), KIND(DiscItem, audiotracksInfo), KIND(DiscItem, subtitlesInfo),
        KIND(DiscItem, digitalCopiesInfo), KIND(DiscItem, regionCodesInfo),
        KIND(DiscItem, highDynamicRangesInfo), KIND(DiscItem, episodesOnDiscInfo),
        KIND(DiscItem, canImproveFrontCoverQuality), KIND(DiscItem, canImproveBackCoverQuality),

        // Movies.
        KIND(MovieItem, productionCountriesInfo), KIND(MovieItem, spokenLanguagesInfo),
        KIND(MovieItem, website), KIND(MovieItem, youtubeTrailerId), KIND(MovieItem, tagline),
        KIND(MovieItem, movieStatus),

        // TV series.
        KIND(SerieItem, firstAired), KIND(SerieItem, network), KIND(SerieItem, serieStatus),
        KIND(SerieItem, countryNetwork), KIND(SerieItem, countryAirTime), KIND(SerieItem, countryAirDay),
        KIND(SerieItem, countryRunningTime), KIND(SerieItem, countryStatus), KIND(SerieItem, isOnlyOnDisk),

        // Episodes.
        KIND(EpisodeItem, seasonNumber), KIND(EpisodeItem, episodeNumber),
        KIND(EpisodeItem, isDiscConnected),

        // Answered by disc titles and movies alike.
        {QStringLiteral("isPersonsComplete"), [](const CollectionItem &i) {
             // ofKind covers a single kind, so discs are tried by hand and movies come last; a
             // series or an episode ends up with an invalid value.
             if (const auto *disc = dynamic_cast<const DiscItem *>(&i))
                 return toValue(disc->isPersonsComplete());
             return ofKind<MovieItem>(i, [](const MovieItem &m) { return m.isPersonsComplete(); });
         }},
    };
    return getters;
}

#undef BASE
#undef KIND

using RowGetter = QVariant (*)(const RecordRow &);

// The properties that read a sort's extra fields, read from a list's row.
const QHash<QString, RowGetter> &rowRegistry()
{
    // A key listed here must be in registry() too, because KeyReader looks here only after finding
    // a property getter there.
    static const QHash<QString, RowGetter> getters = {
        {QStringLiteral("conclusiveGroups"), [](const RecordRow &row) { return toValue(RecordDisplay::conclusiveGroups(row)); }},
    };
    return getters;
}

} // namespace

// Parses the key and looks it up on each call. To read one key from many records, build a
// KeyReader once and apply it to each.
QVariant CollectionItem::valueForKey(const QString &key) const { return KeyReader(key)(*this); }

// Settles once where a key is read from, so that reading a record needs no more string work. The
// prefixes are tested first: "data.title" reads the stored field "title" and never the title
// getter. A key that matches nothing leaves m_path untouched, so unknown keys rely on the value
// m_path starts with.
CollectionItem::KeyReader::KeyReader(const QString &key) : m_key(key)
{
    if (key.startsWith(QLatin1String("data."))) {
        m_path = Path::data;
        m_field = key.mid(5);
    } else if (key.startsWith(QLatin1String("userInfo."))) {
        m_path = Path::userInfo;
        m_field = key.mid(9);
    } else if ((m_getter = registry().value(key))) {
        // From here on m_getter is non-null, which operator() relies on when it calls it
        // unchecked; value() gives a null pointer for a key that is not registered.
        m_path = Path::property;
        m_rowGetter = rowRegistry().value(key);
    }
}

// Prefers the list's row when there is one: stored fields and the rowRegistry() properties come
// from it, while user info and the other properties still come from the record. With a null row
// everything is read from the record.
QVariant CollectionItem::KeyReader::operator()(const CollectionItem &record, const RecordRow *row) const
{
    // The row's answer is final; a field it has no value for is not looked up in the record
    // afterwards.
    if (row && m_path == Path::data)
        return row->value(m_field);
    if (row && m_rowGetter)
        return m_rowGetter(*row);
    return (*this)(record);
}

QVariant CollectionItem::KeyReader::operator()(const CollectionItem &record) const
{
    switch (m_path) {
    case Path::data:
        return record.value(m_field);
    case Path::userInfo:
        return record.userInfo().value(m_field);
    case Path::property:
        return m_getter(record);
    case Path::unknown:
        break;
    }
    // An unknown key yields the same invalid value as a property the record's kind does not
    // answer, so this message is what tells the two apart.
    qDebug("no property named \"%s\" on %s", qPrintable(m_key), qPrintable(record.className()));
    return {};
}

// Judges the key, not whether a record holds a value: "data.anything" is known, and so is
// "barcode" whatever the record's kind. The prefixes must match those in the KeyReader
// constructor, or the two would disagree on what can be read.
bool CollectionItem::isKnownValueKey(const QString &key)
{
    return key.startsWith(QLatin1String("data.")) || key.startsWith(QLatin1String("userInfo."))
        || registry().contains(key);
}

// qFatal ends the program and does not return, which is why this method and the three below have
// no return statement.
std::optional<QString> CollectionItem::getDataTypeForKey(const QString &) const
{
    // Every record class overrides it; only a new class that forgot to reaches here.
    qFatal("Not implemented in base class: getDataType");
}

std::optional<QString> CollectionItem::getValueKeyForKey(const QString &) const
{
    // Every record class overrides it; only a new class that forgot to reaches here.
    qFatal("Not implemented in base class: getValueKey");
}

int CollectionItem::getValueTypeForKey(const QString &) const
{
    // Every record class overrides it; only a new class that forgot to reaches here.
    qFatal("Not implemented in base class: getValueType");
}

QString CollectionItem::getCustomValueForKey(const QString &) const
{
    // Every record class overrides it; only a new class that forgot to reaches here.
    qFatal("Not implemented in base class: getCustomValue");
}
