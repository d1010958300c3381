// What a disc title answers the contribution document about each of its field keys.
#include "model/DiscItem.h"

#include "contribution/ContributionDataType.h"
#include "contribution/ContributionDocument.h"
#include "contribution/XMLElementWrapper.h"
#include "settings/Toolbox.h"

#include <QHash>
#include <QSet>

namespace {

using Kind = ContributionDataType;

// A map whose values are all texts; none for anything else.
std::optional<QVariantMap> textMap(const QVariant &entry)
{
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = entry.toMap();
    // A single value of another type rejects the whole map; an empty map is accepted.
    for (const QVariant &value : map)
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
    return map;
}

QString truthText(const QVariant &value)
{
    // A missing value and the text "true" both count as false. This is the rule valueElement()
    // applies to boolean fields, so nested flags and top-level ones read alike.
    return Toolbox::serviceStringWithBool(ContributionDocument::isNumber(value) && value.toDouble() != 0);
}

// The one text of a subtitle or region-code entry; empty when it has none.
QString singleText(const QVariant &entry)
{
    const auto map = textMap(entry);
    // The map is sorted by key, so if it has several texts, the one with the smallest key is
    // taken. The empty check has to come first, because constBegin() of an empty map must not be
    // read.
    return map && !map->isEmpty() ? map->constBegin().value().toString() : QString();
}

QString textIn(const QVariantMap &map, const char *key)
{
    // A missing key gives an invalid QVariant, which ends up as an empty text just like a value of
    // another type.
    const QVariant value = map.value(QLatin1String(key));
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

XMLBuilderElement discElement(const QVariant &entry)
{
    // An entry that is not a map reads as an empty one: the disc still gets its element, with both
    // flags false and an empty name.
    const QVariantMap disc = entry.toMap();
    XMLBuilderElement element(QStringLiteral("Disc"), {},
                              {{QStringLiteral("BonusDisc"), truthText(disc.value(QStringLiteral("bonus_disc")))},
                               {QStringLiteral("DigitalCopy"), truthText(disc.value(QStringLiteral("digital_copy")))}});
    element.addChild(XMLBuilderElement(QStringLiteral("Name"), textIn(disc, "name")));
    element.addChild(XMLBuilderElement(QStringLiteral("DoubleSided"), truthText(disc.value(QStringLiteral("double_sided")))));
    // These four are written without content for each disc; nothing is read from the entry for
    // them.
    for (const char *name : {"DiscIdSideA", "DiscIdSideB", "TitlesSideA", "TitlesSideB"})
        element.addChild(XMLBuilderElement(QLatin1String(name)));
    return element;
}

} // namespace

// Decides which fields can be contributed: for a key not listed here the result is none, and
// ContributionDocument::build() turns that into an error. A new key needs an entry here first,
// then one in getValueTypeForKey() if it is not plain text, or one in getValueKeyForKey() if it is
// a list of named entries.
std::optional<QString> DiscItem::getDataTypeForKey(const QString &key) const
{
    static const QHash<QString, QString> types = {
        {QStringLiteral("cover_type"), QStringLiteral("CoverType")},
        {QStringLiteral("slip_cover"), QStringLiteral("SlipCover")},
        {QStringLiteral("media_type"), QStringLiteral("MediaType")},
        {QStringLiteral("production_year"), QStringLiteral("ProductionYear")},
        {QStringLiteral("is3D"), QStringLiteral("BluRay3D")},
        {QStringLiteral("running_time"), QStringLiteral("RunningTime")},
        {QStringLiteral("digital_copies"), QStringLiteral("DigitalCopy")},
        {QStringLiteral("region_codes"), QStringLiteral("RegionCodes")},
        {QStringLiteral("high_dynamic_ranges"), QStringLiteral("HighDynamicRange")},
        {QStringLiteral("subtitles"), QStringLiteral("Subtitles")},
        {QStringLiteral("is_no_subtitles"), QStringLiteral("SubtitlesNotPresent")},
        {QStringLiteral("audiotracks"), QStringLiteral("AudioTracks")},
        {QStringLiteral("discs"), QStringLiteral("Discs")},
        {QStringLiteral("release_date"), QStringLiteral("ReleaseDate")},
        {QStringLiteral("parental_rating"), QStringLiteral("ParentalRating")},
        {QStringLiteral("parental_description"), QStringLiteral("ParentalRatingDescription")},
        {QStringLiteral("video_standard"), QStringLiteral("VideoStandard")},
        {QStringLiteral("mastered_in_4K"), QStringLiteral("MasteredIn4K")},
        {QStringLiteral("genres"), QStringLiteral("Genres")},
        {QStringLiteral("studios"), QStringLiteral("Studios")},
        {QStringLiteral("aspect_ratio"), QStringLiteral("AspectRatio")},
        {QStringLiteral("description"), QStringLiteral("Description")},
        {QStringLiteral("edition"), QStringLiteral("Edition")},
        {QStringLiteral("extra_features"), QStringLiteral("ExtraFeatures")},
        {QStringLiteral("is_no_extra"), QStringLiteral("ExtraFeaturesNotPresent")},
        {QStringLiteral("serie_item_id_on_server"), QStringLiteral("TVSeriesId")},
        {QStringLiteral("disc_item_episodes"), QStringLiteral("TVSeriesEpisodes")},
        {QStringLiteral("disc_item_child_movie_items"), QStringLiteral("Movies")},
    };
    const auto it = types.constFind(key);
    // The iterator is tested before it is read, since an unknown key is an expected input.
    return it == types.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> DiscItem::getValueKeyForKey(const QString &key) const
{
    // These fields are stored as lists of maps, and the document joins their "name" texts: genres
    // named Action and Drama become "Action|Drama". The document asks here before it asks for the
    // value kind, so these keys need no entry in the kinds table.
    static const QSet<QString> lists = {QStringLiteral("digital_copies"), QStringLiteral("high_dynamic_ranges"),
                                        QStringLiteral("genres"), QStringLiteral("studios")};
    return lists.contains(key) ? std::optional<QString>(QStringLiteral("name")) : std::nullopt;
}

int DiscItem::getValueTypeForKey(const QString &key) const
{
    // Lists only the fields that are not plain text. A key marked customValue must also be handled
    // by getCustomValueForKey(), and one marked customNodeElement by getCustomNodeElementForKey();
    // both stop the program on a key they do not know.
    static const QHash<QString, Kind> kinds = {
        {QStringLiteral("release_date"), Kind::dateValue},
        {QStringLiteral("slip_cover"), Kind::boolValue},
        {QStringLiteral("is_no_extra"), Kind::boolValue},
        {QStringLiteral("is3D"), Kind::boolValue},
        {QStringLiteral("mastered_in_4K"), Kind::boolValue},
        {QStringLiteral("is_no_subtitles"), Kind::boolValue},
        {QStringLiteral("production_year"), Kind::numberValue},
        {QStringLiteral("running_time"), Kind::numberValue},
        {QStringLiteral("parental_rating"), Kind::customValue},
        {QStringLiteral("subtitles"), Kind::customNodeElement},
        {QStringLiteral("region_codes"), Kind::customNodeElement},
        {QStringLiteral("audiotracks"), Kind::customNodeElement},
        {QStringLiteral("discs"), Kind::customNodeElement},
        {QStringLiteral("disc_item_episodes"), Kind::customNodeElement},
        {QStringLiteral("disc_item_child_movie_items"), Kind::customNodeElement},
    };
    // Unlisted keys such as "edition" fall back to plain text. The kind leaves as its raw number,
    // which the document turns back into the enum: "release_date" gives 1.
    return int(kinds.value(key, Kind::stringValue));
}

QString DiscItem::getCustomValueForKey(const QString &key) const
{
    // Only keys the kinds table marks custom come here; that table is code.
    if (key != QLatin1String("parental_rating"))
        qFatal("Unknown key: %s", qPrintable(key));
    // A rating that is missing or not a number becomes "-1", where numberText() alone would give
    // an empty text. A stored 0 stays "0", so the two cases remain distinct.
    const QVariant rating = value(QStringLiteral("parental_rating"));
    const QString ratingText = ContributionDocument::isNumber(rating) ? ContributionDocument::numberText(rating)
                                                                      : QStringLiteral("-1");
    // The parts have fixed positions: rating, series flag, adult flag. A rating of 12 gives "12",
    // a bar, the first flag's text, a bar and the second flag's text; a missing flag reads as
    // false, so there are always three parts.
    return QStringList{ratingText, truthText(value(QStringLiteral("serie_parental_rating"))),
                       truthText(value(QStringLiteral("adult_parental_rating")))}
        .join(QLatin1Char('|'));
}

// Builds the child elements of a field too structured for a single text. valueElement() hangs
// them, in the order returned, under the key's value element, so an empty list gives a value
// element without children.
QList<XMLElementWrapper> DiscItem::getCustomNodeElementForKey(const QString &key) const
{
    QList<XMLElementWrapper> elements;
    const auto add = [&elements](XMLBuilderElement element) { elements.append(XMLElementWrapper(std::move(element))); };
    if (key == QLatin1String("subtitles")) {
        // Each entry gives an element, even one without a usable text, whose Language is then
        // empty.
        for (const QVariant &entry : subtitlesInfo())
            add(XMLBuilderElement(QStringLiteral("Subtitle"), {}, {{QStringLiteral("Language"), singleText(entry)}}));
    } else if (key == QLatin1String("region_codes")) {
        for (const QVariant &entry : regionCodesInfo())
            add(XMLBuilderElement(QStringLiteral("RegionCode"), singleText(entry)));
    } else if (key == QLatin1String("audiotracks")) {
        for (const QVariant &entry : audiotracksInfo()) {
            // A track with any value that is not a text is read as an empty map. If "channels"
            // holds the number 6, for example, Language and Type come out empty as well, but the
            // AudioTrack element is still written.
            const QVariantMap track = textMap(entry).value_or(QVariantMap());
            add(XMLBuilderElement(QStringLiteral("AudioTrack"), {},
                                  {{QStringLiteral("Language"), textIn(track, "language")},
                                   {QStringLiteral("Type"), textIn(track, "type")},
                                   {QStringLiteral("Channels"), textIn(track, "channels")}}));
        }
    } else if (key == QLatin1String("disc_item_episodes")) {
        for (const QVariant &entry : episodesOnDiscInfo()) {
            // Read with plain toMap() because the values are numbers, which textMap() would
            // reject. Episode 5 of season 2 gives Episode="5" and Season="2"; a value that is not
            // a number gives an empty attribute.
            const QVariantMap episode = entry.toMap();
            add(XMLBuilderElement(
                QStringLiteral("Episode"), {},
                {{QStringLiteral("Episode"), ContributionDocument::numberText(episode.value(QStringLiteral("episode_number")))},
                 {QStringLiteral("Season"), ContributionDocument::numberText(episode.value(QStringLiteral("season_number")))}}));
        }
    } else if (key == QLatin1String("disc_item_child_movie_items")) {
        const QVariantList movies = value(key).toList();
        // Collected apart from the shared list and returned from inside this branch.
        QList<XMLElementWrapper> movieElements;
        for (const QVariant &entry : movies) {
            // Stricter than the other lists: one unsuitable entry discards the movies already
            // gathered, so the field is sent without children rather than with part of the list.
            const auto movie = textMap(entry);
            // Only a list made wholly of text maps is taken.
            if (!movie)
                return {};
            // A movie without an "id_on_server" text is not skipped; its ID is empty.
            movieElements.append(XMLElementWrapper(
                XMLBuilderElement(QStringLiteral("Movie"), {}, {{QStringLiteral("ID"), textIn(*movie, "id_on_server")}})));
        }
        return movieElements;
    } else if (key == QLatin1String("discs")) {
        // The entries go to discElement() unchecked, since it copes with missing and mistyped
        // values itself.
        for (const QVariant &entry : discsInfo())
            add(discElement(entry));
    } else {
        // Only keys the kinds table marks custom come here; that table is code.
        qFatal("Uncknown key: %s", qPrintable(key));
    }
    return elements;
}
