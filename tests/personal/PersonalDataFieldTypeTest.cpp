/*
 * Pins down the fixed facts of the 23 personal data fields: raw values, names, storage keys,
 * titles and record kinds, and how stored numbers turn back into fields. Raw values 0 to 17 are
 * the editable fields and 18 to 22 the display-only ones, and much here rests on that split. The
 * general readers accept both groups, the reader for editor lists drops the second group and logs
 * it, and asking a display-only field for editor facts ends the process.
 */
#include "model/CollectionItem.h"
#include "model/PersonalDataFieldType.h"
#include "platform/foundation/Log.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

using Case = PersonalDataFieldType::Case;

// Goes from number to field and back for all 23 raw values, then tries the neighbours -1 and 23,
// which must give no field. Lists and single fields are stored as these numbers, so renumbering a
// field changes what saved data means.
TEST(PersonalDataFieldTypeTest, RawValuesKeysAndTitles)
{
    struct Row {
        int raw;
        const char *caseName;
        const char *dataKey; // null: none
        const char *title;
        const char *longTitle;
    };
    // Short titles repeat: 8 and 12 are both "Price", 9 and 13 both "Currency", and the long title
    // tells such a pair apart. Fields 18 to 20 have a data key although they are display-only, so
    // a key does not make a field editable.
    const Row table[] = {
        {0, "group", "group_name_internal", "Group", "Group"},
        {1, "collectionNumber", "_collection_num", "Collection Number", "Collection Number"},
        {2, "rating", "_rating", "Rating", "Rating"},
        {3, "location", "_location", "Location", "Location"},
        {4, "notes", "_notes", "Notes", "Notes"},
        {5, "tags", "_tags", "Tags", "Tags"},
        {6, "type", "_type", "Type", "Type"},
        {7, "purchaseDate", "_purchase_date", "Date", "Purchase Date"},
        {8, "purchasePrice", "_purchase_price", "Price", "Purchase Price"},
        {9, "purchaseCurrency", "_purchase_curr", "Currency", "Purchase Currency"},
        {10, "purchasePlace", "_purchase_place", "Place", "Purchase Place"},
        {11, "valuePerDate", "_value_date", "Period", "Date of Estimated Value"},
        {12, "valuePerPrice", "_value_price", "Price", "Estimated Value"},
        {13, "valuePerCurrency", "_value_curr", "Currency", "Estimated Value Currency"},
        {14, "condition", "_condition", "Condition", "Condition"},
        {15, "categories", "categories", "Categories", "Categories"},
        {16, "invisibleToFriends", "_invisible_to_friends", "Inv. to Friends", "Inv. to Friends"},
        {17, "excludeFromOnlineCollection", "_exclude_online_collection", "Excl. Online Col.", "Excl. Online Col."},
        {18, "title", "_title", "Title", "Title"},
        {19, "sortTitle", "_sort_title", "Sort Title", "Sort Title"},
        {20, "lent", "_lent_due", "Lent", "Lent"},
        {21, "purchased", nullptr, "Purchased", "Purchased"},
        {22, "estimatedValue", nullptr, "Est. Value", "Est. Value"},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.caseName);
        const auto type = PersonalDataFieldType::fromRawValue(row.raw);
        // Ends the test at the first raw value without a field, because the lines below
        // dereference the result.
        ASSERT_TRUE(type);
        EXPECT_EQ(type->rawValue(), row.raw);
        EXPECT_EQ(type->caseName(), QLatin1String(row.caseName));
        // Fields 21 and 22 have no key, and dataKey() ends the process for them, so the call is
        // skipped here and covered by the death test.
        if (row.dataKey) {
            EXPECT_EQ(type->dataKey(), QLatin1String(row.dataKey));
        }
        EXPECT_EQ(type->title(), QLatin1String(row.title));
        EXPECT_EQ(type->longTitle(), QLatin1String(row.longTitle));
    }
    EXPECT_FALSE(PersonalDataFieldType::fromRawValue(-1));
    EXPECT_FALSE(PersonalDataFieldType::fromRawValue(23));
    // Two fields with one title stay distinct fields.
    EXPECT_FALSE(PersonalDataFieldType(Case::purchasePrice) == PersonalDataFieldType(Case::valuePerPrice));
}

TEST(PersonalDataFieldTypeTest, RecordKindsOfTheEditableFields)
{
    using Kinds = QList<CollectionItemType>;
    // List equality depends on order, so supportedItemTypes() must return the kinds in exactly
    // this sequence.
    const Kinds all{CollectionItemType::DiscTitle, CollectionItemType::Movie, CollectionItemType::TVSeries};
    const Kinds discAndMovie{CollectionItemType::DiscTitle, CollectionItemType::Movie};
    // Stops at 17 because the calls below are for editable fields; a display-only field such as
    // lent (20) would end the process.
    for (int raw = 0; raw <= 17; ++raw) {
        const PersonalDataFieldType type = *PersonalDataFieldType::fromRawValue(raw);
        SCOPED_TRACE(type.caseName().toStdString());
        EXPECT_TRUE(type.isDefaultValueConfigurable());
        // Field 6 leaves out disc titles, field 3 and fields 7 to 14 leave out series, and the
        // rest keep all three kinds. Raw value 9, for example, falls in the range and expects disc
        // title and movie.
        Kinds expected = all;
        if (type == Case::type)
            expected = {CollectionItemType::Movie, CollectionItemType::TVSeries};
        else if (raw == 3 || (raw >= 7 && raw <= 14))
            expected = discAndMovie;
        EXPECT_EQ(type.supportedItemTypes(), expected);
    }
}

TEST(PersonalDataFieldTypeTest, StoredListsDropWhatNamesNoField)
{
    // Of the six entries 0, 17 and 22 survive: 99 and -1 name no field, and "1" is dropped because
    // it is a text, even though it reads as a number. The display-only 22 stays, unlike in
    // editableFromStored().
    const QVariantList stored{qint64(0), qint64(99), QStringLiteral("1"), qint64(17), qint64(-1), qint64(22)};
    EXPECT_EQ(PersonalDataFieldType::fromRawValues(stored),
              QList<PersonalDataFieldType>({Case::group, Case::excludeFromOnlineCollection, Case::estimatedValue}));
    EXPECT_EQ(PersonalDataFieldType::rawValues({Case::excludeFromOnlineCollection}), QVariantList{QVariant(qint64(17))});
    // One field alone is stored as its raw value; decoding fails outside 0 to 22.
    EXPECT_EQ(PersonalDataFieldType(Case::excludeFromOnlineCollection).encode(), QVariant(qint64(17)));
    EXPECT_EQ(PersonalDataFieldType::decode(QVariant(qint64(17))).value(), Case::excludeFromOnlineCollection);
    EXPECT_FALSE(PersonalDataFieldType::decode(QVariant(qint64(23))).ok());
}

// A stored editor list holding a display-only field (18 to 22) used to stop the program when
// the editor opened or a title was added.
TEST(PersonalDataFieldTypeTest, StoredEditorListsKeepOnlyEditableFieldsAndLogWhatTheyDrop)
{
    struct Row {
        int stored;
        bool kept;
    };
    // Has both sides of each edge: -1 and 0, 17 and 18, 22 and 23. Values 18 to 22 name real
    // fields, yet are dropped like unknown numbers.
    const Row table[] = {{-1, false}, {0, true}, {17, true}, {18, false}, {21, false}, {22, false}, {23, false}};
    for (const Row &row : table) {
        SCOPED_TRACE(row.stored);
        QStringList lines;
        // The sink holds a reference to this round's list, so it has to be removed before the list
        // goes out of scope.
        platform::setLogSink([&lines](const QString &line) { lines.append(line); });
        const QList<PersonalDataFieldType> read =
            PersonalDataFieldType::editableFromStored({row.stored}, QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey"));
        platform::setLogSink({});
        if (row.kept) {
            EXPECT_EQ(read, QList<PersonalDataFieldType>({*PersonalDataFieldType::fromRawValue(row.stored)}));
            EXPECT_TRUE(lines.isEmpty());
        } else {
            EXPECT_TRUE(read.isEmpty());
            // One dropped entry gives exactly one line; the assertion also guards the index access
            // below, which checks that the line names both settings key and value.
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].contains(QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey")));
            EXPECT_TRUE(lines[0].contains(QString::number(row.stored)));
        }
    }
    // A mixed list keeps the editable fields in their stored order.
    EXPECT_EQ(PersonalDataFieldType::editableFromStored({18, 4, -1, 17, 22, 23, 0}, QStringLiteral("key")),
              QList<PersonalDataFieldType>({Case::notes, Case::excludeFromOnlineCollection, Case::group}));
}

TEST(PersonalDataFieldTypeTest, OptionTitles)
{
    EXPECT_EQ(collectionNumberOptionTitle(0), QStringLiteral("Do not assign"));
    EXPECT_EQ(collectionNumberOptionTitle(2), QStringLiteral("Next Number"));
    EXPECT_EQ(dateOptionTitle(1), QStringLiteral("Current Date"));
    // Stored values outside the tables give the empty text, not none.
    EXPECT_TRUE(collectionNumberOptionTitle(3).isEmpty());
    // isEmpty() is true for a null string as well, so this second check is what tells an empty
    // text from none.
    EXPECT_FALSE(collectionNumberOptionTitle(3).isNull());
    EXPECT_TRUE(dateOptionTitle(2).isEmpty());
}

TEST(PersonalDataFieldTypeDeathTest, DisplayOnlyFieldsAreNeverAskedForEditorFacts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The patterns are regular expressions searched for in the error output, hence the escaped
    // parentheses. The message has to name the field, and here the method too.
    EXPECT_DEATH(PersonalDataFieldType(Case::purchased).dataKey(), "dataKey\\(\\): the display-only field purchased");
    EXPECT_DEATH(PersonalDataFieldType(Case::estimatedValue).dataKey(), "display-only field estimatedValue");
    EXPECT_DEATH(PersonalDataFieldType(Case::title).supportedItemTypes(), "supportedItemTypes\\(\\): the display-only field title");
    EXPECT_DEATH(PersonalDataFieldType(Case::lent).isDefaultValueConfigurable(), "display-only field lent");
}

} // namespace
