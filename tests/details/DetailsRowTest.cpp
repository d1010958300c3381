/*
 * A details row is built for a general or a personal field, filled through its setters, and asked
 * what it would show. The rules under test are the fallbacks between title, text, placeholder and
 * data, and the difference between a missing value and an empty one. Cells and sections use the
 * row through the DetailsSectionRow base, so the tests also check that both views give the same
 * values and that a row reports only its own kind of field.
 */
#include "model/DetailsRow.h"
#include "model/GeneralDataFieldType.h"
#include "model/PersonalDataFieldType.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using GeneralRow = DetailsRow<GeneralDataFieldType>;
using PersonalRow = DetailsRow<PersonalDataFieldType>;
using Field = GeneralDataFieldType::Base;

// The title comes from the field type alone and does not count as content, so the new row is still
// empty.
TEST(DetailsRowTest, ANewRowHasOnlyItsFieldsTitle)
{
    const GeneralRow row(Field::genres);
    EXPECT_EQ(row.title(), GeneralDataFieldType(Field::genres).title());
    EXPECT_FALSE(row.text());
    EXPECT_FALSE(row.placeholder());
    EXPECT_FALSE(row.iconName());
    EXPECT_FALSE(row.data().isValid());
    EXPECT_FALSE(row.isFieldNeutral());
    EXPECT_TRUE(row.isEmpty());
    EXPECT_EQ(PersonalRow(PersonalDataFieldType::Case::notes).title(), QStringLiteral("Notes"));
    // The person field has no title of its own, so a person's row needs its text to be named by.
    EXPECT_TRUE(GeneralRow(Field::person).title().isEmpty());
}

TEST(DetailsRowTest, EmptinessConclusiveTitleAndShownText)
{
    // Title, text and placeholder are optionals because nullopt and an empty string lead to
    // different results in the table.
    struct Case {
        const char *name;
        std::optional<QString> title, text, placeholder;
        QVariant data;
        bool isEmpty;
        const char *conclusiveTitle;
        const char *shownText;
    };
    // A row is empty when text and placeholder are missing or blank and data is invalid. An empty
    // text beside "(no data)" is therefore not empty, yet it shows nothing, because the
    // placeholder is used only when there is no text at all.
    const Case table[] = {
        {"only data", QStringLiteral("IMDB"), std::nullopt, std::nullopt, QStringLiteral("tt1"), false, "IMDB", ""},
        {"an empty list is data", QStringLiteral("Discs"), std::nullopt, std::nullopt, QVariantList(), false, "Discs", ""},
        {"empty text and placeholder", QStringLiteral("T"), QString(""), QString(""), QVariant(), true, "T", ""},
        {"an actor without role", QString(), QStringLiteral("Al Pacino"), std::nullopt, QVariant(), false, "Al Pacino",
         "Al Pacino"},
        {"neither title nor text", QString(), std::nullopt, std::nullopt, QVariant(), true, "", ""},
        // The text wins as soon as it exists, even empty.
        {"empty text beside a placeholder", QStringLiteral("T"), QString(""), QStringLiteral("(no data)"), QVariant(),
         false, "T", ""},
        {"no text, a placeholder", QStringLiteral("T"), std::nullopt, QStringLiteral("(no data)"), QVariant(), false,
         "T", "(no data)"},
    };
    for (const Case &c : table) {
        SCOPED_TRACE(c.name);
        GeneralRow row(Field::status);
        // The title is dereferenced without a test, so each case must supply one, if only an empty
        // QString.
        row.setTitle(*c.title);
        row.setText(c.text);
        row.setPlaceholder(c.placeholder);
        row.setData(c.data);
        EXPECT_EQ(row.isEmpty(), c.isEmpty);
        EXPECT_EQ(row.conclusiveTitle(), QLatin1String(c.conclusiveTitle));
        EXPECT_EQ(row.shownText(), QLatin1String(c.shownText));
        // Having a placeholder, or even showing it, doesn't make it active.
        EXPECT_FALSE(row.isPlaceholderActive());
    }
}

// The row is shared and not copied: a change made through one pointer is seen through the other.
TEST(DetailsRowTest, CellsAndSectionsReadTheSameSharedRow)
{
    auto general = std::make_shared<GeneralRow>(Field::director, QStringLiteral("Michael Mann"));
    const std::shared_ptr<DetailsSectionRow> held = general;
    // The text is changed after the base pointer was taken, which is what tells sharing from
    // copying here.
    general->setText(QStringLiteral("Ridley Scott"));
    EXPECT_EQ(held->displayTitle(), QStringLiteral("Ridley Scott"));
    EXPECT_EQ(held->detailTitle(), QStringLiteral("Director"));
    ASSERT_TRUE(held->generalDataFieldType());
    EXPECT_EQ(*held->generalDataFieldType(), GeneralDataFieldType(Field::director));
    EXPECT_FALSE(held->personalDataFieldType());

    // The other kind's getter gives no value, so a caller can find out the kind of a row by asking
    // both.
    const std::shared_ptr<DetailsSectionRow> personal = std::make_shared<PersonalRow>(PersonalDataFieldType::Case::rating);
    EXPECT_FALSE(personal->generalDataFieldType());
    ASSERT_TRUE(personal->personalDataFieldType());
    EXPECT_EQ(*personal->personalDataFieldType(), PersonalDataFieldType::Case::rating);
}

// Remote field types are told apart by the name they carry, even though all of them come from the
// same factory.
TEST(DetailsRowTest, RemoteRowsMatchByName)
{
    const GeneralRow imdb(GeneralDataFieldType::remote(QStringLiteral("imdb")));
    const GeneralRow otherImdb(GeneralDataFieldType::remote(QStringLiteral("imdb")));
    const GeneralRow tmdb(GeneralDataFieldType::remote(QStringLiteral("tmdb")));
    EXPECT_TRUE(imdb.fieldType() == otherImdb.fieldType());
    EXPECT_FALSE(imdb.fieldType() == tmdb.fieldType());
    // Raw values have to agree as well, so that code comparing or storing those comes to the same
    // answer.
    EXPECT_EQ(imdb.fieldType().rawValue(), otherImdb.fieldType().rawValue());
}

} // namespace
