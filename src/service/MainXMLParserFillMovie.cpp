/*
 * Turns the movie part of a service reply into the data of a MovieItem. fillMovieItem opens a
 * Frame on a copy of the record's data and, as its flags ask, writes title data, personal data and
 * the first poster. Title data comes in layers: global facts, a country group backed by a neutral
 * part, a language group backed by an alternative part, and lists that may stand in two places.
 * All steps share the Frame and its first error, so one failed lookup makes the fill return that
 * error and leave the record unchanged.
 */
#include "service/XMLDocument.h"

#include "model/MovieItem.h"
#include "service/MainXMLParserFillFrame.h"
#include "settings/ConfConstants.h"
#include "xml/XMLNode.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace {

using Frame = MainXMLParserFillFrame;
using R = Frame::Read;

// Writes the facts that depend on neither country nor language. The section is found with
// lastNode, so its absence is not an error. If the lookup itself fails, what is written here stays
// in the working copy, which finish then discards.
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
    // These two values are read from the movie node, because "Persons" is addressed beside
    // "Global" and not inside it.
    f.set("is_persons_complete", movie.boolNumForXPath("Persons/@ActorsComplete"));
    f.set("actors_count", movie.numberForXPath("Persons/@ActorCount", -1, XMLNode::openBound, false));
}

// Writes the country's values and fills gaps from the neutral part. The keys that needed the
// neutral part are listed under neutral_fields, so a reader of the record can tell where a value
// came from.
void writeCountryGroup(Frame &f, const XMLNode &movie)
{
    const XMLNode c = f.lastNode(movie, "CountrySpecific");
    const XMLNode n = f.lastNode(movie, "NeutralPart");
    // One test covers both lookups, since the second answers empty once the first has failed.
    // Going on would remove keys and list fallbacks for values that were not looked up properly.
    if (f.failed())
        return;
    QStringList fellBack;
    f.writeWithFallback("country_release_date", c.dateForXPath("ReleaseDate", true),
                        n.dateForXPath("ReleaseDate", true), fellBack);
    f.writeWithFallback("country_website", c.stringForXPath("Website"),
                        n.stringForXPath("Website"), fellBack);
    // Here a -1 counts as missing as well, and the lower bound of -2 leaves it in range so that it
    // can reach that test. A country value of -1 with a neutral 12 stores 12 and lists the key,
    // while a country value of 0 is kept.
    f.writeWithFallback("country_parental_rating",
                        c.numberForXPath("ParentalRating/Value", -2, XMLNode::openBound, false),
                        n.numberForXPath("ParentalRating/Value", -2, XMLNode::openBound, false), fellBack, true);
    f.writeWithFallback("country_parental_description",
                        c.stringForXPath("ParentalRating/Description"),
                        n.stringForXPath("ParentalRating/Description"), fellBack);
    // "Neutral" is the text that stands for none here, so the key is removed and not filled with
    // that word.
    f.set("country_country_name", c.stringForXPath("Country", "Neutral"));
    f.set("country_data_changed", c.dateForXPath("DataChanged", false));
    f.set("country_data_changed_neutral", n.dateForXPath("DataChanged", false));
    // Must come after all the fallback writes, which collect the keys. If none fell back, the key
    // is removed, so a list from an earlier fill does not stay.
    f.writeFallbackList("neutral_fields", fellBack);
}

// Works like the country group, with the alternative language part as the second layer and
// en_fields as the list of keys taken from it.
void writeLanguageGroup(Frame &f, const XMLNode &movie)
{
    const XMLNode l = f.lastNode(movie, "LanguageSpecific");
    const XMLNode e = f.lastNode(movie, "AlternativeLanguagePart");
    if (f.failed())
        return;
    QStringList fellBack;
    // Each pair is the element's path first and the data key second, and the same path is read in
    // both parts. If "Tagline" is missing from the first part only, the second part's text is
    // stored and "tagline" is added to the list.
    const std::pair<const char *, const char *> fields[] = {
        {"Description", "description"}, {"Title", "title"}, {"SortTitle", "sort_title"},
        {"Tagline", "tagline"}, {"YoutubeTrailerId", "youtube_trailer_id"}};
    for (const auto &[path, key] : fields) {
        f.writeWithFallback(key, l.stringForXPath(path), e.stringForXPath(path), fellBack);
    }
    // "neu" is the text that stands for none, handled like "Neutral" in the country group.
    f.set("language", l.stringForXPath("LanguageCode", "neu"));
    f.set("language_data_changed", l.dateForXPath("DataChanged", false));
    f.set("language_data_changed_en", e.dateForXPath("DataChanged", false));
    f.writeFallbackList("en_fields", fellBack);
}

// The lists stand under the movie node; replies that carry one inside "Global" instead used to
// lose it (the production countries never reached the catalogue), so a list missing there is
// read from "Global".
QList<XMLNode> listNodes(Frame &f, const XMLNode &movie, const QString &path)
{
    QList<XMLNode> found = f.nodes(movie, path);
    // The result is also empty after a failed lookup. lastNode then gives a null node, the second
    // read is skipped, and the error stays recorded for writeList to see.
    if (found.isEmpty()) {
        const XMLNode global = f.lastNode(movie, QStringLiteral("Global"));
        if (!global.isNull())
            found = f.nodes(global, path);
    }
    return found;
}

void writeLists(Frame &f, const XMLNode &movie)
{
    // Binds the Frame and the movie node, so that each line below names only a key, a path and an
    // entry builder. If listNodes fails, writeList returns at once and the key is left as it is.
    const auto list = [&f, &movie](const char *key, const char *path, const std::function<QVariant(const XMLNode &)> &entry) {
        f.writeList(QString::fromLatin1(key), listNodes(f, movie, QString::fromLatin1(path)), entry);
    };
    list("genres", "Genres/Genre", Frame::nameEntry);
    list("remotes", "RemoteIDs/RemoteID", [](const XMLNode &n) {
        const QVariant id = n.stringForXPath(".");
        // The marker stands for "no id", so it must not be listed as one. Of two remote ids where
        // one is the marker, one entry remains; if the marker is the only one, the list is empty
        // and the key is removed.
        if (id.toString() == ConfServiceConstant::noIMDBIDIdentifier)
            return QVariant();
        QVariantMap e;
        Frame::setContainerValue(e, "id", id);
        Frame::setContainerValue(e, "name", n.stringForXPath("@SiteName"));
        return QVariant(e);
    });
    list("persons", "Persons/Person", [](const XMLNode &n) {
        return Frame::personEntry(n, "Name", "Role");
    });
    list("production_companies", "ProductionCompanies/Company", Frame::nameEntry);
    list("production_countries", "ProductionCountries/Country", Frame::nameEntry);
    list("spoken_languages", "SpokenLanguages/Language", Frame::nameEntry);
}

// The personal section of a movie: child elements.
const Frame::Field moviePersonalFields[] = {
    {"_collection_num", "CollectionNumber", R::Number, 0},
    {"group_name_internal", "Group"},
    {"_lent_to", "LentTo"},
    {"_lent_due", "LentDue", R::Date},
    {"_added_date", "Added", R::Date},
    {"_online", "Online", R::BoolNum},
    {"_title", "Title"},
    {"_sort_title", "SortTitle"},
    {"_rating", "Rating", R::Number, 0},
    {"_location", "Location"},
    {"_purchase_date", "PurchasedDate", R::Date},
    {"_purchase_price", "Price", R::Decimal, -1, 100000},
    {"_purchase_curr", "Price/@Currency"},
    {"_purchase_place", "PurchasePlace"},
    {"_value_date", "ValuePerDate", R::Date},
    {"_value_price", "Value", R::Decimal, -1, 100000},
    {"_value_curr", "Value/@Currency"},
    {"_condition", "Condition"},
    {"_notes", "Notes"},
    {"_tags", "Tags"},
    {"_exclude_online_collection", "ExcludeOnline", R::BoolNum},
    {"_exclude_mobile_software", "ExcludeMobile", R::BoolNum},
    {"_invisible_to_friends", "InvisibleToFriends", R::BoolNum},
    {"_dune_paths", "DunePaths"},
    {"_path", "Path"},
    {"_path_type", "Path/@PathType", R::Text, Frame::open, Frame::open, "Not_Set"},
    {"_type", "Type"},
    {"_local_trailer", "LocalTrailer"},
    {"_only_on_disc_item", "OnlyDiscConnected", R::BoolNum},
    {"_disc_connected", "DiscConnected", R::BoolNum},
    {"_data_changed", "DataChanged", R::Date},
};

// Writes the owner's section of a movie. Categories are elements here and can use the shared name
// builder, unlike the disc title's single text with separators.
void writeMoviePersonal(Frame &f, const XMLNode &p)
{
    // The row for "_path_type" names "Not_Set" as its text for none, so that value leaves no key
    // behind.
    f.writeFields(p, moviePersonalFields);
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
        // A missing movie section stops the writers here, before they could clear the record's
        // fields from a null node.
        if (!f.failed()) {
            writeGlobal(f, movie);
            writeCountryGroup(f, movie);
            writeLanguageGroup(f, movie);
            writeLists(f, movie);
        }
    }
    // Each part runs only if the parts before it succeeded, and each finds its own section, so any
    // mix of the three flags works.
    if (personalData && !f.failed()) {
        const XMLNode personal = f.requiredSection(*this, movieItemPersonalXPath());
        if (!f.failed())
            writeMoviePersonal(f, personal);
    }
    if (coversURLs && !f.failed()) {
        // writeFirstPoster checks for the movie section itself, so posters can be filled without
        // title data. They go under the front cover keys.
        f.writeFirstPoster(*this, movieItemXPath(), movieItemPostersXPath());
    }
    // Gives the item the finished map, or returns the first error and leaves the item alone.
    return f.finish(item);
}
