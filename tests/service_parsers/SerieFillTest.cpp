/*
 * Checks how series and episode replies fill the data maps of SerieItem and EpisodeItem, with
 * title, personal and cover loads switched by three booleans. Country values fall back to a
 * neutral part and texts to an English one, and the keys that needed it are recorded in
 * neutral_fields and en_fields. Old values planted beforehand show which keys a fill removes and
 * which it leaves alone.
 */
#include "ParserFixture.h"

#include "model/EpisodeItem.h"
#include "model/SerieItem.h"

using namespace parser_test;

namespace {

class SerieFillTest : public InTimeZone {};

} // namespace

TEST_F(SerieFillTest, SeriesAttributesFallBackToNeutralAndEnglishParts)
{
    const XMLDocument reply = loadFixture("serie-load.xml");
    auto item = SerieItem::serieWithServiceId("s7");
    // Expected to be gone afterwards, so the fill has to remove a value it finds no replacement
    // for instead of skipping it.
    item->setDataValue(1.0, "last_episode_country_data_changed");
    ASSERT_TRUE(reply.fillSerie(*item, true, true, true).ok());
    const QVariantMap d = item->data();

    expectFields(d, {
        {"id_on_server", "s7"}, {"running_time", qint64(45)}, {"disc_running_time", {}},
        {"rating", 8.1}, {"network", "HBO"}, {"first_aired", kDate}, {"status", "Ended"},
        {"country_name", "US"}, {"actors_count", qint64(1)},
    });
    // country_first_aired is listed as fallen back and yet absent: the list records what the
    // country lacked, not what the neutral part supplied. An air day of 0 is a real value and
    // causes no fallback.
    expectFields(d, {
        {"country_parental_rating", qint64(16)}, {"country_air_day", qint64(0)},
        {"country_running_time", qint64(50)}, {"country_status", "Laufend"},
        {"country_network", "Net"}, {"country_first_aired", {}}, {"country_country_name", {}},
        {"country_data_changed", {}}, {"country_data_changed_neutral", kDate},
        {"neutral_fields", "country_first_aired,country_air_time,country_running_time,"
                           "country_parental_rating,country_network"},
        {"title", "Die Serie"}, {"description", "English description"}, {"sort_title", "Series, The"},
        {"language", "de"}, {"language_data_changed", kDate}, {"language_data_changed_en", {}},
        {"en_fields", "description,sort_title"},
        {"last_episode_data_changed", kDate}, {"last_episode_country_data_changed", {}},
    });
    expectFields(d, {
        {"genres", QVariantList{QVariantMap{{"name", "Crime"}}}},
        {"remotes", QVariantList{QVariantMap{{"id", "81189"}, {"name", "TVDB"}}}},
        {"persons", QVariantList{QVariantMap{{"name", "Kim"}, {"type", qint64(1)}, {"role", "Lead"}}}},
        // The series' personal rating is a double.
        {"_rating", 7.8}, {"_online", true}, {"_collection_num", {}}, {"_only_on_disc_item", false},
        {"_title", "My show"},
        {"categories", QVariantList{QVariantMap{{"name", "Binge"}}, QVariantMap()}},
        {"cover_front_thumb", "st.jpg"}, {"cover_front_fullsize", "s.jpg"}, {"_posterHash", "sh"},
    });
}

TEST_F(SerieFillTest, AllCountryValuesPresentRemovesNeutralFields)
{
    // All seven country attributes are present, and a parental rating of 0 counts as present. With
    // nothing fallen back, the planted neutral_fields must disappear.
    auto reply = parseXml(R"(<Response><Serie CountryFirstAired="3/4/2021 5:05:09 PM"
        CountryAirDay="2" CountryAirTime="3/4/2021 5:05:09 PM" CountryRunningtime="30"
        CountryParentalRating="0" CountryStatus="s" CountryNetwork="n"/></Response>)");
    auto item = SerieItem::serieWithServiceId("s");
    item->setDataValue("country_status", "neutral_fields");
    ASSERT_TRUE(reply.fillSerie(*item, true, false, false).ok());
    // The reply has no text in any language, yet en_fields names all three keys, since it lists
    // what the language lacked.
    expectFields(item->data(), {{"neutral_fields", {}}, {"country_parental_rating", qint64(0)},
                                {"en_fields", "description,title,sort_title"}});
}

TEST_F(SerieFillTest, EpisodeFillsFieldsEnglishFallbackImageAndPersonalData)
{
    const XMLDocument reply = loadFixture("episode-load.xml");
    auto item = EpisodeItem::episodeWithServiceId("e1");
    item->setDataValue("old.jpg", "cover_front_thumb");
    ASSERT_TRUE(reply.fillEpisode(*item, true, true, true).ok());
    // Season 0 and episode -1 are stored as they are, not treated as missing. The personal rating
    // is an integer here but a double for a series.
    expectFields(item->data(), {
        {"id_on_server", "e1"}, {"serie_item_id_on_server", "s7"}, {"season_number", qint64(0)},
        {"episode_number", qint64(-1)}, {"absolut_number", qint64(0)}, {"dvdchater", qint64(3)},
        {"rating", 7.0}, {"country_country_name", {}}, {"language", "en"},
        {"description", "Here"}, {"title", "Pilot"}, {"sort_title", "Pilot"},
        {"en_fields", "title,sort_title"}, {"language_data_changed_en", kDate},
        // Episodes keep even the no-IMDb remote id.
        {"remotes", QVariantList{QVariantMap{{"id", "tt0000000"}, {"name", "IMDB"}}}},
        {"persons", {}}, {"data_loaded", true}, {"neutral_fields", {}},
        {"_rating", qint64(7)}, {"_is_in_collection", true}, {"_title_locations", "Disc 2"},
        {"_dune_paths", "x"},
        {"watched_events", QVariantList{QVariantMap{{"how", "Stream"}, {"before", true}, {"date", qint64(kDate)}}}},
        // Only the full-size key and the hash of the first image; other cover keys untouched.
        {"cover_front_fullsize", "i1.jpg"}, {"_imageHash", "ih1"}, {"cover_front_thumb", "old.jpg"},
    });
}

TEST_F(SerieFillTest, MissingSectionsFailWithoutTouchingTheRecord)
{
    // The reply is well formed and reports success, so the failure must come from the absent
    // sections.
    auto reply = parseXml("<Response status=\"success\"><Other/></Response>");
    auto serie = SerieItem::serieWithServiceId("s");
    serie->setDataValue("Kept", "title");
    auto episode = EpisodeItem::episodeWithServiceId("e");
    episode->setDataValue("Kept", "title");
    // One flag at a time, because with several set the first missing section could hide a load
    // that does not report its own.
    for (const auto &[t, p, c] : {std::tuple{true, false, false}, std::tuple{false, true, false},
                                  std::tuple{false, false, true}}) {
        EXPECT_EQ(reply.fillSerie(*serie, t, p, c).error().code(), XMLNode::ReplySectionMissing);
        EXPECT_EQ(reply.fillEpisode(*episode, t, p, c).error().code(), XMLNode::ReplySectionMissing);
    }
    // Checked once after all six calls, since a change made by an earlier one would still be
    // visible.
    expectField(serie->data(), "title", "Kept");
    expectField(episode->data(), "title", "Kept");
}
