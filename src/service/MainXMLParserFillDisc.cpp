/*
 * Turns the disc title part of a service reply into the data of a DiscItem. fillDiscTitle copies
 * the record's data into a Frame, then up to three flags choose what is written there: title data,
 * personal data and cover URLs. The helpers above it do the writing, and every value goes through
 * the Frame's set-or-remove rule, so a read that gives nothing valid clears the key from the copy.
 * The steps share the Frame's first error: once a section or list lookup fails, later sections are
 * skipped and the record keeps its old data, because the copy is handed over only at the end.
 */
#include "service/XMLDocument.h"

#include "model/DiscItem.h"
#include "service/MainXMLParserFillFrame.h"
#include "settings/ConfConstants.h"

namespace {

using Frame = MainXMLParserFillFrame;
using R = Frame::Read;

// Writes the single-valued fields of a title. The caller must have checked that the title section
// was found, since these reads record no error of their own: a value that reads as invalid simply
// removes its key from the working copy.
void writeTitleFields(Frame &f, const XMLNode &t)
{
    f.set("id_on_server", t.stringForXPath("ID"));
    f.set("work_as_tvseries", t.boolNumForXPath("TVSeriesID/@WorkAsTVSeries"));
    f.set("serie_item_id_on_server", t.stringForXPath("TVSeriesID"));
    f.set("movie_item_id_on_server", t.stringForXPath("MovieID"));
    f.set("title", t.stringForXPath("LocalTitle"));
    f.set("original_title", t.stringForXPath("OriginalTitle"));
    f.set("sort_title", t.stringForXPath("SortTitle"));
    f.set("country_name", t.stringForXPath("Country"));
    f.set("barcode", t.stringForXPath("Barcode"));
    // Both bounds are open here, and the last argument asks for a whole number, as it does for the
    // Number rows of a field table. The rating further down passes true, as the Decimal rows do.
    f.set("running_time", t.numberForXPath("RunningTime", XMLNode::openBound, XMLNode::openBound, false));
    f.set("production_year", t.numberForXPath("ProductionYear", 1900, XMLNode::openBound, false));
    f.set("description", t.stringForXPath("Description"));
    f.set("release_date", t.dateForXPath("ReleaseDate", true));
    f.set("parental_rating", t.numberForXPath("ParentalRating/Value", -2, XMLNode::openBound, false));
    f.set("parental_description", t.stringForXPath("ParentalRating/Description"));
    f.set("serie_parental_rating", t.boolNumForXPath("ParentalRating/@TV"));
    f.set("adult_parental_rating", t.boolNumForXPath("ParentalRating/@Adult"));
    f.set("aspect_ratio", t.stringForXPath("AspectRatio"));
    f.set("video_standard", t.stringForXPath("VideoStandard"));
    f.set("mastered_in_4K", t.boolNumForXPath("@MasteredIn4K"));
    f.set("cover_type", t.stringForXPath("CoverType"));
    f.set("slip_cover", t.boolNumForXPath("CoverType/@SlipCover"));
    // The no-IMDb marker says "known to have none"; it must not overwrite a stored id.
    const QVariant imdb = t.stringForXPath("IMDB");
    // With the marker, imdb_id is not touched at all. Any other value goes through set, so a valid
    // id replaces the stored one and an invalid value removes it.
    if (imdb.toString() == ConfServiceConstant::noIMDBIDIdentifier)
        f.set("is_no_imdb_id", true);
    else
        f.set("imdb_id", imdb);
    f.set("extra_features", t.stringForXPath("ExtraFeatures"));
    f.set("rating", t.numberForXPath("Rating/@Decimal", 0, XMLNode::openBound, true));
    f.set("data_changed", t.dateForXPath("DataChanged", false));
    f.set("is3D", t.boolNumForXPath("@BluRay3D"));
    f.set("edition", t.stringForXPath("Edition"));
    f.set("media_type", t.stringForXPath("MediaType"));
    f.set("is_data_personalized", t.boolNumForXPath("@DataPersonalized"));
    f.set("is_covers_personalized", t.boolNumForXPath("@CoversPersonalized"));
    f.set("parent_id_on_server", t.stringForXPath("BoxSetInfo/@ParentId"));
    f.set("is_box_set_on_server", t.boolNumForXPath("BoxSetInfo/@IsParent"));
    // Worked out again by the record from its stored box-set children.
    f.set("is_box_set", qint64(0));
    // A 0 is a valid value, so this key and the one before it stay in the map holding 0, where an
    // invalid value would have removed them. What the reply says about box sets is kept apart,
    // under is_box_set_on_server.
    f.set("is_box_set_parent_in_collection", qint64(0));
    f.set("disc_item_type_name", t.stringForXPath("Type"));
    // An invalid value makes set remove the key, so no id from before this fill stays beside the
    // type name just written.
    f.set("disc_item_type_id", QVariant());
    f.set("is_no_subtitles", t.boolNumForXPath("Subtitles/@NotPresent"));
    f.set("is_no_extra", t.boolNumForXPath("ExtraFeatures/@NotPresent"));
    f.set("is_persons_inherited", t.boolNumForXPath("Persons/@Inherited"));
    f.set("is_persons_complete", t.boolNumForXPath("Persons/@ActorsComplete"));
    f.set("actors_count", t.numberForXPath("Persons/@ActorCount", -1, XMLNode::openBound, false));
    // The personal table writes this same key from its "@Personal" attribute. When both sections
    // are filled, that write comes later and its result stands, even if it is a removal.
    f.set("_personal", t.boolNumForXPath("Personal"));
}

// Writes the multi-valued parts of a title, each as a list of maps under one key. Each list
// replaces the stored one as a whole, and a list with no entries removes its key.
void writeTitleLists(Frame &f, const XMLNode &t)
{
    const QList<XMLNode> types = f.nodes(t, "Types/Type");
    // An empty result can mean either no matches or a failed lookup, so the error must be tested
    // before the list is judged empty. Without this a failed lookup would be taken for a title
    // without types.
    if (f.failed())
        return;
    if (!types.isEmpty()) {
        f.writeList("disc_item_types", types, Frame::nameEntry);
    } else {
        // The record always has at least its own type in the list.
        QVariantMap entry;
        // If "Type" has no valid value either, the entry stays an empty map. The list around it
        // still counts one element, so the key is kept.
        Frame::setContainerValue(entry, "name", t.stringForXPath("Type"));
        f.set("disc_item_types", QVariantList{entry});
    }
    f.writeList("genres", t, "Genres/Genre", Frame::nameEntry);
    f.writeList("persons", t, "Persons/Person", [](const XMLNode &n) {
        return Frame::personEntry(n, "Name", "Role");
    });
    f.writeList("audiotracks", t, "AudioTracks/AudioTrack", [](const XMLNode &n) {
        QVariantMap e;
        Frame::setContainerValue(e, "name", n.stringForXPath("@Language"));
        Frame::setContainerValue(e, "type", n.stringForXPath("@Type"));
        Frame::setContainerValue(e, "channels", n.stringForXPath("@Channels"));
        return QVariant(e);
    });
    f.writeList("subtitles", t, "Subtitles/Subtitle", [](const XMLNode &n) {
        QVariantMap e;
        Frame::setContainerValue(e, "name", n.stringForXPath("@Language"));
        return QVariant(e);
    });
    f.writeList("discs", t, "Discs/Disc", [](const XMLNode &n) {
        QVariantMap e;
        Frame::setContainerValue(e, "name", n.stringForXPath("Name"));
        Frame::setContainerValue(e, "double_sided", n.boolNumForXPath("DoubleSided"));
        Frame::setContainerValue(e, "disc_id_side_a", n.stringForXPath("DiscIdSideA"));
        Frame::setContainerValue(e, "disc_id_side_b", n.stringForXPath("DiscIdSideB"));
        Frame::setContainerValue(e, "bonus_disc", n.boolNumForXPath("@BonusDisc"));
        Frame::setContainerValue(e, "digital_copy", n.boolNumForXPath("@DigitalCopy"));
        return QVariant(e);
    });
    QList<XMLNode> episodes = f.nodes(t, "Discs/Disc/Episodes/Episode");
    // Episodes may stand under each disc or directly under the title. The title's own are read
    // only when no disc has one, so the two sources are not mixed. If the first lookup failed, the
    // second answers empty at once and writeList leaves the key alone.
    if (episodes.isEmpty())
        episodes = f.nodes(t, "Episodes/Episode");
    f.writeList("disc_item_episodes", episodes, [](const XMLNode &n) {
        QVariantMap e;
        Frame::setContainerValue(e, "season_number", n.numberForXPath("@Season", XMLNode::openBound, XMLNode::openBound, false));
        Frame::setContainerValue(e, "episode_number", n.numberForXPath("@Episode", XMLNode::openBound, XMLNode::openBound, false));
        return QVariant(e);
    });
    f.writeList("studios", t, "Studios/Studio", Frame::nameEntry);
    f.writeList("digital_copies", t, "DigitalCopies/DigitalCopy", Frame::nameInternalEntry);
    f.writeList("region_codes", t, "RegionCodes/RegionCode", Frame::nameInternalEntry);
    f.writeList("high_dynamic_ranges", t, "HighDynamicRanges/HighDynamicRange",
                Frame::nameInternalEntry);
    f.writeList("disc_item_child_movie_items", t, "Movies/Movie", [](const XMLNode &n) {
        // A movie without an ID gives an invalid value, which writeList leaves out. Three movies
        // with one ID missing become a list of two.
        const QVariant id = n.stringForXPath("@ID");
        return id.isValid() ? QVariant(QVariantMap{{"id_on_server", id}}) : QVariant();
    });
}

// The personal section of a disc title: mostly attributes.
const Frame::Field discPersonalFields[] = {
    {"_collection_num", "@CollectionNumber", R::Number, 0},
    {"group_name_internal", "@Group"},
    {"_lent_to", "@LentTo"},
    {"_lent_due", "@LentDue", R::Date},
    {"_added_date", "@Added", R::Date},
    {"_online", "@Online", R::BoolNum},
    {"_personal", "@Personal", R::BoolNum},
    {"_title", "@PersonalTitle"},
    {"_sort_title", "@PersonalSortTitle"},
    {"_rating", "@Rating", R::Number, 0},
    {"_location", "@Location"},
    {"_purchase_date", "@Purchased", R::Date},
    {"_purchase_price", "@PurchasePrice", R::Decimal, -1, 100000},
    {"_purchase_curr", "@PurchaseCurrency"},
    {"_purchase_place", "@PurchasePlace"},
    {"_value_date", "@ValuePer", R::Date},
    {"_value_price", "@ValuePerAmount", R::Decimal, -1, 100000},
    {"_value_curr", "@ValuePerCurrency"},
    {"_condition", "@Condition"},
    {"_notes", "@Notes"},
    {"_tags", "@Tags"},
    {"_exclude_online_collection", "@ExcludeOnlineCollection", R::BoolNum},
    {"_exclude_mobile_software", "@ExcludeMobileSoftware", R::BoolNum},
    {"_invisible_to_friends", "@InvisibleToFriends", R::BoolNum},
    {"_title_locations", "Locations"},
    {"_dune_paths", "DunePaths"},
    {"_data_changed", "DataChanged", R::Date},
};

// Writes the owner's section of a title. Most of it is driven by the table above; categories and
// watched events need code of their own because they become lists.
void writeDiscPersonal(Frame &f, const XMLNode &p)
{
    f.writeFields(p, discPersonalFields);

    QVariantList categories;
    const QVariant text = p.stringForXPath("@Categories");
    // The test must come before the split: splitting an empty text still gives one part, so a
    // title without the attribute would otherwise gain a category with an empty name. A text of
    // "Drama|Loan" gives two entries, in that order.
    if (text.isValid()) {
        for (const QString &name : text.toString().split(QLatin1Char('|')))
            categories.append(QVariantMap{{"name", name}});
    }
    // With no categories the list is empty, and set then removes the key.
    f.set("categories", categories);
    f.writeList("watched_events", p, "WatchedEvents/WatchedEvent", Frame::watchedEventEntry);
}

// The "Ultra" size wins when it reads as 1 or more.
QVariant coverSize(const XMLNode &covers, const QString &side, const QString &dimension)
{
    // The path is put together from its parts: "Front" and "Width" read "Front/@UltraWidth" here
    // and "Front/@Width" below. An ultra width of 0 beside a plain width of 500 gives 500.
    const QVariant ultra = covers.numberForXPath(side % "/@Ultra" % dimension, -1, XMLNode::openBound, false);
    if (ultra.isValid() && ultra.toLongLong() >= 1)
        return ultra;
    return covers.numberForXPath(side % "/@" % dimension, -1, XMLNode::openBound, false);
}

// Writes the largest known size of each side and then eight URLs, four sizes for each of the two
// sides.
void writeCovers(Frame &f, const XMLNode &c)
{
    f.set("max_cover_width_front", coverSize(c, "Front", "Width"));
    f.set("max_cover_height_front", coverSize(c, "Front", "Height"));
    f.set("max_cover_width_back", coverSize(c, "Back", "Width"));
    f.set("max_cover_height_back", coverSize(c, "Back", "Height"));
    for (const bool front : {true, false}) {
        const QString side = front ? QStringLiteral("Front") : QStringLiteral("Back");
        f.set(Frame::coverKey(0, front), c.stringForXPath(side % "/@Thumb"));
        f.set(Frame::coverKey(1, front), c.stringForXPath(side % "/@BigThumb"));
        f.set(Frame::coverKey(2, front), c.stringForXPath(side % "/@Medium"));
        // The full-size URL is the text of the side's element itself, while the three smaller ones
        // are its attributes.
        f.set(Frame::coverKey(3, front), c.stringForXPath(side));
    }
}

} // namespace

platform::Status XMLDocument::fillDiscTitle(DiscItem &item, bool withTitleData, bool personalData,
                                            bool coversURLs) const
{
    // The Frame works on a copy, so the item stays as it was until finish hands the result over.
    Frame f(item.data());
    if (withTitleData) {
        const XMLNode title = f.requiredSection(*this, discTitleXPath());
        if (!f.failed()) {
            writeTitleFields(f, title);
            writeTitleLists(f, title);
        }
    }
    if (personalData && !f.failed()) {
        const XMLNode personal = f.requiredSection(*this, discTitlePersonalXPath());
        if (!f.failed())
            writeDiscPersonal(f, personal);
    }
    if (coversURLs && !f.failed()) {
        // The title is looked up again because cover URLs can be asked for without title data. It
        // must exist, but the covers section is found with lastNode, so its absence is not an
        // error.
        const XMLNode title = f.requiredSection(*this, discTitleXPath());
        const XMLNode covers = f.lastNode(*this, discTitleCoversXPath());
        if (!f.failed()) {
            writeCovers(f, covers);
            // The change date of the covers is read from the title node, not from the covers
            // section.
            f.set("covers_changed", title.dateForXPath("CoversChanged", false));
        }
    }
    // This is the one place where the item changes. An error from any step above is returned here
    // instead.
    return f.finish(item);
}
