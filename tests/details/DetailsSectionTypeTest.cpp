/*
 * These tests pin down which sections each kind of item has by default, which fields each section
 * starts with, and how a section type is turned into a number and back. The kinds run from raw
 * value 0 to 5, where both ends give empty lists. Unknown numbers are reported as a missing value
 * or an error, but asking a section for fields of the wrong family stops the process. Sizes are
 * checked where lists are long, so adding a default field means changing the count here too.
 */
#include "details/DetailsSectionType.h"
#include "model/CollectionItem.h"

#include <gtest/gtest.h>

namespace {

using Section = DetailsSectionType::Case;
using Field = GeneralDataFieldType::Base;
using Personal = PersonalDataFieldType::Case;

// Turns a plain number into an item kind, which lets the loops run through all values from 0 to 5,
// including the two ends without default sections.
CollectionItemType kind(int raw)
{
    return static_cast<CollectionItemType>(raw);
}

TEST(DetailsSectionTypeTest, DefaultSectionsPerKind)
{
    // Indexed by the raw kind. The zeros at both ends expect an empty list, not a failure.
    const int counts[] = {0, 11, 10, 9, 12, 0};
    for (int raw = 0; raw <= 5; ++raw) {
        SCOPED_TRACE(raw);
        const QList<DetailsSectionType> sections = DetailsSectionType::defaultSectionsTypes(kind(raw));
        ASSERT_EQ(sections.size(), counts[raw]);
        // first(), at() and last() need elements, so the empty lists of kinds 0 and 5 must not get
        // past this point.
        if (sections.isEmpty())
            continue;
        EXPECT_EQ(sections.first(), Section::topView);
        EXPECT_EQ(sections.at(1), Section::completeness);
        EXPECT_EQ(sections.last(), Section::footerView);
    }
    // A disc title has no country and language settings, so the sections that go with them are
    // absent.
    const auto disc = DetailsSectionType::defaultSectionsTypes(CollectionItemType::DiscTitle);
    for (Section absent : {Section::settings, Section::detailsCountry, Section::productionCountries, Section::spokenLanguages})
        EXPECT_FALSE(disc.contains(DetailsSectionType(absent)));
    EXPECT_FALSE(DetailsSectionType::defaultSectionsTypes(CollectionItemType::Episode)
                     .contains(DetailsSectionType(Section::connectedItems)));
}

// Lists are compared with their order, since that is the order in which the fields are listed.
TEST(DetailsSectionTypeTest, DefaultFields)
{
    const DetailsSectionType extras(Section::extraFeatures);
    EXPECT_EQ(extras.defaultGeneralFieldTypes(CollectionItemType::DiscTitle), QList<GeneralDataFieldType>({Field::extraFeatures}));
    EXPECT_TRUE(extras.defaultGeneralFieldTypes(CollectionItemType::Movie).isEmpty());
    // The settings section isn't among a disc's defaults, and asking it for a disc's fields gives
    // an empty list instead of stopping.
    EXPECT_TRUE(DetailsSectionType(Section::settings).defaultGeneralFieldTypes(CollectionItemType::DiscTitle).isEmpty());
    EXPECT_EQ(DetailsSectionType(Section::settings).defaultGeneralFieldTypes(CollectionItemType::Episode),
              QList<GeneralDataFieldType>({Field::settingsCountryName, Field::settingsLanguage}));
    EXPECT_EQ(DetailsSectionType(Section::details).defaultGeneralFieldTypes(CollectionItemType::DiscTitle).size(), 22);
    EXPECT_EQ(DetailsSectionType(Section::details).defaultGeneralFieldTypes(CollectionItemType::Movie).last(),
              GeneralDataFieldType(Field::director));
    EXPECT_EQ(DetailsSectionType(Section::detailsCountry).defaultGeneralFieldTypes(CollectionItemType::TVSeries).size(), 7);
    // These two sections have no default general fields for any of the six kinds.
    for (int raw = 0; raw <= 5; ++raw) {
        EXPECT_TRUE(DetailsSectionType(Section::persons).defaultGeneralFieldTypes(kind(raw)).isEmpty());
        EXPECT_TRUE(DetailsSectionType(Section::topView).defaultGeneralFieldTypes(kind(raw)).isEmpty());
    }
    // An unknown kind on a general section gives an empty list. Only a section of the wrong family
    // is fatal, as the death test shows.
    EXPECT_TRUE(DetailsSectionType(Section::description).defaultGeneralFieldTypes(kind(5)).isEmpty());

    // The personal section differs by kind: an episode has just its rating, and the other kinds
    // tested have from 11 to 16 fields.
    const DetailsSectionType personal(Section::personalData);
    EXPECT_EQ(personal.defaultPersonalFieldTypes(CollectionItemType::Episode), QList<PersonalDataFieldType>({Personal::rating}));
    EXPECT_EQ(personal.defaultPersonalFieldTypes(CollectionItemType::DiscTitle).size(), 15);
    EXPECT_EQ(personal.defaultPersonalFieldTypes(CollectionItemType::TVSeries).size(), 11);
    EXPECT_EQ(personal.defaultPersonalFieldTypes(CollectionItemType::Movie).size(), 16);
    EXPECT_TRUE(personal.defaultPersonalFieldTypes(kind(0)).isEmpty());
}

// 14 is a valid raw value and 15 is not. fromRawValue() answers a bad number with no value, while
// decode() gives an error with a domain.
TEST(DetailsSectionTypeTest, RawValuesAndTitles)
{
    EXPECT_FALSE(DetailsSectionType::fromRawValue(15));
    EXPECT_FALSE(DetailsSectionType::fromRawValue(-1));
    EXPECT_EQ(DetailsSectionType::fromRawValue(13), DetailsSectionType(Section::personalData));
    EXPECT_EQ(DetailsSectionType::decode(QVariant(qint64(13))).value(), DetailsSectionType(Section::personalData));
    EXPECT_EQ(DetailsSectionType::decode(QVariant(qint64(15))).error().domain(), QStringLiteral("Decoding"));
    // decode() wants a number; a string is refused even if its text is one.
    EXPECT_FALSE(DetailsSectionType::decode(QStringLiteral("3")).ok());
    EXPECT_EQ(DetailsSectionType(Section::completeness).encode(), QVariant(qint64(14)));
    EXPECT_EQ(DetailsSectionType(Section::persons).title(), QStringLiteral("Cast"));
    EXPECT_EQ(DetailsSectionType(Section::settings).title(), QStringLiteral("Country And Language"));
    EXPECT_EQ(DetailsSectionType(Section::detailsCountry).title(), QStringLiteral("Details (Country)"));
    EXPECT_EQ(DetailsSectionType(Section::completeness).title(), QStringLiteral("Completeness"));
}

TEST(DetailsSectionTypeDeathTest, SectionsOfTheOtherKindHaveNoDefaultFields)
{
    // In this style each death test runs in a newly started copy of the test program, which avoids
    // forking while other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The section is checked before the item type, so kind 0 stops as well.
    EXPECT_DEATH(DetailsSectionType(Section::personalData).defaultGeneralFieldTypes(kind(0)),
                 "Section type personalData is not general");
    // The same check in the other direction. The message names the section, so the expected text
    // also shows which one was refused.
    EXPECT_DEATH(DetailsSectionType(Section::details).defaultPersonalFieldTypes(CollectionItemType::Movie),
                 "Section type details is not personal");
}

} // namespace
