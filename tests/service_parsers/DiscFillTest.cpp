/*
 * Checks how fillDiscTitle writes a load reply into an existing DiscItem. Its three flags ask for
 * the title, personal and covers sections, in that order. Each test seeds a record through
 * recordWith, fills it and looks at data(): an asked-for section overwrites or clears its fields,
 * and the other fields stay. If an asked-for section is missing, the call fails and the record
 * stays as it was. The last test covers length limits and the log lines they cause.
 */
#include "ParserFixture.h"

#include "model/DiscItem.h"
#include "platform/foundation/Log.h"
#include "service/MainXMLParserFillFrame.h"

using namespace parser_test;

namespace {

constexpr double kCoversChanged = 1614906000;

// Builds one expected list entry. A repeated key would keep its last value, since insert replaces.
QVariantMap entry(std::initializer_list<std::pair<const char *, QVariant>> fields)
{
    QVariantMap map;
    for (const auto &[key, value] : fields)
        map.insert(key, value);
    return map;
}

class DiscFillTest : public InTimeZone {
protected:
    // Lays the given fields over those a new DiscItem already has, with the given ones winning on
    // a clash. Going through a copy and setData keeps the initial fields, which handing over the
    // bare map would not.
    std::shared_ptr<DiscItem> recordWith(const QVariantMap &data)
    {
        auto item = DiscItem::discTitleWithServiceId("1001");
        QVariantMap d = item->data();
        d.insert(data);
        item->setData(d);
        return item;
    }
};

} // namespace

TEST_F(DiscFillTest, FullLoadFillsEverySectionAsTheReplySays)
{
    const XMLDocument reply = loadFixture("disc-title-load.xml");
    // Each seeded value tests one outcome of the fill: the IMDb id survives, the year and the type
    // id are cleared, is_box_set goes from 1 to 0, and a key the reply knows nothing of is kept.
    auto item = recordWith({{"imdb_id", "tt1234567"}, {"production_year", qint64(1999)},
                            {"disc_item_type_id", qint64(3)}, {"is_box_set", qint64(1)},
                            {"unrelated_key", "kept"}});
    ASSERT_TRUE(reply.fillDiscTitle(*item, true, true, true).ok());
    const QVariantMap d = item->data();

    expectFields(d, {
        {"id_on_server", "1001"}, {"work_as_tvseries", true}, {"serie_item_id_on_server", "77"},
        {"movie_item_id_on_server", "88"}, {"title", "Der Film"}, {"original_title", "The Film"},
        // The disc running time has no bounds; a year of 1900 reads as missing.
        {"running_time", qint64(0)}, {"production_year", {}},
        {"release_date", kShortDate}, {"parental_rating", qint64(-1)},
        {"parental_description", "Unrated"}, {"serie_parental_rating", false},
        {"slip_cover", true}, {"cover_type", "Keep case"},
        // The no-IMDb marker keeps the stored id and only sets the flag.
        {"imdb_id", "tt1234567"}, {"is_no_imdb_id", true},
        {"rating", 7.25}, {"data_changed", kDate}, {"is3D", true}, {"mastered_in_4K", false},
        {"is_covers_personalized", true}, {"parent_id_on_server", "900"},
        {"is_box_set_on_server", false}, {"is_box_set", qint64(0)},
        {"is_box_set_parent_in_collection", qint64(0)}, {"disc_item_type_id", {}},
        {"disc_item_type_name", "Blu-ray"}, {"is_no_subtitles", false},
        {"is_persons_inherited", true}, {"actors_count", qint64(2)},
        {"unrelated_key", "kept"},
        // Personal section wins for "_personal".
        {"_personal", true},
    });

    // These lists are compared as whole values, so the order of entries, their number and any
    // extra key inside an entry all count. An attribute that is missing or out of range leaves its
    // key out and doesn't drop the entry.
    expectFields(d, {
        {"disc_item_types", QVariantList{entry({{"name", "Blu-ray"}})}},
        {"genres", QVariantList{entry({{"name", "Drama"}}), entry({{"name", "Comedy"}})}},
        // A person type of 10 is out of bounds: the entry lacks "type".
        {"persons", QVariantList{entry({{"name", "Ann Actor"}, {"type", qint64(1)}, {"role", "Hero"}}),
                                 entry({{"name", "Dan Director"}})}},
        {"audiotracks", QVariantList{entry({{"name", "English"}, {"type", "DTS-HD"}, {"channels", "5.1"}})}},
        {"subtitles", QVariantList{entry({{"name", "English"}}), entry({{"name", "German"}})}},
        {"discs", QVariantList{entry({{"name", "Feature"}, {"double_sided", false},
                                      {"disc_id_side_a", "ABC"}, {"bonus_disc", false},
                                      {"digital_copy", true}})}},
        // Per-disc episodes win over the title-level list.
        {"disc_item_episodes", QVariantList{entry({{"season_number", qint64(1)}, {"episode_number", qint64(2)}})}},
        {"studios", QVariantList{entry({{"name", "Studio A"}})}},
        {"digital_copies", QVariantList{entry({{"name_internal", "UV"}})}},
        {"region_codes", QVariantList{entry({{"name_internal", "B"}})}},
        {"high_dynamic_ranges", QVariantList{entry({{"name_internal", "HDR10"}})}},
        {"disc_item_child_movie_items", QVariantList{entry({{"id_on_server", "m1"}})}},
    });

    // Personal fields mostly carry a leading underscore, which keeps "_title" apart from "title"
    // and "_data_changed" apart from "data_changed". A category with an empty name keeps its place
    // between its neighbours, and "_dune_paths" is a single string with "##" between its parts.
    expectFields(d, {
        {"_collection_num", qint64(12)}, {"group_name_internal", "owned"}, {"_lent_to", "Bob"},
        {"_lent_due", {}}, {"_added_date", kDate}, {"_online", true}, {"_title", "Mine"},
        {"_rating", {}}, {"_location", "Shelf"}, {"_purchase_price", {}},
        {"_purchase_curr", "EUR"}, {"_value_price", 250.5}, {"_invisible_to_friends", true},
        {"_exclude_online_collection", false}, {"_title_locations", "Box 1"},
        {"_dune_paths", "a##b##c"}, {"_data_changed", kDate},
        {"categories", QVariantList{entry({{"name", "Favourites"}}), entry({{"name", ""}}),
                                    entry({{"name", "Kids"}})}},
        {"watched_events", QVariantList{entry({{"name", "Me"}, {"how", "Blu-ray"}, {"before", false},
                                               {"date", qint64(kDate)}})}},
    });

    // Front and back are filled independently: the back has no sizes and no full-size picture, yet
    // it still gets its thumb.
    expectFields(d, {
        {"max_cover_width_front", qint64(1400)}, {"max_cover_height_front", qint64(3000)},
        {"max_cover_width_back", {}}, {"max_cover_height_back", {}},
        {"cover_front_thumb", "t.jpg"}, {"cover_front_bigthumb", "bt.jpg"},
        {"cover_front_medium", "m.jpg"}, {"cover_front_fullsize", "front.jpg"},
        {"cover_back_thumb", "bt-back.jpg"}, {"cover_back_fullsize", {}},
        {"covers_changed", kCoversChanged},
    });
}

TEST_F(DiscFillTest, FallbackListsAndRemovals)
{
    // This reply has neither a Types list nor per-disc episodes, so the single Type and the
    // title-level Episodes are used instead.
    auto reply = parseXml(R"(<Response><Title><Type>DVD</Type><IMDB>tt7654321</IMDB>
        <Episodes><Episode Season="2" Episode="5"/></Episodes></Title></Response>)");
    // genres and title are seeded because the reply lacks both: a requested title section clears
    // the fields it doesn't mention.
    auto item = recordWith({{"genres", QVariantList{QVariantMap{{"name", "Old"}}}},
                            {"is_no_imdb_id", true}, {"title", "Old title"}});
    ASSERT_TRUE(reply.fillDiscTitle(*item, true, false, false).ok());
    expectFields(item->data(), {
        {"disc_item_types", QVariantList{QVariantMap{{"name", "DVD"}}}},
        {"disc_item_episodes", QVariantList{QVariantMap{{"season_number", qint64(2)}, {"episode_number", qint64(5)}}}},
        {"imdb_id", "tt7654321"},
        {"is_no_imdb_id", true}, // only the marker ever sets it
        {"genres", {}},
        {"title", {}},
    });

    // Neither "Types/Type" nor "Type": one entry without a name keeps the list present.
    auto bare = parseXml("<Response><Title><ID>1</ID></Title></Response>");
    // The same record is filled again, so the values from the first fill are what this reply has
    // to replace or clear.
    ASSERT_TRUE(bare.fillDiscTitle(*item, true, false, false).ok());
    expectField(item->data(), "disc_item_types", QVariantList{QVariantMap()});
    // With no IMDB element at all, the stored tt7654321 is removed. The no-IMDb marker in the full
    // load behaves differently and keeps the stored id.
    expectField(item->data(), "imdb_id", {});
}

TEST_F(DiscFillTest, SectionsNotAskedForAreLeftAlone)
{
    const XMLDocument reply = loadFixture("disc-title-load.xml");
    const QVariantMap before{{"title", "Stored"}, {"cover_front_thumb", "old.jpg"},
                             {"_notes", "stale"}};
    auto item = recordWith(before);
    // The comparison starts from what the record really holds, which includes the fields a new
    // DiscItem brings along, and not from the seeded map alone.
    const QVariantMap original = item->data();

    // With all three flags off the call succeeds and changes nothing, although the reply carries
    // the sections.
    ASSERT_TRUE(reply.fillDiscTitle(*item, false, false, false).ok());
    EXPECT_EQ(item->data(), original);

    // Only the personal section is asked for: the stale "_notes" is cleared and "_location" is
    // set, while the seeded title and cover stay even though the reply has its own.
    ASSERT_TRUE(reply.fillDiscTitle(*item, false, true, false).ok());
    expectFields(item->data(), {{"title", "Stored"}, {"cover_front_thumb", "old.jpg"},
                                {"_notes", {}}, {"_location", "Shelf"}});
}

// A load reply without its title section used to wipe every title field of the record.
TEST_F(DiscFillTest, MissingRequestedSectionIsAnErrorAndKeepsTheRecord)
{
    auto reply = parseXml(R"(<Response status="success"><PersonalData Notes="n"/></Response>)");
    auto item = recordWith({{"title", "Stored"}, {"is_box_set", qint64(1)}});
    const QVariantMap original = item->data();

    // In the first case the personal section is present and only the title is missing, so the
    // unchanged record shows that a failing call doesn't store the sections it did find. The
    // second case asks just for covers, which this reply lacks.
    for (const auto &[title, personal, covers] :
         {std::tuple{true, true, false}, std::tuple{false, false, true}}) {
        const platform::Status status = reply.fillDiscTitle(*item, title, personal, covers);
        ASSERT_FALSE(status.ok());
        EXPECT_EQ(status.error().code(), XMLNode::ReplySectionMissing);
        EXPECT_EQ(item->data(), original);
    }
    // The reverse case: the title is there and the personal section is missing. The title must not
    // be written either, so seeded fields such as is_box_set survive.
    auto noPersonal = parseXml("<Response><Title><ID>1001</ID></Title></Response>");
    EXPECT_FALSE(noPersonal.fillDiscTitle(*item, true, true, false).ok());
    EXPECT_EQ(item->data(), original);
}

// A 50 MB description used to be stored whole, and opening the title froze the window for a
// minute: each text is cut at parse, never inside a character, and the cut is logged once.
TEST_F(DiscFillTest, RunawayTextsAreCutAtACharacterBoundary)
{
    using Frame = MainXMLParserFillFrame;
    // A face with a skin tone (two surrogate pairs, one character) straddles each cap.
    const QString face = QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    // The cap falls after the first of the four units, in the middle of a surrogate pair. The
    // whole character has to go, which leaves maxLongTextLength - 1 letters.
    const QString description = QString(Frame::maxLongTextLength - 1, u'd') + face + QString(1024 * 1024, u'e');
    // Here two units fit, so the cap lands between the two pairs. Both halves would be valid
    // Unicode, yet the character would be split, so the result is maxShortTextLength - 2 letters.
    const QString title = QString(Frame::maxShortTextLength - 2, u't') + face + QStringLiteral("tail");
    auto reply = parseXml(("<Response><Title><LocalTitle>" + title + "</LocalTitle><Description>" + description
                           + "</Description><Barcode>123</Barcode></Title></Response>")
                              .toUtf8());
    auto item = recordWith({});
    QStringList lines;
    // The sink holds a reference to the local list, so it has to be taken down before the list
    // goes out of scope.
    platform::setLogSink([&lines](const QString &line) { lines.append(line); });
    ASSERT_TRUE(reply.fillDiscTitle(*item, true, false, false).ok());
    platform::setLogSink({});
    // The barcode follows the cut description in the reply, so its value shows that a cut ends one
    // text and not the reading of the rest.
    expectFields(item->data(), {
        {"description", QString(Frame::maxLongTextLength - 1, u'd')},
        {"title", QString(Frame::maxShortTextLength - 2, u't')},
        {"barcode", "123"},
    });
    // filter keeps the lines that contain the given word. One hit for each field means that a cut
    // is logged once and that its line names the field.
    EXPECT_EQ(lines.filter(QStringLiteral("description")).size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("title")).size(), 1) << lines.join(u'\n').toStdString();

    // A cut that falls on a boundary keeps the whole cap.
    EXPECT_EQ(Frame::cutAtCharacterBoundary(QString(20, u'x'), 10), QString(10, u'x'));
    // Two faces make eight units. A cap of 5 falls one unit into the second, so the cut moves back
    // to 4 and one whole face remains.
    EXPECT_EQ(Frame::cutAtCharacterBoundary(face + face, 5), face);
    // A cap of 3 falls inside the only character, so nothing is left. The result is an empty
    // string and not a broken piece.
    EXPECT_EQ(Frame::cutAtCharacterBoundary(face, 3), QString());
}
