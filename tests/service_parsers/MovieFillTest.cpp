/*
 * Checks how a parsed reply is written into a MovieItem's data map. The three booleans of
 * fillMovieItem select title data, personal data and cover, in that order, and some tests switch
 * on just one to show that the keys of the other loads stay as they were. Stale values are planted
 * before several fills, so that an expected absence proves removal and not merely a key that was
 * never written. An expectation of {} means the key must be missing, and expectFields compares
 * value types too.
 */
#include "ParserFixture.h"

#include "model/MovieItem.h"

using namespace parser_test;

namespace {

// With the base class's default zone, UTC, a local date such as the watched event's equals kDate
// on a machine anywhere.
class MovieFillTest : public InTimeZone {};

} // namespace

TEST_F(MovieFillTest, LayersFallBackFieldByFieldAndListWhatFellBack)
{
    const XMLDocument reply = loadFixture("movie-load.xml");
    auto item = MovieItem::movieItemWithServiceId("m42");
    // setDataValue takes the value first and the key second. The expected PG-12 under this key
    // shows that the fill overwrites an older value.
    item->setDataValue("stale", "country_parental_description");
    ASSERT_TRUE(reply.fillMovieItem(*item, true, true, true).ok());
    const QVariantMap d = item->data();

    // The types matter: 5000000000 exceeds a 32-bit int, whose maximum is 2147483647, and
    // expectField rejects a double where a qint64 is expected.
    expectFields(d, {
        {"id_on_server", "m42"}, {"running_time", {}}, {"rating", 6.5},
        // Money amounts are 64-bit; 0 is no amount.
        {"budget", qint64(5000000000LL)}, {"revenue", {}},
        {"production_year", qint64(2001)}, {"adult", false}, {"data_changed", kDate},
        {"is_persons_complete", true}, {"actors_count", qint64(0)},
    });
    // neutral_fields joins the keys the country layer could not supply, with commas and no spaces.
    // country_website kept its own value and so is not in the list.
    expectFields(d, {
        {"country_release_date", kShortDate},        // from the neutral part
        {"country_website", "http://example.de"},   // the country's own
        {"country_parental_rating", qint64(12)},    // -1 falls back too
        {"country_parental_description", "PG-12"},
        {"country_country_name", "Germany"},
        {"country_data_changed", kDate}, {"country_data_changed_neutral", {}},
        {"neutral_fields", "country_release_date,country_parental_rating,country_parental_description"},
    });
    expectFields(d, {
        {"title", "Titel"}, {"description", "Beschreibung"}, {"tagline", "Slogan"},
        {"youtube_trailer_id", "yt"}, {"language", {}}, {"language_data_changed", {}},
        {"language_data_changed_en", kDate}, {"en_fields", {}},
    });
    expectFields(d, {
        {"genres", QVariantList{QVariantMap{{"name", "Drama"}}}},
        {"remotes", QVariantList{QVariantMap{{"id", "603"}, {"name", "TMDb"}}, QVariantMap{{"id", "77"}}}},
        {"persons", QVariantList{QVariantMap{{"name", "Pat"}, {"type", qint64(3)}, {"role", "Lead"}}}},
        {"production_companies", QVariantList{QVariantMap{{"name", "Acme"}}}},
        {"production_countries", QVariantList{QVariantMap{{"name", "US"}}}},
        {"spoken_languages", QVariantList{QVariantMap{{"name", "English"}}}},
    });
    // A purchase price of 0.0 is kept, unlike a money amount of 0 in the title data. A category
    // that yields no name still holds its place as an empty map.
    expectFields(d, {
        {"_collection_num", qint64(3)}, {"group_name_internal", "wish"}, {"_rating", qint64(8)},
        {"_purchase_price", 0.0}, {"_purchase_curr", "USD"}, {"_value_price", {}},
        {"_value_curr", "USD"}, {"_path", "/media/film.mkv"}, {"_path_type", {}},
        {"_type", "Digital"}, {"_only_on_disc_item", true}, {"_disc_connected", false},
        {"categories", QVariantList{QVariantMap{{"name", "Fav"}}, QVariantMap()}},
        {"watched_events", QVariantList{QVariantMap{{"notes", "with Sam"}, {"date", qint64(kDate)}}}},
    });
    // Only the first poster is read.
    expectFields(d, {
        {"cover_front_thumb", "p1t.jpg"}, {"cover_front_bigthumb", "p1b.jpg"},
        {"cover_front_medium", {}}, {"cover_front_fullsize", "p1.jpg"}, {"_posterHash", "h1"},
    });
}

TEST_F(MovieFillTest, MissingLayersTakeEveryFallbackAndRemoveTheRest)
{
    struct Case {
        const char *name;
        const char *movie;
        Fields expected;
    };
    // neutral_fields and en_fields name what the specific layer lacked, whether or not the
    // fallback had a value: the first case lists four keys although the neutral part supplies just
    // the website. A rating of -2 gives way to the neutral 16, while -1 with no neutral rating
    // leaves no key at all.
    const Case cases[] = {
        {"no country layer",
         "<Global/><NeutralPart><Website>w</Website></NeutralPart>",
         {{"country_website", "w"}, {"country_release_date", {}}, {"country_country_name", {}},
          {"neutral_fields", "country_release_date,country_website,country_parental_rating,"
                             "country_parental_description"}}},
        {"-1 without a neutral rating is removed but listed",
         "<CountrySpecific><ParentalRating><Value>-1</Value></ParentalRating><Website>w</Website>"
         "<ReleaseDate>03-04-2021</ReleaseDate><ParentalRating><Description>d</Description>"
         "</ParentalRating></CountrySpecific>",
         {{"country_parental_rating", {}},
          {"neutral_fields", "country_parental_rating"}}},
        {"-2 is no rating at all",
         "<CountrySpecific><ParentalRating><Value>-2</Value></ParentalRating></CountrySpecific>"
         "<NeutralPart><ParentalRating><Value>16</Value></ParentalRating></NeutralPart>",
         {{"country_parental_rating", qint64(16)}}},
        {"English part fills what the language lacks",
         "<LanguageSpecific><Title>T</Title><LanguageCode>de</LanguageCode></LanguageSpecific>"
         "<AlternativeLanguagePart><Description>D</Description></AlternativeLanguagePart>",
         {{"title", "T"}, {"description", "D"}, {"language", "de"},
          {"en_fields", "description,sort_title,tagline,youtube_trailer_id"}}},
        {"no-IMDb remote id is left out",
         "<RemoteIDs><RemoteID SiteName=\"IMDB\">tt0000000</RemoteID></RemoteIDs>",
         {{"remotes", {}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto reply = parseXml(QByteArray("<Response><Movie>") + c.movie + "</Movie></Response>");
        auto item = MovieItem::movieItemWithServiceId("m1");
        // Has to be replaced by 16 in one case and removed in another; a fill that skipped missing
        // values would leave "old" behind.
        item->setDataValue("old", "country_parental_rating");
        // The last case drops its sole remote id, and a list that ends up empty must remove this
        // key instead of keeping the old entry.
        item->setDataValue(QVariantList{QVariantMap{{"id", "x"}}}, "remotes");
        ASSERT_TRUE(reply.fillMovieItem(*item, true, false, false).ok());
        expectFields(item->data(), c.expected);
    }
}

TEST_F(MovieFillTest, PersonalOnlyKeepsTitleDataAndMissingPosterRemovesCoverKeys)
{
    auto reply = parseXml("<Response><Movie><Global><Id>m1</Id></Global></Movie>"
                          "<Personal><Notes>n</Notes></Personal></Response>");
    auto item = MovieItem::movieItemWithServiceId("m1");
    item->setDataValue("Kept", "title");
    item->setDataValue("old.jpg", "cover_front_thumb");
    item->setDataValue("oldhash", "_posterHash");
    ASSERT_TRUE(reply.fillMovieItem(*item, false, true, false).ok());
    expectFields(item->data(), {{"title", "Kept"}, {"_notes", "n"}, {"cover_front_thumb", "old.jpg"}});

    // The movie node exists but holds no poster, so the cover load succeeds and clears the old
    // cover keys. The load before it had to leave them, as its cover flag was off.
    ASSERT_TRUE(reply.fillMovieItem(*item, false, false, true).ok());
    expectFields(item->data(), {{"cover_front_thumb", {}}, {"_posterHash", {}}, {"title", "Kept"}});

    // No movie element: the title load fails and changes nothing.
    auto empty = parseXml("<Response status=\"success\"/>");
    // Comparing the whole map catches a key written before the failure was noticed, whichever key
    // it is.
    const QVariantMap before = item->data();
    EXPECT_EQ(empty.fillMovieItem(*item, true, false, false).error().code(), XMLNode::ReplySectionMissing);
    EXPECT_EQ(item->data(), before);
}

// Lists inside "Global" used to be dropped: the production countries never reached the catalogue.
TEST_F(MovieFillTest, ListsAreReadFromTheMovieNodeElseFromGlobal)
{
    struct Case {
        const char *name;
        const char *movie;
        QVariant countries;
        QVariant genres;
    };
    const QVariantList uk{QVariantMap{{"name", "United Kingdom"}}};
    const QVariantList drama{QVariantMap{{"name", "Drama"}}};
    // One source is taken whole, without merging: with France in Global and United Kingdom under
    // the movie, the result is United Kingdom alone.
    const Case cases[] = {
        {"under the movie", "<Global><Id>m1</Id></Global><ProductionCountries><Country>United Kingdom</Country></ProductionCountries>",
         uk, {}},
        {"inside Global", "<Global><Id>m1</Id><ProductionCountries><Country>United Kingdom</Country></ProductionCountries>"
                          "<Genres><Genre>Drama</Genre></Genres></Global>",
         uk, drama},
        {"both: the movie node's", "<Global><Id>m1</Id><ProductionCountries><Country>France</Country></ProductionCountries></Global>"
                                   "<ProductionCountries><Country>United Kingdom</Country></ProductionCountries>",
         uk, {}},
        {"neither", "<Global><Id>m1</Id></Global>", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const XMLDocument reply = parseXml(QByteArray("<Response status=\"success\"><Movie>") + c.movie + "</Movie></Response>");
        auto item = MovieItem::movieItemWithServiceId("m1");
        ASSERT_TRUE(reply.fillMovieItem(*item, true, false, false).ok());
        EXPECT_EQ(item->value("production_countries"), c.countries);
        EXPECT_EQ(item->value("genres"), c.genres);
    }
}
