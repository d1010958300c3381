/*
 * Checks what records answer about themselves and the titles connected to them: properties by
 * name, the owner, connected series, movies and parents, and the rows shown in a movie's details.
 * Owner and connected titles are found on first request and then kept, so several tests ask twice
 * and compare pointers. The owner provider and the transaction wait observer are shared beyond a
 * single record and must be reset after use. One test runs two threads to fix the order in which
 * the catalogue and a disc may be waited for.
 */
#include "support/CatalogueTestFixture.h"
#include "support/TransactionTestAccess.h"

#include "database/VOVovazuduZeridav.h"
#include "model/DetailsRow.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/GeneralDataFieldType.h"
#include "model/MovieItem.h"
#include "model/SerieItem.h"

#include <atomic>
#include <latch>
#include <thread>

using Base = GeneralDataFieldType::Base;

namespace {

// The account model is another subsystem's; records only hold and compare its pointer, so a
// stand-in with its own identity is enough here.
std::shared_ptr<User> standInUser()
{
    // The aliasing constructor shares ownership with the int, so releasing the last pointer frees
    // the int and never runs a User destructor. Two users alive together have different addresses,
    // which is what the comparisons rely on. The pointer must not be dereferenced, since no User
    // exists behind it.
    auto token = std::make_shared<int>(0);
    return std::shared_ptr<User>(token, reinterpret_cast<User *>(token.get()));
}

} // namespace

class RecordMembersTest : public CatalogueTestFixture {
protected:
    // The provider is static and may hold references to a test's local variables, so it is taken
    // away before the next test can call it.
    void TearDown() override
    {
        CollectionItem::setLoggedInUserProvider(nullptr);
        CatalogueTestFixture::TearDown();
    }
};

TEST_F(RecordMembersTest, PropertiesAreReadByNameThroughAFixedRegistry)
{
    auto disc = DiscItem::discTitleWithServiceId("D1");
    // Values that compete with each other: the personal "_title" wins over "title", but a personal
    // rating of 0 counts as none and lets "rating" answer 7.5. The "data." prefix skips such
    // choices and reads the stored column, hence "Heat" and not "My Heat".
    disc->setData({{"id_on_server", "D1"}, {"title", "Heat"}, {"_title", "My Heat"}, {"barcode", "0024543"},
                   {"production_year", qint64(1995)}, {"_rating", 0.0}, {"rating", 7.5},
                   {"_collection_num", qint64(12)}, {"disc_item_type_name", "Blu-ray"}});
    auto movie = MovieItem::movieItemWithServiceId("M1");
    movie->setData({{"id_on_server", "M1"}, {"tagline", "A Los Angeles crime saga"}, {"_type", "Netflix"}});

    const struct {
        CollectionItemPtr record;
        const char *name;
        QVariant expected;
    } cases[] = {
        {disc, "conclusiveTitle", "My Heat"},
        {disc, "productionYear", qint64(1995)},
        {disc, "conclusiveRating", 7.5},
        {disc, "collectionNumberString", "#12"},
        {disc, "discType", qint64(3)},
        {disc, "barcode", "0024543"},
        {disc, "itemType", qint64(1)},
        {disc, "data.title", "Heat"},
        {movie, "tagline", "A Los Angeles crime saga"},
        {movie, "type", "Netflix"},
        {movie, "mediaType", "Movie"},
        {movie, "isLentOut", false},
        // A name the kind does not answer, or no property at all: empty, never a crash.
        {movie, "barcode", QVariant()},
        {disc, "tagline", QVariant()},
        {disc, "noSuchProperty", QVariant()},
        {disc, "", QVariant()},
        {disc, "data.noSuchKey", QVariant()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.record->valueForKey(QString::fromLatin1(c.name)), c.expected);
    }
}

TEST_F(RecordMembersTest, OwnerIsTheSignedInUserUntilOneIsSet)
{
    auto signedIn = standInUser();
    // Counts the provider's calls, because equal pointers alone would not show whether the second
    // read asked again.
    int asked = 0;
    CollectionItem::setLoggedInUserProvider([&] {
        ++asked;
        return signedIn;
    });
    auto disc = DiscItem::discTitleWithServiceId("D1");
    EXPECT_EQ(disc->user(), signedIn);
    EXPECT_EQ(disc->user(), signedIn);
    EXPECT_EQ(asked, 1) << "the owner taken on first read is kept";

    // A friend's record keeps the friend; its copy finds the signed-in user anew.
    auto friendUser = standInUser();
    disc->setUser(friendUser);
    EXPECT_EQ(disc->user(), friendUser);
    EXPECT_EQ(disc->copy()->user(), signedIn);

    // Without a provider a new record has no owner, and user() returns null.
    CollectionItem::setLoggedInUserProvider(nullptr);
    EXPECT_EQ(DiscItem::discTitleWithServiceId("D2")->user(), nullptr);
}

TEST_F(RecordMembersTest, ConnectedTitlesTakeTheOwnerAndTheSettingsCountryAndLanguage)
{
    // Set before the connected titles are requested, because these are expected to take over the
    // country and language.
    UserDefaultsManager::sharedManager().setSettingsCountry({{"name", "Germany"}, {"id", qint64(4)}});
    UserDefaultsManager::sharedManager().setSettingsLanguage({{"code", "de"}, {"name", "German"}});
    auto owner = standInUser();
    auto disc = DiscItem::discTitleWithServiceId("D1");
    disc->setUser(owner);
    disc->setData({{"id_on_server", "D1"}, {"serie_item_id_on_server", "S1"}, {"movie_item_id_on_server", "M1"}});

    // Neither S1 nor M1 has been saved in this test, so both connected titles report themselves as
    // cloud titles.
    for (const CollectionItemPtr &connected : {CollectionItemPtr(disc->connectedTvSerie()), CollectionItemPtr(disc->connectedMovieItem())}) {
        ASSERT_TRUE(connected);
        SCOPED_TRACE(connected->className().toStdString());
        EXPECT_EQ(connected->user(), owner);
        EXPECT_TRUE(connected->isCloud());
        EXPECT_EQ(connected->settingsLanguageCode(), QString("de"));
        EXPECT_EQ(connected->settingsCountryName(), QString("Germany"));
        EXPECT_EQ(connected->frontCoverSize(), -1);
    }
    EXPECT_EQ(disc->connectedTvSerie()->creationDiscTitle(), disc);

    // The connected record is kept while its id stays, made anew for another id, and gone with it.
    const auto serie = disc->connectedTvSerie();
    EXPECT_EQ(disc->connectedTvSerie(), serie);
    // The kept series belongs to S1, so changing the column to S2 must produce another record and
    // not hand out the old one.
    disc->setDataValue(QStringLiteral("S2"), QStringLiteral("serie_item_id_on_server"));
    ASSERT_TRUE(disc->connectedTvSerie());
    EXPECT_NE(disc->connectedTvSerie(), serie);
    EXPECT_EQ(disc->connectedTvSerie()->serviceId(), QString("S2"));
    disc->setDataValue({}, QStringLiteral("serie_item_id_on_server"));
    EXPECT_EQ(disc->connectedTvSerie(), nullptr);
    // The movie hangs on its own id column and is unaffected by the changes to the series.
    EXPECT_EQ(disc->connectedMovieItem()->serviceId(), QString("M1"));
    const auto plain = DiscItem::discTitleWithServiceId("D3");
    EXPECT_EQ(plain->connectedTvSerie(), nullptr);
    EXPECT_EQ(plain->connectedMovieItem(), nullptr);
    EXPECT_EQ(plain->parentTitle(), nullptr);
}

// Making a connected title asks the catalogue whether it is stored. It used to ask while holding
// the disc's lock: the thread that held the catalogue and then asked the same disc for another
// connected title waited for that lock for ever, and the lock's holder for the catalogue.
TEST_F(RecordMembersTest, AConnectedTitleWaitsForTheCatalogueWithoutHoldingTheDisc)
{
    auto disc = DiscItem::discTitleWithServiceId("D1");
    disc->setData({{"id_on_server", "D1"}, {"serie_item_id_on_server", "S1"}, {"movie_item_id_on_server", "M1"},
                   {"parent_id_on_server", "B1"}});
    // Opened once the reader is waiting for the catalogue. Without it the main thread might ask
    // the disc before the reader had started, and the test would pass without the two ever
    // meeting.
    std::latch readerWaits(1);
    std::atomic<bool> signalled = false;
    VOVovazuduZeridav::setTransactionWaitObserver([&] {
        // The observer may run more than once, but the latch has a count of one and must not be
        // counted below zero; the exchange lets only the first call through.
        if (!signalled.exchange(true))
            readerWaits.count_down();
    });
    // This thread now holds the catalogue, so the reader started below has to wait for it while
    // making the series.
    ASSERT_TRUE(TransactionTestAccess::begin(db()).ok());
    std::shared_ptr<SerieItem> serie;
    std::thread reader([&] { serie = disc->connectedTvSerie(); });
    readerWaits.wait();
    // The catalogue's holder asks the same disc while the reader waits for the catalogue.
    const auto movie = disc->connectedMovieItem();
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->serviceId(), QString("M1"));
    ASSERT_TRUE(disc->parentTitle());
    EXPECT_EQ(disc->parentTitle()->serviceId(), QString("B1"));
    EXPECT_TRUE(TransactionTestAccess::commit(db()).ok());
    // Joining makes the reader's write to serie visible here. It comes after the commit, which the
    // reader needs to finish, and before the observer is removed, since that refers to the local
    // latch and flag.
    reader.join();
    VOVovazuduZeridav::setTransactionWaitObserver({});
    ASSERT_TRUE(serie);
    EXPECT_EQ(disc->connectedTvSerie(), serie) << "the one the reader made is the one kept";
}

TEST_F(RecordMembersTest, MovieContributionTables)
{
    auto movie = MovieItem::movieItemWithServiceId("M1");
    // The first two lookups separate an empty answer from none: sort_title is listed with an empty
    // data type, while rating has no data type at all.
    EXPECT_EQ(movie->getDataTypeForKey("title"), QString("Titles"));
    EXPECT_EQ(movie->getDataTypeForKey("sort_title"), QString(""));
    EXPECT_FALSE(movie->getDataTypeForKey("rating").has_value());
    EXPECT_EQ(movie->getValueKeyForKey("spoken_languages"), QString("name"));
    EXPECT_FALSE(movie->getValueKeyForKey("title").has_value());
    EXPECT_EQ(movie->getValueTypeForKey("rating"), 3);
    EXPECT_EQ(movie->getValueTypeForKey("country_release_date"), 1);
    EXPECT_EQ(movie->getValueTypeForKey("title"), 0);
}

TEST_F(RecordMembersTest, MovieDetailsRows)
{
    auto movie = MovieItem::movieItemWithServiceId("M1");
    // Only the first entry gives a row. The second is a map without a name and the third is no
    // map, and both are passed over without an error.
    movie->setData({{"production_countries", QVariantList{QVariantMap{{"name", "France"}}, QVariantMap{{"code", "xx"}},
                                                          QString("not an entry")}},
                    {"spoken_languages", QString("not a list")},
                    {"production_companies", QVariantList{QVariantMap{{"name", "Warner Bros."}}}},
                    {"country_website", "https://heat.example"}});

    const auto countries = GeneralDataFieldType::productionCountriesDetailsRow(*movie);
    ASSERT_EQ(countries.size(), 1);
    EXPECT_EQ(countries[0].fieldType(), GeneralDataFieldType(Base::productionCountry));
    EXPECT_EQ(countries[0].text(), QString("France"));
    EXPECT_EQ(countries[0].iconName(), QString("france"));
    EXPECT_EQ(countries[0].title(), QString("Production Countries"));
    EXPECT_TRUE(GeneralDataFieldType::spokenLanguagesDetailsRow(*movie).isEmpty());

    // The title follows the number of companies: one gives the singular, none gives the plural and
    // a row without text.
    auto companies = GeneralDataFieldType::productionCompaniesDetailsRow(*movie);
    EXPECT_EQ(companies.text(), QString("Warner Bros."));
    EXPECT_EQ(companies.title(), QString("Prod. Company"));
    companies = GeneralDataFieldType::productionCompaniesDetailsRow(*MovieItem::movieItemWithServiceId("M2"));
    EXPECT_FALSE(companies.text());
    EXPECT_EQ(companies.title(), QString("Prod. Companies"));

    const auto website = GeneralDataFieldType::countryWebsiteDetailsRow(*movie);
    EXPECT_EQ(website.text(), QString("https://heat.example"));
    EXPECT_EQ(website.data(), QVariant("https://heat.example"));
}

TEST_F(RecordMembersTest, CountryParentalRatingShowsTheDescriptionOnlyFromTheSameData)
{
    // A rating gives text only as a number from 0 up, so -1 and the text "3" give none. The
    // description is added when rating and description are both listed in neutral_fields or both
    // missing from it; with only the rating listed they come from different data, and "FSK 12"
    // stands alone.
    const struct {
        QVariantMap data;
        const char *text; // null: no text
    } cases[] = {
        {{{"country_parental_rating", qint64(-1)}}, nullptr},
        {{{"country_parental_rating", "3"}}, nullptr},
        {{}, nullptr},
        {{{"country_parental_rating", qint64(0)}}, "Unrated"},
        {{{"country_parental_rating", qint64(3)}, {"country_country_name", "Germany"},
          {"country_parental_description", "Violence"}},
         "FSK 12 (Violence)"},
        {{{"country_parental_rating", qint64(3)}, {"country_country_name", "Germany"},
          {"country_parental_description", "Violence"},
          {"neutral_fields", "country_parental_rating,country_parental_description"}},
         "FSK 12 (Violence)"},
        {{{"country_parental_rating", qint64(3)}, {"country_country_name", "Germany"},
          {"country_parental_description", "Violence"}, {"neutral_fields", "country_parental_rating"}},
         "FSK 12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "no text");
        auto movie = MovieItem::movieItemWithServiceId("M1");
        movie->setData(c.data);
        const auto row = GeneralDataFieldType::countryParentalRatingDetailsRow(*movie);
        // The row names its field even when it has no text.
        EXPECT_EQ(row.fieldType(), GeneralDataFieldType(Base::countryParentalRating));
        if (c.text)
            EXPECT_EQ(row.text(), QString(c.text));
        else
            EXPECT_FALSE(row.text()) << row.text().value_or(QString()).toStdString();
    }
}
