/*
 * Reads the episode overview of a series, the poster and backdrop choices, an inherited movie
 * cover and a single rating. Episodes become records by filling a copy of the record's map and
 * storing it back. Posters and backdrops share one reader that drops incomplete entries, while the
 * cover and rating readers return what they find directly. An absent element leads to an empty
 * list or map, or to an invalid value.
 */
#include "service/MainXMLParser.h"

#include "model/EpisodeItem.h"
#include "platform/foundation/Log.h"
#include "service/MainXMLParserFillFrame.h"

namespace {

using Frame = MainXMLParserFillFrame;

// Tests validity, not emptiness, so it relies on the XPath readers giving an invalid value for a
// missing text.
QVariant firstOf(const QVariant &value, const QVariant &fallback)
{
    return value.isValid() ? value : fallback;
}

// Season and episode numbers are read with both bounds open, so 0 is not cut off by a limit.
// "watched_events" is written only for a watched episode; otherwise the record keeps what it had.
CollectionItemPtr overviewEpisode(const XMLNode &n)
{
    auto episode = EpisodeItem::episodeWithServiceId(n.stringForXPath("@Id").toString());
    QVariantMap d = episode->data();
    // Writes into the local copy d, so every call has to come before setData below.
    auto set = [&d](const char *key, const QVariant &value) { Frame::setContainerValue(d, key, value); };
    set("season_number", n.numberForXPath("@SeasonNumber", XMLNode::openBound, XMLNode::openBound, false));
    set("episode_number", n.numberForXPath("@EpisodeNumber", XMLNode::openBound, XMLNode::openBound, false));
    // English fallbacks here are not listed in "en_fields": list records are not shown as such.
    set("title", firstOf(n.stringForXPath("@Name"), n.stringForXPath("@EnglishName")));
    set("sort_title", firstOf(n.stringForXPath("@SortName"), n.stringForXPath("@EnglishSortName")));
    set("_is_in_database", n.boolNumForXPath("@inDatabase"));
    set("_is_in_collection", n.boolNumForXPath("@InCollection"));
    set("_online", n.boolNumForXPath("@Online"));
    set("data_changed", n.dateForXPath("@GlobalDataChanged", false));
    set("_data_changed", n.dateForXPath("@PersonalDataChanged", false));
    set("language_data_changed", n.dateForXPath("@LanguageDataChanged", false));
    set("language_data_changed_en", n.dateForXPath("@EnglishPartChanged", false));
    set("country_data_changed", n.dateForXPath("@CountryDataChanged", false));
    // One event dated 0 is enough for the record to count as watched.
    if (n.boolNumForXPath("@Watched").toBool())
        set("watched_events", QVariantList{QVariantMap{{"date", qint64(0)}}});
    set("country_first_aired", n.dateForXPath("@CountryFirstAired", false));
    set("first_aired", n.dateForXPath("@FirstAired", false));
    set("first_aired_country", n.stringForXPath("@FirstAiredCountry"));
    set("language", n.stringForXPath("@LanguageCode"));
    set("country_country_name", n.stringForXPath("@Country", "Neutral"));
    episode->setData(d);
    return episode;
}

// Shared by posters and backdrops; kind only fills the log line, while backdrop also allows the id
// to be spelled "@id". A result holds only entries with an id, both files and a hash.
PosterModelList posterModels(const XMLDocument &document, const QString &xpath, const char *kind,
                             bool backdrop)
{
    PosterModelList posters;
    for (const XMLNode &n : nodesOrNone(document, xpath)) {
        // Backdrops try "@id" first and then "@Id"; posters use "@Id" alone.
        QVariant id = n.stringForXPath(backdrop ? "@id" : "@Id");
        if (backdrop && !id.isValid())
            id = n.stringForXPath("@Id");
        const QVariant file = n.stringForXPath("@File");
        const QVariant thumb = n.stringForXPath("@ThumbFile");
        const QVariant hash = n.stringForXPath("@Hash");
        // Names the first absent attribute in the order Id, File, ThumbFile, Hash. A poster
        // without File and Hash logs "Empty poster File node!" and is skipped, and the loop goes
        // on with the next.
        const char *missing = !id.isValid() ? "Id" : !file.isValid() ? "File"
                            : !thumb.isValid() ? "ThumbFile" : !hash.isValid() ? "Hash" : nullptr;
        if (missing) {
            platform::logLine(QStringLiteral("Empty %1 %2 node!").arg(QLatin1String(kind), QLatin1String(missing)));
            continue;
        }
        PosterModel poster(id.toString(), file.toString(), thumb.toString(), hash.toString());
        const QVariant language = n.stringForXPath("@LanguageCode", "neu");
        // An invalid language becomes nullopt, so callers can tell "no language" from a code.
        poster.setLanguageCode(language.isValid() ? std::optional<QString>(language.toString())
                                                  : std::nullopt);
        // An invalid number converts to 0, here and in the three reads below, so an unrated image
        // and one without a stated resolution both carry 0.
        poster.setRating(n.numberForXPath("@Rating", 0, XMLNode::openBound, false).toLongLong());
        poster.setUserRating(n.numberForXPath("@UserRating", 0, XMLNode::openBound, false).toLongLong());
        poster.setResolution(n.numberForXPath("@Resolution", XMLNode::openBound, XMLNode::openBound, false).toLongLong());
        poster.setPosterNumber(n.numberForXPath("@Number", XMLNode::openBound, XMLNode::openBound, false).toLongLong());
        poster.setUserSelected(n.boolNumForXPath("@IsUserSelected").toBool());
        posters.append(poster);
    }
    return posters;
}

} // namespace

CollectionItemList MainXMLParser::parseTvSeriesOverview(const XMLDocument &document)
{
    CollectionItemList episodes;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Episodes/Episode"))
        episodes.append(overviewEpisode(n));
    return episodes;
}

QVariantMap MainXMLParser::parseMovieInheritedCover(const XMLDocument &document)
{
    QVariantMap cover;
    auto node = document.nodeForXPath("/Response/Cover");
    // Without a Cover element the map stays empty, so callers can test it for emptiness.
    if (!node.ok())
        return cover;
    const XMLNode c = node.value();
    // The first argument selects the image slot: thumbnail 0, big thumbnail 1, medium 2 and full
    // file 3. The pairing of number and attribute must stay as it is, or a size would be stored
    // under another's key.
    Frame::setContainerValue(cover, Frame::coverKey(0, true), c.stringForXPath("@ThumbFile"));
    Frame::setContainerValue(cover, Frame::coverKey(1, true), c.stringForXPath("@BigThumbFile"));
    Frame::setContainerValue(cover, Frame::coverKey(2, true), c.stringForXPath("@MediumFile"));
    Frame::setContainerValue(cover, Frame::coverKey(3, true), c.stringForXPath("@File"));
    Frame::setContainerValue(cover, "_posterHash", c.stringForXPath("@Hash"));
    return cover;
}

PosterModelList MainXMLParser::parseMovieAndSeriePosters(const XMLDocument &document)
{
    // The union covers both places where posters can stand, at the top level or inside Serie, so
    // one call serves either reply.
    return posterModels(document, "/Response/posters/Poster | /Response/Serie/Posters/Poster",
                        "poster", false);
}

PosterModelList MainXMLParser::parseMovieAndSerieBackdrops(const XMLDocument &document)
{
    // Element names are case sensitive, so both spellings are selected; posterModels deals with
    // the matching "@id" and "@Id".
    return posterModels(document, "/Response/Backdrops/backdrop | /Response/Backdrops/Backdrop",
                        "backdrop", true);
}

QVariant MainXMLParser::parseElementRating(const XMLDocument &document)
{
    auto rating = document.nodeForXPath("/Response/Element/Rating");
    // Callers should test the result with isValid before converting it, since an invalid QVariant
    // converts to 0 and would pass for a rating.
    return rating.ok() ? rating.value().numberForXPath("@Decimal", 0, XMLNode::openBound, true) : QVariant();
}
