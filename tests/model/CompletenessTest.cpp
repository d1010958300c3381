/*
 * Scores how complete a record's data is and checks which fields are reported as missing or merely
 * improvable. Disc tests start from a title that reaches 100 and change a copy of it, so each lost
 * point can be traced to the changed fields. Movies, series and episodes are scored from small
 * maps instead. Missing fields are sorted into global, country and language lists, and the last
 * test builds a result by hand to check how these lists become text.
 */
#include "model/CompletenessInfo.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"
#include "support/TestEnvironment.h"

namespace {

// Builds a list with one map per name. The key can be changed because digital copies and region
// codes are read under "name_internal".
QVariantList names(std::initializer_list<const char *> list, const char *key = "name")
{
    QVariantList entries;
    for (const char *name : list)
        entries.append(QVariantMap{{key, name}});
    return entries;
}

// A DVD title with every field present and good covers of 1500 x 2200 pixels.
QVariantMap fullDisc()
{
    // The order of the fields has no meaning, but the values do: 12 actors pass the 6-10 step, and
    // the persons of types 2 and 3 cover both crew roles that are scored. Removing or weakening an
    // entry here would shift the expected score in every test that begins from this map.
    return {{"country_name", "Germany"}, {"barcode", "123"}, {"disc_item_types", names({"DVD"})},
            {"disc_item_type_name", "DVD"}, {"title", "T"}, {"original_title", "O"}, {"aspect_ratio", "1.85:1"},
            {"video_standard", "PAL"}, {"description", "D"}, {"production_year", qint64(2001)},
            {"release_date", qint64(1000)}, {"running_time", qint64(90)}, {"cover_type", "Keep Case"},
            {"max_cover_width_front", qint64(1500)}, {"max_cover_height_front", qint64(2200)},
            {"max_cover_width_back", qint64(1500)}, {"max_cover_height_back", qint64(2200)},
            {"parental_rating", qint64(3)},
            {"discs", QVariantList{QVariantMap{{"disc_id_side_a", "A"}, {"double_sided", qint64(0)}}}},
            {"genres", names({"Drama"})}, {"audiotracks", names({"English"})}, {"subtitles", names({"German"})},
            {"studios", names({"Studio"})}, {"extra_features", "Trailer"}, {"actors_count", qint64(12)},
            {"persons", QVariantList{QVariantMap{{"type", qint64(2)}}, QVariantMap{{"type", qint64(3)}}}},
            {"imdb_id", "tt1"}, {"digital_copies", names({"DigitalCopy"}, "name_internal")},
            {"region_codes", names({"2"}, "name_internal")}, {"media_type", "Movie"}};
}

CompletenessInfo discInfo(const QVariantMap &data, std::shared_ptr<DiscItem> *out = nullptr)
{
    auto disc = DiscItem::discTitleWithServiceId("D1");
    disc->setData(data);
    // Hands the record to tests that go on to ask it about its cover quality.
    if (out)
        *out = disc;
    return disc->generateCompletenessInfo();
}

} // namespace

class CompletenessTest : public filvano::test::TestEnvironment {};

TEST_F(CompletenessTest, DiscTitleExamples)
{
    std::shared_ptr<DiscItem> disc;
    CompletenessInfo info = discInfo(fullDisc(), &disc);
    EXPECT_EQ(info.completenessValue, 100);
    EXPECT_TRUE(info.globalMissingFields.isEmpty());
    EXPECT_TRUE(info.improvableFields.isEmpty());
    EXPECT_FALSE(disc->canImproveFrontCoverQuality());

    QVariantMap bluRay = fullDisc();
    // The covers have a ratio of 1500 / 2200, about 0.68, which suits a DVD but not a Blu-ray. A
    // wrong shape is only improvable, so the score stays at 100.
    bluRay.insert("disc_item_type_name", "Blu-ray");
    info = discInfo(bluRay);
    EXPECT_EQ(info.completenessValue, 100);
    EXPECT_EQ(info.improvableFields, (QStringList{"Front Cover Area", "Back Cover Area"}));

    // A ratio of exactly 0.83 is outside the range.
    bluRay.insert("max_cover_width_front", qint64(1660));
    // 1660 / 2000 is exactly 0.83 and is still reported, while the back cover's 1700 / 2000 = 0.85
    // is accepted.
    bluRay.insert("max_cover_height_front", qint64(2000));
    bluRay.insert("max_cover_width_back", qint64(1700));
    bluRay.insert("max_cover_height_back", qint64(2000));
    EXPECT_EQ(discInfo(bluRay).improvableFields, QStringList{"Front Cover Area"});

    QVariantMap lowQuality = fullDisc();
    // The back cover passes with a width of 1476 although its height is only 10, so one large
    // enough side will do. The front cover, at 1475 x 2129, is too small on both sides and costs 5
    // points.
    lowQuality.insert("max_cover_width_front", qint64(1475));
    lowQuality.insert("max_cover_height_front", qint64(2129));
    lowQuality.insert("max_cover_width_back", qint64(1476));
    lowQuality.insert("max_cover_height_back", qint64(10));
    info = discInfo(lowQuality, &disc);
    EXPECT_EQ(info.completenessValue, 95);
    EXPECT_EQ(info.globalMissingFields, QStringList{"Front Cover Quality"});
    EXPECT_TRUE(disc->canImproveFrontCoverQuality());
    EXPECT_FALSE(disc->canImproveBackCoverQuality());

    QVariantMap personal = fullDisc();
    // Personalised covers cost 10 points even though their sizes are unchanged.
    personal.insert("is_covers_personalized", qint64(1));
    EXPECT_EQ(discInfo(personal).completenessValue, 90);

    QVariantMap noImdb = fullDisc();
    noImdb.remove("imdb_id");
    // A rating of -1 counts as missing. The two gaps cost only 5 points together: the box set sum
    // below gives the rating 5, so the missing IMDb id is listed without lowering the score.
    noImdb.insert("parental_rating", qint64(-1));
    info = discInfo(noImdb);
    EXPECT_EQ(info.completenessValue, 95);
    EXPECT_EQ(info.globalMissingFields, (QStringList{"Parental Rating", "IMDB Id"}));

    QVariantMap series = fullDisc();
    series.insert("media_type", "TV Serie");
    // The disc belongs to a series but has no episode entries, which makes the episode mapping
    // improvable.
    series.insert("serie_item_id_on_server", "S1");
    EXPECT_EQ(discInfo(series).improvableFields, QStringList{"TV Episode Mapping"});
}

TEST_F(CompletenessTest, BoxSetNeedsOnlyWhatCannotBeWaived)
{
    // The flag is the only value set. Fields that a box set may lack still earn their points, 37
    // in all, and the others are listed as missing.
    const CompletenessInfo info = discInfo({{"is_box_set_on_server", qint64(1)}});
    // aspect, format, year, rating, genres, audio, subtitles, studios, actors, writer + director, copies, regions
    EXPECT_EQ(info.completenessValue, 2 + 2 + 2 + 5 + 5 + 5 + 5 + 2 + 3 + 2 + 2 + 2);
    EXPECT_EQ(info.globalMissingFields,
              (QStringList{"Country", "Barcode", "Type", "Title", "Original Title", "Description", "Disc Release",
                           "Running Time", "Cover Type", "Front cover", "Back cover", "Discs", "Extra Materials",
                           "IMDB Id", "Media Type"}));
    // The names keep the order of the list, so a change in the order of the checks changes this
    // text too.
    EXPECT_EQ(info.completenessDescription(),
              QString("Missing - Global: Country, Barcode, Type, Title, Original Title, Description, Disc Release, "
                      "Running Time, Cover Type, Front cover, Back cover, Discs, Extra Materials, IMDB Id, Media Type"));
}

TEST_F(CompletenessTest, MovieSerieAndEpisodeExamples)
{
    auto movie = MovieItem::movieItemWithServiceId("M1");
    // Five actors fill the first step and earn 5 points, while the step from 6 to 10 stays
    // missing.
    movie->setData({{"actors_count", qint64(5)}});
    CompletenessInfo info = movie->generateCompletenessInfo();
    EXPECT_EQ(info.completenessValue, 5);
    EXPECT_TRUE(info.globalMissingFields.contains("Actors (6-10)"));
    EXPECT_FALSE(info.globalMissingFields.contains("Actors (1-5)"));
    // The flag says the cast is complete, so having no actors is not held against the movie;
    // together with the title this gives 25.
    movie->setData({{"actors_count", qint64(0)}, {"is_persons_complete", qint64(1)}, {"title", "T"}});
    info = movie->generateCompletenessInfo();
    EXPECT_EQ(info.completenessValue, 25);
    EXPECT_EQ(info.countrySpecificMissingFields, (QStringList{"Parental Rating", "Website", "Release Date"}));
    EXPECT_EQ(info.languageSpecificMissingFields.first(), QString("Sort Title"));

    auto serie = SerieItem::serieWithServiceId("S1");
    // An empty country name counts as missing but must be listed only once. An air day of 8 lies
    // beyond the seven days of a week and is reported as missing although a value is set.
    serie->setData({{"country_name", ""}, {"first_aired", qint64(1)}, {"network", "N"}, {"status", "Ended"},
                    {"country_air_day", qint64(8)}});
    info = serie->generateCompletenessInfo();
    EXPECT_EQ(info.completenessValue, 2);
    EXPECT_EQ(info.globalMissingFields.count("Original Country"), 1);
    EXPECT_TRUE(info.countrySpecificMissingFields.contains("Air Day"));

    auto episode = EpisodeItem::episodeWithServiceId("E1");
    // Type 1 alone leaves the director missing; adding a person of type 2 is what satisfies the
    // check.
    episode->setData({{"persons", QVariantList{QVariantMap{{"type", qint64(1)}}}}});
    EXPECT_TRUE(episode->generateCompletenessInfo().globalMissingFields.contains("Director"));
    episode->setData({{"persons", QVariantList{QVariantMap{{"type", qint64(1)}}, QVariantMap{{"type", qint64(2)}}}}});
    EXPECT_FALSE(episode->generateCompletenessInfo().globalMissingFields.contains("Director"));
}

TEST_F(CompletenessTest, TextsOfTheResult)
{
    CompletenessInfo info;
    // Parts with nothing to list are left out, so there is no "Missing" text here and no
    // separator. An untouched result gives an empty text.
    info.improvableFields = {"HDR"};
    EXPECT_EQ(info.completenessDescription(), QString("Improvable: HDR"));
    info.globalMissingFields = {"Barcode", "Genres"};
    EXPECT_EQ(info.completenessDescription(), QString("Missing - Global: Barcode, Genres - Improvable: HDR"));
    EXPECT_EQ(CompletenessInfo().completenessDescription(), QString());
    // The title depends on the score alone, with a wording of its own at 100.
    info.completenessValue = 100;
    EXPECT_EQ(info.completenessTitle(), QString("100% Complete. This profile can be improved."));
    info.completenessValue = 42;
    EXPECT_EQ(info.completenessTitle(), QString("This profile is 42% complete and can be improved."));

    // No completeness has been generated for this record, and it reads as 0% and not completed.
    auto item = MovieItem::movieItemWithServiceId("M1");
    EXPECT_EQ(item->completenessString(), QString("0%"));
    EXPECT_FALSE(item->isDataCompleted());
}
