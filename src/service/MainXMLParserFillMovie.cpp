#include "service/XMLDocument.h"

#include "model/MovieItem.h"
#include "service/MainXMLParserFillFrame.h"
#include "settings/ConfConstants.h"

namespace {

using Frame = MainXMLParserFillFrame;

void writeGlobal(Frame &f, const XMLNode &movie)
{
    const XMLNode g = f.lastNode(movie, "Global");
    f.set("id_on_server", g.stringForXPath("Id"));
    f.set("original_title", g.stringForXPath("OriginalTitle"));
    f.set("running_time", g.numberForXPath("Runningtime", 0, XMLNode::openBound, false));
    f.set("rating", g.numberForXPath("Rating", 0, XMLNode::openBound, true));
    f.set("budget", g.numberForXPath("Budget", 0, XMLNode::openBound, false, true));
    f.set("revenue", g.numberForXPath("Revenue", 0, XMLNode::openBound, false, true));
    f.set("production_year", g.numberForXPath("ProductionYear", 1900, XMLNode::openBound, false));
    f.set("status", g.stringForXPath("Status"));
    f.set("adult", g.boolNumForXPath("Adult"));
    f.set("data_changed", g.dateForXPath("DataChanged", false));
    f.set("is_persons_complete", movie.boolNumForXPath("Persons/@ActorsComplete"));
    f.set("actors_count", movie.numberForXPath("Persons/@ActorCount", -1, XMLNode::openBound, false));
}

void writeCountryGroup(Frame &f, const XMLNode &movie)
{
    const XMLNode c = f.lastNode(movie, "CountrySpecific");
    const XMLNode n = f.lastNode(movie, "NeutralPart");
    if (f.failed())
        return;
    QStringList fellBack;
    f.writeWithFallback("country_release_date", c.dateForXPath("ReleaseDate", true),
                        n.dateForXPath("ReleaseDate", true), fellBack);
    f.writeWithFallback("country_website", c.stringForXPath("Website"),
                        n.stringForXPath("Website"), fellBack);
    f.writeWithFallback("country_parental_rating",
                        c.numberForXPath("ParentalRating/Value", -2, XMLNode::openBound, false),
                        n.numberForXPath("ParentalRating/Value", -2, XMLNode::openBound, false), fellBack, true);
    f.writeWithFallback("country_parental_description",
                        c.stringForXPath("ParentalRating/Description"),
                        n.stringForXPath("ParentalRating/Description"), fellBack);
    f.set("country_country_name", c.stringForXPath("Country", "Neutral"));
    f.set("country_data_changed", c.dateForXPath("DataChanged", false));
    f.set("country_data_changed_neutral", n.dateForXPath("DataChanged", false));
    f.writeFallbackList("neutral_fields", fellBack);
}

void writeLanguageGroup(Frame &f, const XMLNode &movie)
{
    const XMLNode l = f.lastNode(movie, "LanguageSpecific");
    const XMLNode e = f.lastNode(movie, "AlternativeLanguagePart");
    if (f.failed())
        return;
    QStringList fellBack;
    const std::pair<const char *, const char *> fields[] = {
        {"Description", "description"}, {"Title", "title"}, {"SortTitle", "sort_title"},
        {"Tagline", "tagline"}, {"YoutubeTrailerId", "youtube_trailer_id"}};
    for (const auto &[path, key] : fields) {
        f.writeWithFallback(key, l.stringForXPath(path), e.stringForXPath(path), fellBack);
    }
    f.set("language", l.stringForXPath("LanguageCode", "neu"));
    f.set("language_data_changed", l.dateForXPath("DataChanged", false));
    f.set("language_data_changed_en", e.dateForXPath("DataChanged", false));
    f.writeFallbackList("en_fields", fellBack);
}

void writeLists(Frame &f, const XMLNode &movie)
{
    f.writeList("genres", movie, "Genres/Genre", Frame::nameEntry);
    f.writeList("remotes", movie, "RemoteIDs/RemoteID", [](const XMLNode &n) {
        const QVariant id = n.stringForXPath(".");
        if (id.toString() == ConfServiceConstant::noIMDBIDIdentifier)
            return QVariant();
        QVariantMap e;
        Frame::setContainerValue(e, "id", id);
        Frame::setContainerValue(e, "name", n.stringForXPath("@SiteName"));
        return QVariant(e);
    });
    f.writeList("persons", movie, "Persons/Person", [](const XMLNode &n) {
        return Frame::personEntry(n, "Name", "Role");
    });
    f.writeList("production_companies", movie, "ProductionCompanies/Company", Frame::nameEntry);
    f.writeList("production_countries", movie, "ProductionCountries/Country", Frame::nameEntry);
    f.writeList("spoken_languages", movie, "SpokenLanguages/Language", Frame::nameEntry);
}

void writeMoviePersonal(Frame &f, const XMLNode &p)
{
    f.set("_collection_num", p.numberForXPath("CollectionNumber", 0, XMLNode::openBound, false));
    f.set("group_name_internal", p.stringForXPath("Group"));
    f.set("_lent_to", p.stringForXPath("LentTo"));
    f.set("_lent_due", p.dateForXPath("LentDue", false));
    f.set("_added_date", p.dateForXPath("Added", false));
    f.set("_online", p.boolNumForXPath("Online"));
    f.set("_title", p.stringForXPath("Title"));
    f.set("_sort_title", p.stringForXPath("SortTitle"));
    f.set("_rating", p.numberForXPath("Rating", 0, XMLNode::openBound, false));
    f.set("_location", p.stringForXPath("Location"));
    f.set("_purchase_date", p.dateForXPath("PurchasedDate", false));
    f.set("_purchase_price", p.numberForXPath("Price", -1, 100000, true));
    f.set("_purchase_curr", p.stringForXPath("Price/@Currency"));
    f.set("_purchase_place", p.stringForXPath("PurchasePlace"));
    f.set("_value_date", p.dateForXPath("ValuePerDate", false));
    f.set("_value_price", p.numberForXPath("Value", -1, 100000, true));
    f.set("_value_curr", p.stringForXPath("Value/@Currency"));
    f.set("_condition", p.stringForXPath("Condition"));
    f.set("_notes", p.stringForXPath("Notes"));
    f.set("_tags", p.stringForXPath("Tags"));
    f.set("_exclude_online_collection", p.boolNumForXPath("ExcludeOnline"));
    f.set("_exclude_mobile_software", p.boolNumForXPath("ExcludeMobile"));
    f.set("_invisible_to_friends", p.boolNumForXPath("InvisibleToFriends"));
    f.set("_dune_paths", p.stringForXPath("DunePaths"));
    f.set("_path", p.stringForXPath("Path"));
    f.set("_path_type", p.stringForXPath("Path/@PathType", "Not_Set"));
    f.set("_type", p.stringForXPath("Type"));
    f.set("_local_trailer", p.stringForXPath("LocalTrailer"));
    f.set("_only_on_disc_item", p.boolNumForXPath("OnlyDiscConnected"));
    f.set("_disc_connected", p.boolNumForXPath("DiscConnected"));
    f.set("_data_changed", p.dateForXPath("DataChanged", false));
    f.writeList("categories", p, "Categories/Category", Frame::nameEntry);
    f.writeList("watched_events", p, "WatchedEvents/WatchedEvent", Frame::watchedEventEntry);
}

} // namespace

platform::Status XMLDocument::fillMovieItem(MovieItem &item, bool withTitleData,
                                            bool personalData, bool coversURLs) const
{
    Frame f(item.data());
    if (withTitleData) {
        const XMLNode movie = f.requiredSection(*this, movieItemXPath());
        if (!f.failed()) {
            writeGlobal(f, movie);
            writeCountryGroup(f, movie);
            writeLanguageGroup(f, movie);
            writeLists(f, movie);
        }
    }
    if (personalData && !f.failed()) {
        const XMLNode personal = f.requiredSection(*this, movieItemPersonalXPath());
        if (!f.failed())
            writeMoviePersonal(f, personal);
    }
    if (coversURLs && !f.failed()) {
        f.requiredSection(*this, movieItemXPath());
        const XMLNode poster = f.firstNode(*this, movieItemPostersXPath() % "/Poster");
        if (!f.failed())
            f.writePoster(poster);
    }
    if (f.failed())
        return f.error();
    item.setData(f.data());
    return {};
}
