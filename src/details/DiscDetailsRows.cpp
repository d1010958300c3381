/*
 * Builds the rows for the release facts and connections of a disc title. Each function reads
 * loosely typed record values, checks their type, and sets a text or data only when there is
 * something to show; otherwise it returns the row without them or, for lists of rows, an empty
 * list. Helpers at the top do the shared work of sorting entries, finding display names and
 * joining them. In content mode 1 the connection rows get a text even when nothing is connected.
 */
#include "details/DiscDetailsRows.h"

#include "database/VOVovazuduZeridav.h"
#include "ui/services/DetailsDataValues.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "settings/NumberFormats.h"
#include "settings/Toolbox.h"

#include <QSet>
#include <algorithm>

namespace DiscDetailsRows {

namespace {

using DetailsDataValues::countText;
using DetailsDataValues::dictionaries;
using DetailsDataValues::isInteger;
using DetailsDataValues::isNumber;
using DetailsDataValues::lookupName;
using DetailsDataValues::names;
using DetailsDataValues::text;
using DetailsDataValues::tr;
using Field = GeneralDataFieldType::Base;

// The entries of a list in ascending order of their integer "sort"; missing counts as 0.
QList<QVariantMap> sortedBySort(const QVariant &list)
{
    QList<QVariantMap> entries = dictionaries(list);
    const QString sortKey = QStringLiteral("sort");
    // A "sort" that is not an integer counts as 0 too, so values 2, none, 1 come out as none, 1,
    // 2.
    auto sortOf = [&](const QVariantMap &entry) {
        const QVariant sort = entry.value(sortKey);
        return isInteger(sort) ? sort.toLongLong() : 0;
    };
    // The stable sort keeps entries with equal or missing "sort" in their stored order.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const QVariantMap &a, const QVariantMap &b) { return sortOf(a) < sortOf(b); });
    return entries;
}

// The display names of a value list field: the localized "name"s, else the value list's
// localized names of the stored internal names, in the value list's order.
QStringList valueListNames(const DiscItem &disc, const char *dataKey, QVariantList (CatalogueLookups::*valueList)())
{
    const QList<QVariantMap> entries = sortedBySort(disc.value(QString::fromLatin1(dataKey)));
    QStringList shown;
    for (const QString &name : names(entries))
        shown.append(lookupName(name));
    // One stored display name is enough to skip the catalogue; entries having only an internal
    // name are then left out.
    if (!shown.isEmpty())
        return shown;
    const QStringList internalNames = names(entries, QStringLiteral("name_internal"));
    if (internalNames.isEmpty())
        return shown;
    // Only titles stored without display names need the catalogue.
    const QVariantList list = (VOVovazuduZeridav::sharedManager().lookups().*valueList)();
    // Walking the value list, not the title's entries, gives its order: stored B, A against a list
    // A, B, C yields A, B. Internal names the list does not know are dropped, as are those without
    // a localized text.
    for (const QVariant &value : list) {
        const QVariantMap entry = value.toMap();
        if (!internalNames.contains(entry.value(QStringLiteral("name")).toString()))
            continue;
        if (auto localized = text(entry.value(QStringLiteral("name_localized"))))
            shown.append(*localized);
    }
    return shown;
}

// A row of names joined as they are stored, titled by their count.
GeneralDetailsRow namesRow(Field field, const QStringList &entryNames, const char *singular, const char *plural)
{
    GeneralDetailsRow row(field);
    // With no names the text stays unset, yet the row still gets the plural title, because only a
    // count of exactly one picks the singular.
    if (!entryNames.isEmpty())
        row.setText(entryNames.join(QStringLiteral(", ")));
    row.setTitle(tr(entryNames.size() == 1 ? singular : plural));
    return row;
}

// Takes the catalogue query as a member pointer and not its result, so the query runs only for
// titles that need it.
GeneralDetailsRow valueListRow(const DiscItem &disc, Field field, const char *dataKey,
                               QVariantList (CatalogueLookups::*valueList)(), const char *singular,
                               const char *plural)
{
    return namesRow(field, valueListNames(disc, dataKey, valueList), singular, plural);
}

} // namespace

GeneralDetailsRow connectedEpisodesDetailsRow(const DiscItem &disc, int mode)
{
    GeneralDetailsRow row(Field::connectedEpisodes);
    const QVariantList episodes = disc.episodesOnDiscInfo();
    // Editing gets the counts even when both are zero, so the row has a value to show.
    if (!episodes.isEmpty() || mode == 1) {
        QSet<qint64> seasons;
        for (const QVariantMap &entry : dictionaries(episodes)) {
            const QVariant season = entry.value(QStringLiteral("season_number"));
            // Only integer season numbers are counted, while each episode counts below: three
            // episodes with seasons 1, 1 and 2 give two seasons and three episodes.
            if (isInteger(season))
                seasons.insert(season.toLongLong());
        }
        row.setText(countText(seasons.size(), "Season", "Seasons") + QStringLiteral(", ")
                    + countText(episodes.size(), "Episode", "Episodes"));
    } else if (!disc.tvSerieId().isEmpty() && !disc.workAsTvseries()) {
        // Reached outside editing for a title that has a series id but no episode list, unless it
        // works as a TV series itself.
        row.setText(tr("Episodes Not Available"));
    }
    if (Toolbox::isIPad())
        row.setTitle(tr("Contains"));
    return row;
}

GeneralDetailsRow connectedTVSeriesDetailsRow(DiscItem &disc, int mode)
{
    GeneralDetailsRow row(Field::connectedTVSeries);
    // The mode is tested first, so editing does not ask for the connected series at all.
    if (mode == 1 || disc.connectedTvSerie())
        row.setText(tr("TV Series"));
    if (Toolbox::isIPad())
        row.setTitle(tr("Connected"));
    return row;
}

GeneralDetailsRow connectedMovieItemDetailsRow(DiscItem &disc, int mode)
{
    GeneralDetailsRow row(Field::connectedMovieItem);
    // Says only that a movie is connected, not which one; editing shows the same text without
    // looking for it.
    if (mode == 1 || disc.connectedMovieItem())
        row.setText(tr("Movie"));
    if (Toolbox::isIPad())
        row.setTitle(tr("Connected"));
    return row;
}

GeneralDetailsRow connectedChildMovieItemsDetailsRow(const DiscItem &disc, int mode)
{
    GeneralDetailsRow row(Field::connectedChildMovieItems);
    const qsizetype count = disc.childMovieItems().size();
    if (count >= 1 || mode == 1)
        row.setText(countText(count, "Movie", "Movies"));
    // Set on both devices, unlike the titles of the other connection rows, which are set on the
    // tablet only.
    row.setTitle(tr("Includes"));
    return row;
}

QList<GeneralDetailsRow> inheritedPersonsDetailsRows(DiscItem &disc)
{
    const auto movie = disc.connectedMovieItem();
    // Without a connected movie there is nobody to inherit, and the screen gets no rows instead of
    // an empty one.
    if (!movie)
        return {};
    return GeneralDetailsRows::actorRows(movie->value(QStringLiteral("persons")));
}

GeneralDetailsRow coverTypeDetailsRow(const DiscItem &disc)
{
    GeneralDetailsRow row(Field::coverType);
    const auto coverType = text(disc.value(QStringLiteral("cover_type")));
    // Without a cover type the row has no text, even if the slip cover flag is set.
    if (!coverType)
        return row;
    QString shown = lookupName(*coverType);
    const QVariant slipCover = disc.value(QStringLiteral("slip_cover"));
    // The flag counts only as a number, so a string there adds nothing. With it set, "Keep Case"
    // becomes "Keep Case (Slip Cover)".
    if (isNumber(slipCover) && slipCover.toBool())
        shown += QStringLiteral(" (") + tr("Slip Cover") + QLatin1Char(')');
    row.setText(shown);
    return row;
}

GeneralDetailsRow discItemTypesDetailsRow(const DiscItem &disc)
{
    // Joins the names as stored, in their "sort" order, without the lookup that valueListNames()
    // does.
    return namesRow(Field::discItemTypes, names(sortedBySort(disc.value(QStringLiteral("disc_item_types")))),
                    "Disc Type", "Disc Types");
}

GeneralDetailsRow discsDetailsRow(const DiscItem &disc)
{
    GeneralDetailsRow row(Field::discs);
    const QVariant discs = disc.value(QStringLiteral("discs"));
    // A box set's discs are its parts': each part's own list, or one disc for a part without.
    if (disc.isBoxSet() && discs.toList().isEmpty()) {
        QVariantList partsDiscs;
        for (const CollectionItemPtr &part : disc.connectedDiscTitles()) {
            const QVariantList own = part->value(QStringLiteral("discs")).toList();
            // A part without discs is given one entry named after its own title, in the same form
            // as a stored disc. Parts with two discs and with none thus give three entries.
            partsDiscs += own.isEmpty() ? QVariantList{QVariantMap{{QStringLiteral("name"), part->conclusiveTitle()}}} : own;
        }
        // If there are no parts, the check below sees the empty list of the set itself and leaves
        // the row without data.
        if (!partsDiscs.isEmpty()) {
            row.setData(partsDiscs);
            return row;
        }
    }
    // Only discs the cell can draw: an empty list (a digital-only release) or one of other
    // values used to leave the row shown with an empty value.
    const QVariantList list = discs.typeId() == QMetaType::QVariantList ? discs.toList() : QVariantList();
    // The test for an empty list is needed because all_of is true for no elements. One entry that
    // is not a map rejects the whole list.
    const bool drawable = !list.isEmpty() && std::all_of(list.cbegin(), list.cend(), [](const QVariant &entry) {
        return entry.canConvert<QVariantMap>();
    });
    if (drawable)
        row.setData(discs);
    return row;
}

GeneralDetailsRow digitalCopiesDetailsRow(const DiscItem &disc)
{
    return valueListRow(disc, Field::digitalCopies, "digital_copies", &CatalogueLookups::getAllDigitalCopies,
                        "Digital Copy", "Digital Copies");
}

GeneralDetailsRow regionCodesDetailsRow(const DiscItem &disc)
{
    return valueListRow(disc, Field::regionCodes, "region_codes", &CatalogueLookups::getAllRegionCodes,
                        "Region Code", "Region Codes");
}

GeneralDetailsRow highDynamicRangesDetailsRow(const DiscItem &disc)
{
    return valueListRow(disc, Field::highDynamicRanges, "high_dynamic_ranges",
                        &CatalogueLookups::getAllHighDynamicRanges, "HDR", "HDR");
}

GeneralDetailsRow parentalRatingDetailsRow(const DiscItem &disc)
{
    GeneralDetailsRow row(Field::parentalRating);
    const QVariant rating = disc.value(QStringLiteral("parental_rating"));
    // A missing or non-numeric rating and the value -1 leave the row without text; 0 is formatted
    // like any other.
    if (!isNumber(rating) || rating.toLongLong() == -1)
        return row;
    const QString country = text(disc.value(QStringLiteral("country_name"))).value_or(QString());
    // The same number may read differently by country and for series, so both go into the
    // formatting; a missing country is passed as an empty string.
    const QVariant serieFlag = disc.value(QStringLiteral("serie_parental_rating"));
    QString shown = NumberFormats::parentalRatingForCountry(rating.toLongLong(), country,
                                                            isNumber(serieFlag) && serieFlag.toBool());
    if (auto description = text(disc.value(QStringLiteral("parental_description"))))
        shown += QStringLiteral(" (") + *description + QLatin1Char(')');
    row.setText(shown);
    return row;
}

GeneralDetailsRow studiosDetailsRow(const DiscItem &disc)
{
    // Studios keep their stored order; no "sort" is applied here.
    return namesRow(Field::studios, names(dictionaries(disc.value(QStringLiteral("studios")))), "Studio", "Studios");
}

QList<GeneralDetailsRow> subtitlesDetailsRows(const DiscItem &disc)
{
    QList<GeneralDetailsRow> rows;
    for (const QString &name : names(dictionaries(disc.value(QStringLiteral("subtitles"))))) {
        GeneralDetailsRow row(Field::subtitle, lookupName(name));
        // The icon follows the stored name in lower case, not the display name, so a changed
        // display language does not change the icon: "English" gives "english".
        row.setIconName(name.toLower());
        rows.append(row);
    }
    return rows;
}

} // namespace DiscDetailsRows
