/*
 * Checks how a personal field's value becomes a model with a value, a shown text and an optional
 * third text, and when the values of several records count as various. makeFieldModel() is
 * overloaded on the optional's type, and the field decides whether that type fits; if not, no
 * model results. hasVariousValues() then compares such models, one slot per record, an empty slot
 * standing for a record without a model.
 */
#include "model/PersonalFieldValues.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Case = PersonalDataFieldType::Case;
using TextModel = PersonalDataFieldModel<QString>;
using NumberModel = PersonalDataFieldModel<QVariant>;
using ListModel = PersonalDataFieldModel<QStringList>;

class PersonalFieldValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A default-constructed QLocale is a copy of the current default, so this must be read
        // before the next line replaces it.
        m_previousLocale = QLocale();
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    }
    void TearDown() override { QLocale::setDefault(m_previousLocale); }

private:
    QLocale m_previousLocale;
};

// Returns the shown text, or nothing if the field takes no such value. Wrapping the value in
// std::optional<QVariant> picks the number overload; a bare bool or text in the table would
// otherwise aim at another one.
std::optional<QString> shownNumber(Case field, const QVariant &value)
{
    const auto model = makeFieldModel(field, std::optional<QVariant>(value));
    return model ? std::optional(model->displayTitle) : std::nullopt;
}

TEST_F(PersonalFieldValuesTest, NumbersAreShownByTheirFieldsRule)
{
    struct Row {
        Case field;
        QVariant value;
        const char *shown; // null: no model
    };
    // Prices keep at most two decimals and lose trailing zeros: 2.999 rounds to 3.00 and shows
    // "3". 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit,
    // 0.12 and 0.38. Ratings have one decimal in single precision: 0.15 as a float lies just above
    // the tie and gives 0.2, where the double lies just below. 1e20 exceeds a 64-bit integer, so
    // collection numbers can't be formatted by way of one.
    const Row table[] = {
        {Case::purchasePrice, 1234.5, "1234.5"}, // no grouping
        {Case::purchasePrice, 0.125, "0.12"},    // halves to even
        {Case::purchasePrice, 0.375, "0.38"},
        {Case::valuePerPrice, 2.999, "3"},
        {Case::purchasePrice, qint64(12), "12"},
        {Case::purchasePrice, qint64(1000), "1000"},
        {Case::collectionNumber, qint64(12), "12"},
        {Case::collectionNumber, 12.5, "12.5"},
        {Case::collectionNumber, 0.1, "0.1"}, // shortest text that reads back
        {Case::collectionNumber, 1e20, "100000000000000000000"},
        {Case::rating, qint64(4), "4.0"},
        {Case::rating, 3.5, "3.5"},
        {Case::rating, 0.15, "0.2"}, // the single-precision value rounds up
        {Case::rating, true, "1.0"},
        {Case::collectionNumber, false, "0"},
        {Case::purchasePrice, true, "1"},
        {Case::invisibleToFriends, qint64(1), "Enabled"},
        {Case::excludeFromOnlineCollection, 0.0, "Disabled"},
        {Case::invisibleToFriends, qint64(2), nullptr}, // a flag takes only 1 or 0
        {Case::notes, qint64(5), nullptr},
        {Case::purchaseDate, qint64(5), nullptr},
        {Case::estimatedValue, qint64(5), nullptr}, // display-only fields give no model, never a stop
        {Case::rating, QStringLiteral("4"), nullptr},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(PersonalDataFieldType(row.field).caseName().toStdString() + " " + row.value.toString().toStdString());
        const auto shown = shownNumber(row.field, row.value);
        if (row.shown) {
            // Guards the dereference below; a row that wrongly gives no model ends the test here.
            ASSERT_TRUE(shown);
            EXPECT_EQ(*shown, QLatin1String(row.shown));
        } else {
            EXPECT_FALSE(shown);
        }
    }
    // The model keeps the value as passed.
    EXPECT_EQ(makeFieldModel(Case::rating, std::optional<QVariant>(true))->value.typeId(), QMetaType::Bool);
}

TEST_F(PersonalFieldValuesTest, PricesFollowTheLocale)
{
    // Set inside the test, so the text has to follow the default locale at the time of the call.
    // TearDown() restores the earlier one. The German text takes the comma but still no grouping,
    // so 1234.5 is not "1.234,5".
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(shownNumber(Case::purchasePrice, 12.5), QStringLiteral("12,5"));
    EXPECT_EQ(shownNumber(Case::purchasePrice, 1234.5), QStringLiteral("1234,5"));
    // Ratings and collection numbers always use a point.
    EXPECT_EQ(shownNumber(Case::rating, 4.5), QStringLiteral("4.5"));
    EXPECT_EQ(shownNumber(Case::collectionNumber, 12.5), QStringLiteral("12.5"));
}

TEST_F(PersonalFieldValuesTest, TextsListsAndFlags)
{
    // A group carries two texts: the stored name becomes the value and the second one the shown
    // text, while the third part is expected as the lower-case name. Without the second text there
    // is no model, as the next check shows.
    const auto group = makeFieldModel(Case::group, std::optional<QString>(QStringLiteral("Owned")),
                                      std::optional<QString>(QStringLiteral("My Shelf")));
    ASSERT_TRUE(group);
    EXPECT_EQ(*group, (TextModel{QStringLiteral("Owned"), QStringLiteral("My Shelf"), QStringLiteral("owned")}));
    EXPECT_FALSE(makeFieldModel(Case::group, std::optional<QString>(QStringLiteral("Owned"))));
    EXPECT_EQ(makeFieldModel(Case::notes, std::optional<QString>(QStringLiteral("signed")))->displayTitle,
              QStringLiteral("signed"));
    // An empty text is a value.
    EXPECT_TRUE(makeFieldModel(Case::location, std::optional<QString>(QString()))->displayTitle.isEmpty());
    // An empty optional gives no model, in contrast to the empty text above. The two checks below
    // fail for another reason: a number field takes no text, and title is display-only.
    EXPECT_FALSE(makeFieldModel(Case::notes, std::optional<QString>()));
    EXPECT_FALSE(makeFieldModel(Case::collectionNumber, std::optional<QString>(QStringLiteral("12"))));
    EXPECT_FALSE(makeFieldModel(Case::title, std::optional<QString>(QStringLiteral("Mine"))));

    const QStringList categories{QStringLiteral("Kids"), QStringLiteral("Noir")};
    EXPECT_EQ(makeFieldModel(Case::categories, std::optional(categories))->displayTitle, QStringLiteral("Kids, Noir"));
    // The list overload serves categories but not tags, so a list for tags gives no model.
    EXPECT_FALSE(makeFieldModel(Case::tags, std::optional(categories)));

    EXPECT_EQ(makeFieldModel(Case::invisibleToFriends, std::optional(true))->displayTitle, QStringLiteral("Enabled"));
    EXPECT_EQ(makeFieldModel(Case::excludeFromOnlineCollection, std::optional(false))->displayTitle,
              QStringLiteral("Disabled"));
    EXPECT_FALSE(makeFieldModel(Case::notes, std::optional(true)));
}

TEST_F(PersonalFieldValuesTest, ValuesVary)
{
    const TextModel a{QStringLiteral("a"), QStringLiteral("a"), std::nullopt};
    const TextModel b{QStringLiteral("b"), QStringLiteral("b"), std::nullopt};
    // Composed and decomposed forms of one text are the same value.
    const TextModel composed{QStringLiteral("caf\u00e9"), QStringLiteral("x"), std::nullopt};
    // Here the accent is a separate combining character after "e", while the composed form has a
    // single code point. A plain QString comparison would call them different.
    const TextModel decomposed{QStringLiteral("cafe\u0301"), QStringLiteral("x"), std::nullopt};
    using Slots = QList<std::optional<TextModel>>;
    struct Row {
        const char *name;
        Slots slots;
        bool varies;
    };
    // Empty slots alone never vary, but a model next to an empty slot does, wherever the empty
    // slot stands: one record has the value and another lacks it. The last row puts the empty slot
    // between two models.
    const Row table[] = {
        {"no slots", {}, false},
        {"only empty slots", {std::nullopt, std::nullopt}, false},
        {"one model", {a}, false},
        {"equal models", {a, a, a}, false},
        {"canonically equivalent texts", {composed, decomposed}, false},
        {"a model beside an empty slot", {a, std::nullopt}, true},
        {"an empty slot first", {std::nullopt, a}, true},
        {"two models", {a, b}, true},
        {"two models and an empty slot", {b, std::nullopt, a}, true},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hasVariousValues(row.slots), row.varies);
    }
    // The shown text is part of the model: one group under two names varies.
    const TextModel shelf{QStringLiteral("Owned"), QStringLiteral("Shelf"), QStringLiteral("owned")};
    // Value and third text equal those of the model above; "Shelf" against "Owned" is the sole
    // difference.
    const TextModel owned{QStringLiteral("Owned"), QStringLiteral("Owned"), QStringLiteral("owned")};
    EXPECT_TRUE(hasVariousValues(Slots{shelf, owned}));
    // Equal models must have equal hashes, or hashed containers would keep both. The hash
    // therefore has to treat the two spellings alike, just as the comparison does.
    EXPECT_EQ(qHash(composed), qHash(decomposed));

    // Numbers compare by value; lists in order.
    const NumberModel five{qint64(5), QStringLiteral("5"), std::nullopt};
    // The same number held as a double instead of an integer; comparison and hash must both ignore
    // the stored type.
    const NumberModel fiveDouble{5.0, QStringLiteral("5"), std::nullopt};
    EXPECT_FALSE(hasVariousValues(QList<std::optional<NumberModel>>{five, fiveDouble}));
    EXPECT_EQ(qHash(five), qHash(fiveDouble));
    // The same two entries in another order count as different, even though the shown text is
    // equal.
    const ListModel kidsNoir{{QStringLiteral("Kids"), QStringLiteral("Noir")}, QStringLiteral("x"), std::nullopt};
    const ListModel noirKids{{QStringLiteral("Noir"), QStringLiteral("Kids")}, QStringLiteral("x"), std::nullopt};
    EXPECT_TRUE(hasVariousValues(QList<std::optional<ListModel>>{kidsNoir, noirKids}));
    // One moment written in UTC and with an offset of 3600 seconds. The clock readings differ by
    // an hour, but QDateTime compares moments, so the models are equal.
    const QDateTime instant = QDateTime::fromSecsSinceEpoch(1614816000, Qt::UTC);
    using DateModel = PersonalDataFieldModel<QDateTime>;
    EXPECT_FALSE(hasVariousValues(QList<std::optional<DateModel>>{
        DateModel{instant, QStringLiteral("d"), std::nullopt},
        DateModel{instant.toTimeZone(QTimeZone(3600)), QStringLiteral("d"), std::nullopt}}));
}

} // namespace
