/*
 * Copies a series or an episode from a parsed service reply into the matching item. fillSerie and
 * fillEpisode open a Frame on the item's data, run the sections their three flags ask for, and end
 * in finish, whose status they return. The write functions between them map XML attributes and
 * child nodes to data keys. The frame also carries a failed state shared by the sections: once it
 * is set, the later ones are skipped, so the order title, personal, covers decides which problem
 * stops the fill.
 */
#include "service/XMLDocument.h"

#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "service/MainXMLParserFillFrame.h"
#include "settings/ConfConstants.h"

namespace {

using Frame = MainXMLParserFillFrame;
using R = Frame::Read;

// Episodes hand this straight to writeList, while the series wraps it in a filter on the id, so a
// change to the entry's keys affects both kinds.
QVariant remoteEntry(const XMLNode &n)
{
    QVariantMap e;
    Frame::setContainerValue(e, "id", n.stringForXPath("@Id"));
    Frame::setContainerValue(e, "name", n.stringForXPath("@RemoteName"));
    return e;
}

// Gives personEntry the one-argument form that writeList calls, with name and role taken from
// attributes of the Person element.
QVariant attributePersonEntry(const XMLNode &n)
{
    return Frame::personEntry(n, "@Name", "@Role");
}

void writeSerieTitle(Frame &f, const XMLDocument &doc, const XMLNode &s)
{
    f.set("id_on_server", s.stringForXPath("@Id"));
    // The two numbers after the path are the lower and upper bound, and openBound leaves that side
    // open. Running times therefore start at 0, while the actor count below is allowed down to -1.
    f.set("running_time", s.numberForXPath("@Runningtime", 0, XMLNode::openBound, false));
    f.set("disc_running_time", s.numberForXPath("@DiscRunningtime", 0, XMLNode::openBound, false));
    f.set("rating", s.numberForXPath("@Rating", 0, XMLNode::openBound, true));
    f.set("network", s.stringForXPath("@OriginalNetwork"));
    f.set("first_aired", s.dateForXPath("@OriginalFirstAired", false));
    f.set("status", s.stringForXPath("@OriginalStatus"));
    f.set("air_time", s.dateForXPath("@OriginalAirTime", false));
    f.set("country_name", s.stringForXPath("@OriginalCountry"));
    f.set("data_changed", s.dateForXPath("@GlobalDataChanged", false));
    f.set("actors_count", s.numberForXPath("Persons/@ActorCount", -1, XMLNode::openBound, false));

    const XMLNode n = f.lastNode(s, "NeutralPart");
    // This check stops on a failed lookup, not on an absent part: lastNode can return a null node
    // without failing, which fillSerie relies on for the personal sections.
    if (f.failed())
        return;
    // Passed to the whole run of country fields and written once at the end as neutral_fields, so
    // a new country field with a neutral counterpart must be added before writeFallbackList.
    QStringList neutral;
    // The series' own value comes first and the NeutralPart value second. With no @CountryStatus
    // on the series and "Ended" in NeutralPart, for example, "Ended" is the value on offer for
    // country_status.
    f.writeWithFallback("country_first_aired", s.dateForXPath("@CountryFirstAired", false),
                        n.dateForXPath("@CountryFirstAired", false), neutral);
    f.writeWithFallback("country_air_day", s.numberForXPath("@CountryAirDay", -1, XMLNode::openBound, false),
                        n.numberForXPath("@CountryAirDay", -1, XMLNode::openBound, false), neutral);
    f.writeWithFallback("country_air_time", s.dateForXPath("@CountryAirTime", false),
                        n.dateForXPath("@CountryAirTime", false), neutral);
    f.writeWithFallback("country_running_time",
                        s.numberForXPath("@CountryRunningtime", 0, XMLNode::openBound, false),
                        n.numberForXPath("@CountryRunningtime", 0, XMLNode::openBound, false), neutral);
    // Keep the bounds of the two reads equal, here a floor of -2, or a number refused on the
    // series could be accepted from the neutral part.
    f.writeWithFallback("country_parental_rating",
                        s.numberForXPath("@CountryParentalRating", -2, XMLNode::openBound, false),
                        n.numberForXPath("@CountryParentalRating", -2, XMLNode::openBound, false), neutral, true);
    f.writeWithFallback("country_status", s.stringForXPath("@CountryStatus"),
                        n.stringForXPath("@CountryStatus"), neutral);
    f.writeWithFallback("country_network", s.stringForXPath("@CountryNetwork"),
                        n.stringForXPath("@CountryNetwork"), neutral);
    // The second argument is the default, so a series without @Country gets "Neutral" as its
    // country name.
    f.set("country_country_name", s.stringForXPath("@Country", "Neutral"));
    f.set("country_data_changed", s.dateForXPath("@CountryDataChanged", false));
    // Change dates are not merged like the fields above. The country's date and the neutral one
    // keep separate keys, so both remain available.
    f.set("country_data_changed_neutral", n.dateForXPath("@CountryDataChanged", false));
    f.writeFallbackList("neutral_fields", neutral);

    // English texts follow the same scheme as the neutral part, with a list of their own that ends
    // up in en_fields.
    const XMLNode e = f.lastNode(s, "EnglishPart");
    if (f.failed())
        return;
    QStringList english;
    // One loop is enough because the series and its EnglishPart use the same attribute names. The
    // data keys differ from them: @Name is stored as title and @SortName as sort_title.
    const std::pair<const char *, const char *> fields[] = {
        {"@Description", "description"}, {"@Name", "title"}, {"@SortName", "sort_title"}};
    for (const auto &[path, key] : fields)
        f.writeWithFallback(key, s.stringForXPath(path), e.stringForXPath(path), english);
    f.set("language", s.stringForXPath("@LanguageCode", "neu"));
    f.set("language_data_changed", s.dateForXPath("@LanguageDataChanged", false));
    f.set("language_data_changed_en", e.dateForXPath("@LanguageDataChanged", false));
    f.writeFallbackList("en_fields", english);

    // These timestamps are looked up from the document rather than from the series node, and the
    // paths below have no @ because the dates are child elements, not attributes.
    const XMLNode latest = f.lastNode(doc, XMLDocument::lastEpisodeChangeTimestampsXPath());
    if (f.failed())
        return;
    f.set("last_episode_data_changed", latest.dateForXPath("GlobalDataChanged", false));
    f.set("last_episode_country_data_changed", latest.dateForXPath("CountryDataChanged", false));
    f.set("last_episode_country_data_changed_neutral",
          latest.dateForXPath("NeutralCountryDataChanged", false));
    f.set("last_episode_language_data_changed", latest.dateForXPath("LanguageDataChanged", false));
    f.set("last_episode_language_data_changed_en",
          latest.dateForXPath("EnglishLanguageDataChanged", false));

    // The lists come after the last early return, so a failure in any of the three node lookups
    // above leaves genres, remotes and persons unwritten.
    f.writeList("genres", s, "Genres/Genre", [](const XMLNode &g) {
        QVariantMap entry;
        Frame::setContainerValue(entry, "name", g.stringForXPath("@Name"));
        return QVariant(entry);
    });
    f.writeList("remotes", s, "RemoteIds/RemoteId", [](const XMLNode &r) {
        // An invalid QVariant marks an entry to leave out. A series thus drops the remote id that
        // only says there is no IMDb id, whereas an episode keeps it.
        if (r.stringForXPath("@Id").toString() == ConfServiceConstant::noIMDBIDIdentifier)
            return QVariant();
        return remoteEntry(r);
    });
    f.writeList("persons", s, "Persons/Person", attributePersonEntry);
}

// A series' own personal attributes.
const Frame::Field seriePersonalFields[] = {
    {"_rating", "@Rating", R::Decimal, 0},
    {"_disc_connected", "@DiscConnected", R::BoolNum},
    {"_online", "@Online", R::BoolNum},
    {"_added_date", "@AddedDate", R::Date},
    {"group_name_internal", "@Group"},
    {"_collection_num", "@CollectionNumber", R::Number, 0},
    {"_last_episode_added", "@LastEpisodeAdded", R::Date},
    {"_last_episode_personal_data_changed", "@LastEpisodePersonalDataChanged", R::Date},
    {"_only_on_disc_item", "@OnlyOnDiscTitle", R::BoolNum},
    {"_data_changed", "@DataChanged", R::Date},
};

// The personal part a series shares with the other kinds.
const Frame::Field serieCommonPersonalFields[] = {
    {"_title", "Title"},
    {"_sort_title", "SortTitle"},
    {"_notes", "Notes"},
    {"_tags", "Tags"},
    {"_exclude_online_collection", "ExcludeOnline", R::BoolNum},
    {"_invisible_to_friends", "InvisibleToFriends", R::BoolNum},
    {"_type", "Type"},
};

// Takes the two personal parts of a series: p holds the attributes that only a series has, c the
// elements shared with other kinds. Either may be null, but fillSerie does not call this when both
// are.
void writeSeriePersonal(Frame &f, const XMLNode &p, const XMLNode &c)
{
    // The two tables have no key in common, so neither call overwrites what the other wrote.
    f.writeFields(p, seriePersonalFields);
    f.writeFields(c, serieCommonPersonalFields);
    f.writeList("categories", c, "Categories/Category", Frame::nameEntry);
}

void writeEpisodeTitle(Frame &f, const XMLNode &e)
{
    f.set("id_on_server", e.stringForXPath("@Id"));
    f.set("serie_item_id_on_server", e.stringForXPath("@SeriesId"));
    // Season and episode numbers are open on both sides, so 0 and negative values pass. The
    // absolute number differs, with a floor of -1.
    f.set("season_number", e.numberForXPath("@SeasonNumber", XMLNode::openBound, XMLNode::openBound, false));
    f.set("episode_number", e.numberForXPath("@EpisodeNumber", XMLNode::openBound, XMLNode::openBound, false));
    f.set("production_code", e.numberForXPath("@ProductionCode", XMLNode::openBound, XMLNode::openBound, false));
    f.set("absolut_number", e.numberForXPath("@AbsolutNumber", -1, XMLNode::openBound, false));
    f.set("dvddisc_id", e.stringForXPath("@DVDDiscId"));
    f.set("dvdseason", e.numberForXPath("@DVDSeason", XMLNode::openBound, XMLNode::openBound, false));
    f.set("dvdepisode_number", e.numberForXPath("@DVDEpisodeNumber", XMLNode::openBound, XMLNode::openBound, false));
    f.set("dvdchater", e.numberForXPath("@DVDChapter", XMLNode::openBound, XMLNode::openBound, false));
    f.set("data_changed", e.dateForXPath("@GlobalDataChanged", false));
    f.set("rating", e.numberForXPath("@Rating", 0, XMLNode::openBound, true));
    f.set("first_aired", e.dateForXPath("@FirstAired", false));
    f.set("first_aired_country", e.stringForXPath("@FirstAiredCountry"));
    f.set("country_first_aired", e.dateForXPath("@CountryFirstAired", false));
    f.set("country_country_name", e.stringForXPath("@Country", "Neutral"));
    f.set("country_data_changed", e.dateForXPath("@CountryDataChanged", false));
    f.set("actors_count", e.numberForXPath("Persons/@ActorCount", -1, XMLNode::openBound, false));

    QStringList english;
    // Written out one by one, unlike the series texts, because the attribute names differ between
    // the two places: @EpisodeName goes with EnglishPart/@Name and @EpisodeSortName with
    // EnglishPart/@Sortname. XML names are case-sensitive, so the spelling must stay as it is.
    f.writeWithFallback("description", e.stringForXPath("@Description"),
                        e.stringForXPath("EnglishPart/@Description"), english);
    f.writeWithFallback("title", e.stringForXPath("@EpisodeName"),
                        e.stringForXPath("EnglishPart/@Name"), english);
    f.writeWithFallback("sort_title", e.stringForXPath("@EpisodeSortName"),
                        e.stringForXPath("EnglishPart/@Sortname"), english);
    f.set("language", e.stringForXPath("@LanguageCode", "neu"));
    f.set("language_data_changed", e.dateForXPath("@LanguageDataChanged", false));
    f.set("language_data_changed_en", e.dateForXPath("EnglishPart/@LanguageDataChanged", false));
    f.writeFallbackList("en_fields", english);

    // Episode remote ids are all kept, the no-IMDb marker included.
    f.writeList("remotes", e, "RemoteIds/RemoteId", remoteEntry);
    f.writeList("persons", e, "Persons/Person", attributePersonEntry);
    // Set only here, so an episode filled with just personal data or covers does not gain this
    // mark. The series writer sets no such key.
    f.set("data_loaded", true);
}

// An episode's personal section.
const Frame::Field episodePersonalFields[] = {
    {"_rating", "@Rating", R::Number, 0},
    {"_is_in_collection", "@InCollection", R::BoolNum},
    {"_is_in_database", "@InDatabase", R::BoolNum},
    {"_online", "@Online", R::BoolNum},
    {"_added_date", "@AddedDate", R::Date},
    {"_data_changed", "@DataChanged", R::Date},
    {"_title_locations", "@LocalLocation"},
    {"_dune_paths", "DunePaths"},
};

void writeEpisodePersonal(Frame &f, const XMLDocument &doc, const XMLNode &p)
{
    f.writeFields(p, episodePersonalFields);
    // The events are found by a full path from the document, not relative to p, so this path has
    // to stay in step with the section that fillEpisode looked up.
    f.writeList("watched_events", doc, XMLDocument::episodePersonalXPath() % "/WatchedEvents/WatchedEvent",
                Frame::watchedEventEntry);
}

} // namespace

platform::Status XMLDocument::fillSerie(SerieItem &item, bool withTitleData, bool personalData,
                                        bool coversURLs) const
{
    Frame f(item.data());
    if (withTitleData) {
        const XMLNode serie = f.requiredSection(*this, serieXPath());
        // requiredSection reports an absent series through the failed state instead of its return
        // value, so the node may be used only after this check.
        if (!f.failed())
            writeSerieTitle(f, *this, serie);
    }
    if (personalData && !f.failed()) {
        const XMLNode personal = f.lastNode(*this, seriePersonalXPath());
        const XMLNode common = f.lastNode(*this, serieCommonPersonalXPath());
        // One of the two personal parts is enough, but not neither. The returned node is dropped
        // on purpose: the call repeats the lookup as a required one so that the frame records the
        // absence as a failure, which the next check sees.
        if (!f.failed() && personal.isNull() && common.isNull())
            f.requiredSection(*this, seriePersonalXPath());
        if (!f.failed())
            writeSeriePersonal(f, personal, common);
    }
    if (coversURLs && !f.failed()) {
        // Covers depend on neither of the other flags, so the poster lookup gets its paths from
        // the document and works when only coversURLs is set.
        f.writeFirstPoster(*this, serieXPath(), seriePostersXPath());
    }
    // Reached on success and failure alike, since the sections never return early from here. The
    // caller learns of a failure from this status.
    return f.finish(item);
}

platform::Status XMLDocument::fillEpisode(EpisodeItem &item, bool withTitleData, bool personalData,
                                          bool coversURLs) const
{
    Frame f(item.data());
    if (withTitleData) {
        const XMLNode episode = f.requiredSection(*this, episodeXPath());
        if (!f.failed())
            writeEpisodeTitle(f, episode);
    }
    if (personalData && !f.failed()) {
        // An episode has a single personal section and it must be present, while a series may lack
        // one of its two.
        const XMLNode personal = f.requiredSection(*this, episodePersonalXPath());
        if (!f.failed())
            writeEpisodePersonal(f, *this, personal);
    }
    if (coversURLs && !f.failed()) {
        // Called only for its effect on the failed state. Without title data nothing has yet
        // established that the reply holds an episode at all, and an absent image alone would not
        // tell the two cases apart.
        f.requiredSection(*this, episodeXPath());
        const XMLNode image = f.firstNode(*this, episodeImagesXPath() % "/Image");
        if (!f.failed()) {
            f.set(Frame::coverKey(3, true), image.stringForXPath("@File"));
            f.set("_imageHash", image.stringForXPath("@Hash"));
        }
    }
    return f.finish(item);
}
