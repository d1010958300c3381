/*
 * Checks how a field type travels between its outward forms: the dictionary form of rawValue and
 * fromRawValue, the keyed form of encode and decode, and the title and data key that go with it.
 * The dictionary reader gives an empty result for an entry it can't restore, while the keyed
 * reader hands back an error with a code. A remote field carries a name next to its base, so its
 * dictionary form needs a second entry.
 */
#include "model/GeneralDataFieldType.h"

#include <gtest/gtest.h>

using Base = GeneralDataFieldType::Base;

TEST(GeneralDataFieldTypeTest, RoundTripsThroughItsDictionaryForm)
{
    // Walks the enumerators by number, so they must run from 0 without gaps and remote must stay
    // last; one added after it would go untested.
    for (int i = 0; i <= static_cast<int>(Base::remote); ++i) {
        const auto base = static_cast<Base>(i);
        const auto type = GeneralDataFieldType::fromBase(base, QStringLiteral("ext_field"));
        ASSERT_TRUE(type);
        SCOPED_TRACE(type->debugDescription().toStdString());
        EXPECT_EQ(GeneralDataFieldType::fromRawValue(type->rawValue()), type);
    }
    // The stored key is plural though the enumerator is singular, so it can't be derived from the
    // enumerator's spelling.
    EXPECT_EQ(GeneralDataFieldType(Base::connectedMovieItem).rawValue(),
              (QVariantMap{{"typeKey", "connectedMovieItems"}}));
    EXPECT_EQ(GeneralDataFieldType::remote("n").rawValue(),
              (QVariantMap{{"typeKey", "remote"}, {"associatedValueKey", "n"}}));
}

TEST(GeneralDataFieldTypeTest, UnknownEntriesAreSkippedNotFatal)
{
    EXPECT_FALSE(GeneralDataFieldType::fromRawValue({{"typeKey", "remote"}}));
    EXPECT_FALSE(GeneralDataFieldType::fromRawValue({{"typeKey", "noSuchField"}}));
    EXPECT_FALSE(GeneralDataFieldType::fromRawValue({}));
    EXPECT_FALSE(GeneralDataFieldType::fromRawValue({{"typeKey", qint64(3)}}));
    // Three entries go in and two come out: the bogus one in the middle is dropped and the rest
    // keep their order.
    const QList<GeneralDataFieldType> restored = GeneralDataFieldType::fromRawValues(
        {QVariantMap{{"typeKey", "title"}}, QVariantMap{{"typeKey", "bogus"}}, QVariantMap{{"typeKey", "genres"}}});
    EXPECT_EQ(restored, (QList<GeneralDataFieldType>{Base::title, Base::genres}));
    EXPECT_NE(GeneralDataFieldType::remote("a"), GeneralDataFieldType::remote("b"));
}

TEST(GeneralDataFieldTypeTest, TitlesAndDataKeys)
{
    // Titles don't identify a field: countryReleaseDate and releaseDate are both "Release Date"
    // and differ only in their data keys.
    const struct {
        Base base;
        const char *title;
        const char *dataKey;
    } cases[] = {
        {Base::countryWebsite, "Web Site", "country_website"},
        {Base::countryReleaseDate, "Release Date", "country_release_date"},
        {Base::releaseDate, "Release Date", "release_date"},
        {Base::settingsCountryName, "Country", "country_country_name"},
        {Base::settingsLanguage, "Language", "language"},
        {Base::connectedMovieItem, "Con. Movies", ""},
        {Base::connectedChildMovieItems, "Con. Movies", ""},
        {Base::mastered4K, "Standard", "mastered_in_4K"},
        {Base::person, "", ""},
        {Base::completeness, "Completeness", ""},
        {Base::subtitle, "Subtitles", "subtitles"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title);
        const GeneralDataFieldType type(c.base);
        EXPECT_EQ(type.title(), QString(c.title));
        EXPECT_EQ(type.dataKey(), QString(c.dataKey));
    }
    EXPECT_EQ(GeneralDataFieldType::remote("x").title(), QString());
}

TEST(GeneralDataFieldTypeTest, KeyedFormDecodesOrReportsTheCodersError)
{
    for (const auto &type : {GeneralDataFieldType(Base::connectedMovieItem), GeneralDataFieldType::remote("Trivia")}) {
        const auto decoded = GeneralDataFieldType::decode(type.encode());
        ASSERT_TRUE(decoded.ok());
        EXPECT_EQ(decoded.value(), type);
    }
    const struct {
        QVariantMap container;
        qint64 code; // 1 data corrupted, 2 key not found
    } failures[] = {
        {{{"typeKey", "noSuchField"}}, 1},
        {{{"typeKey", "remote"}}, 2},
        {{}, 2},
    };
    // An unknown name is corrupted data, code 1; a missing typeKey, or a remote entry without its
    // name, is a missing key, code 2.
    for (const auto &f : failures) {
        const auto decoded = GeneralDataFieldType::decode(f.container);
        ASSERT_FALSE(decoded.ok());
        EXPECT_EQ(decoded.error().code(), f.code);
    }
}
