#include "service/MainXMLParser.h"

#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "service/MainXMLParserFillFrame.h"

namespace {

using Frame = MainXMLParserFillFrame;

QVariant count(const XMLNode &n, const QString &path) { return n.numberForXPath(path, 0, XMLNode::openBound, false); }
QVariant year(const XMLNode &n, const QString &path) { return n.numberForXPath(path, 1900, XMLNode::openBound, false); }
QVariant integer(const XMLNode &n, const QString &path) { return n.numberForXPath(path, XMLNode::openBound, XMLNode::openBound, false); }
QVariant date(const XMLNode &n, const QString &path) { return n.dateForXPath(path, false); }

// "@ID" when present and not empty, else the spelling the list's older form uses.
QString serviceId(const XMLNode &n, const QString &fallbackAttribute)
{
    const QVariant id = n.stringForXPath(QStringLiteral("@ID"));
    return id.isValid() ? id.toString() : n.stringForXPath(fallbackAttribute).toString();
}

void setImageURLs(CollectionItem &item, const QVariant &small, const QVariant &big)
{
    item.setUserInfoValue(small, MainXMLParser::imageURLSmallKey);
    item.setUserInfoValue(big, MainXMLParser::imageURLBigKey);
}

std::shared_ptr<DiscItem> childDisc(const XMLNode &n, const QString &parentId)
{
    auto child = DiscItem::discTitleWithServiceId(n.stringForXPath("@id").toString());
    QVariantMap d = child->data();
    Frame::setContainerValue(d, "parent_id_on_server", parentId.isEmpty() ? QVariant() : QVariant(parentId));
    Frame::setContainerValue(d, "disc_item_type_name", n.stringForXPath("@type"));
    Frame::setContainerValue(d, "country_name", n.stringForXPath("@country"));
    Frame::setContainerValue(d, "title", n.stringForXPath("@title"));
    Frame::setContainerValue(d, "sort_title", n.stringForXPath("@sorttitle"));
    Frame::setContainerValue(d, "edition", n.stringForXPath("@edition"));
    Frame::setContainerValue(d, "production_year", year(n, "@year"));
    Frame::setContainerValue(d, "imdb_id", n.stringForXPath("@imdb"));
    Frame::setContainerValue(d, "parental_rating", integer(n, "@parentalRating"));
    child->setData(d);
    setImageURLs(*child, n.stringForXPath("@thumbnail"), n.stringForXPath("@bigthumbnail"));
    return child;
}

CollectionItemPtr discFromList(const XMLNode &n)
{
    const QString id = serviceId(n, "@id");
    auto disc = DiscItem::discTitleWithServiceId(id);
    QVariantMap d = disc->data();
    Frame::setContainerValue(d, "_collection_num", count(n, "@CollectionNumber"));
    Frame::setContainerValue(d, "data_changed", date(n, "@DataChanged"));
    Frame::setContainerValue(d, "covers_changed", date(n, "@CoversChanged"));
    Frame::setContainerValue(d, "_data_changed", date(n, "@PersonalDataChanged"));
    Frame::setContainerValue(d, "work_as_tvseries", n.boolNumForXPath("@WorkAsTVSeries"));
    Frame::setContainerValue(d, "serie_item_id_on_server", n.stringForXPath("@TVSeriesID"));
    Frame::setContainerValue(d, "movie_item_id_on_server", n.stringForXPath("@MovieID"));
    Frame::setContainerValue(d, "disc_item_type_name", n.stringForXPath("@type"));
    Frame::setContainerValue(d, "country_name", n.stringForXPath("@country"));
    Frame::setContainerValue(d, "barcode", n.stringForXPath("@barcode"));
    Frame::setContainerValue(d, "title", n.stringForXPath("@title"));
    Frame::setContainerValue(d, "edition", n.stringForXPath("@edition"));
    Frame::setContainerValue(d, "production_year", year(n, "@year"));
    Frame::setContainerValue(d, "release_date", n.dateForXPath("@releasedate", true));
    Frame::setContainerValue(d, "imdb_id", n.stringForXPath("@imdb"));
    Frame::setContainerValue(d, "parental_rating", integer(n, "@parentalRating"));
    setImageURLs(*disc, n.stringForXPath("@thumbnail"), n.stringForXPath("@bigthumbnail"));

    CollectionItemList children;
    for (const XMLNode &child : nodesOrNone(n, "Children/Title"))
        children.append(childDisc(child, id));
    // Always set, so the caller can tell "no children" from "not read".
    disc->setUserInfoValue(recordListValue(children), "child_disc_items");
    disc->setData(d);
    return disc;
}

// Series and movies share the head of their tables.
void writeLayeredHead(QVariantMap &d, const XMLNode &n)
{
    Frame::setContainerValue(d, "_collection_num", count(n, "@CollectionNumber"));
    Frame::setContainerValue(d, "language", n.stringForXPath("@LanguageCode", "neu"));
    Frame::setContainerValue(d, "country_country_name", n.stringForXPath("@Country", "Neutral"));
    Frame::setContainerValue(d, "data_changed", date(n, "@GlobalDataChanged"));
    Frame::setContainerValue(d, "language_data_changed", date(n, "@LanguageSpecifiedDataChanged"));
    Frame::setContainerValue(d, "language_data_changed_en", date(n, "@EnglishPartDataChanged"));
    Frame::setContainerValue(d, "country_data_changed", date(n, "@CountrySpecificDataChanged"));
    Frame::setContainerValue(d, "country_data_changed_neutral", date(n, "@NeutralCountrySpecificDataChanged"));
    Frame::setContainerValue(d, "_data_changed", date(n, "@PersonalDatachanged"));
}

CollectionItemPtr serieFromList(const XMLNode &n)
{
    auto serie = SerieItem::serieWithServiceId(serviceId(n, "@Id"));
    QVariantMap d = serie->data();
    writeLayeredHead(d, n);
    Frame::setContainerValue(d, "_last_episode_added", date(n, "@LastEpisodeAdded"));
    Frame::setContainerValue(d, "_last_episode_personal_data_changed", date(n, "@LastEpisodePersonalDataChanged"));
    Frame::setContainerValue(d, "number_of_episode_items_in_collection", count(n, "@NumberOfEpisodesInCollection"));
    Frame::setContainerValue(d, "_only_on_disc_item", n.boolNumForXPath("@OnlyDiscConnected"));
    Frame::setContainerValue(d, "country_name", n.stringForXPath("@OriginalCountry"));
    Frame::setContainerValue(d, "network", n.stringForXPath("@OriginalNetwork"));
    Frame::setContainerValue(d, "search_main_title", n.stringForXPath("@Name"));
    Frame::setContainerValue(d, "search_also_known_as_title", n.stringForXPath("@AlsoKnownAsName"));
    Frame::setContainerValue(d, "production_year", year(n, "@Year"));
    setImageURLs(*serie, n.stringForXPath("Posters/Poster/@ThumbFile"), n.stringForXPath("Posters/Poster/@File"));
    serie->setData(d);
    return serie;
}

CollectionItemPtr movieFromList(const XMLNode &n)
{
    auto movie = MovieItem::movieItemWithServiceId(serviceId(n, "@id"));
    QVariantMap d = movie->data();
    writeLayeredHead(d, n);
    Frame::setContainerValue(d, "_only_on_disc_item", n.boolNumForXPath("@OnlyDiscConnected"));
    Frame::setContainerValue(d, "search_main_title", n.stringForXPath("@Title"));
    Frame::setContainerValue(d, "search_also_known_as_title", n.stringForXPath("@AlsoKnownAsTitle"));
    Frame::setContainerValue(d, "production_year", year(n, "@Year"));
    Frame::setContainerValue(d, "imdb_id", n.stringForXPath("@IMDB"));
    Frame::setContainerValue(d, "title", n.stringForXPath("@title"));
    Frame::setContainerValue(d, "youtube_trailer_id", n.stringForXPath("@youtubetrailerid"));
    if (!d.contains("production_year"))
        Frame::setContainerValue(d, "production_year", year(n, "@year"));
    Frame::setContainerValue(d, "release_date", n.dateForXPath("@releasedate", true));

    QVariant small = n.stringForXPath("@thumbnail");
    QVariant big = n.stringForXPath("@bigthumbnail");
    if (!small.isValid())
        small = n.stringForXPath("Posters/Poster/@ThumbFile");
    if (!big.isValid())
        big = n.stringForXPath("Posters/Poster/@File");
    setImageURLs(*movie, small, big);
    movie->setData(d);
    return movie;
}

} // namespace

QVariantMap MainXMLParser::parseCollectionItems(const XMLDocument &document)
{
    CollectionItemList discs, series, movies;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Titles/Title"))
        discs.append(discFromList(n));
    for (const XMLNode &n : nodesOrNone(document, "/Response/Series/Serie"))
        series.append(serieFromList(n));
    for (const XMLNode &n : nodesOrNone(document, "/Response/Movies/Movie"))
        movies.append(movieFromList(n));
    return {{discItemsKey, QVariant::fromValue(discs)},
            {serieItemsKey, QVariant::fromValue(series)},
            {movieItemsKey, QVariant::fromValue(movies)}};
}

CollectionItemList MainXMLParser::parseDiscItemChildren(const XMLDocument &document)
{
    CollectionItemList children;
    for (const XMLNode &n : nodesOrNone(document, "/Response/Title/Children/Title")) {
        auto child = DiscItem::discTitleWithServiceId(n.stringForXPath("@WebServiceID").toString());
        QVariantMap d = child->data();
        Frame::setContainerValue(d, "disc_item_type_name", n.stringForXPath("@Type"));
        Frame::setContainerValue(d, "country_name", n.stringForXPath("@Country"));
        Frame::setContainerValue(d, "title", n.stringForXPath("@Title"));
        Frame::setContainerValue(d, "edition", n.stringForXPath("@Edition"));
        Frame::setContainerValue(d, "production_year", year(n, "@Year"));
        child->setData(d);
        setImageURLs(*child, n.stringForXPath("@Thumbnail"), n.stringForXPath("@Bigthumbnail"));
        children.append(child);
    }
    return children;
}

QVariantMap MainXMLParser::parseCollectionItemDates(const XMLDocument &document)
{
    using Table = QList<std::pair<const char *, const char *>>;
    static const Table tables[] = {
        {{"data_changed", "/Response/Title/DataChanged"},
         {"covers_changed", "/Response/Title/CoverChanged"}},
        {{"data_changed", "/Response/Series/GlobalChanged"},
         {"country_data_changed", "/Response/Series/CountryChanged"},
         {"country_data_changed_neutral", "/Response/Series/NeutralCountryChanged"},
         {"language_data_changed", "/Response/Series/LanguageChanged"},
         {"language_data_changed_en", "/Response/Series/EnglishLanguageChanged"}},
        {{"data_changed", "/Response/Movie/GlobalChanged"},
         {"country_data_changed", "/Response/Movie/CountryChanged"},
         {"country_data_changed_neutral", "/Response/Movie/NeutralCountryChanged"},
         {"language_data_changed", "/Response/Movie/LanguageChanged"},
         {"language_data_changed_en", "/Response/Movie/EnglishLanguageChanged"}},
    };
    QVariantMap dates;
    for (const Table &table : tables) {
        for (const auto &[key, path] : table) {
            if (!dates.contains(key))
                Frame::setContainerValue(dates, key, document.dateForXPath(path, false));
        }
    }
    return dates;
}
