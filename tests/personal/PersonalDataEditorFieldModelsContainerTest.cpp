/*
 * Feeds lists of optional field models, one entry per edited title, into the container behind an
 * editor row and checks which value or placeholder the row shows. Entries that agree yield their
 * shared value, entries that disagree yield "(varies)", and a list with no value at all yields
 * "(not set)". Further checks push new models through the update calls and read the edited flag
 * and the resulting entries. The last ones go through makeFieldModelsContainer, whose untyped
 * result typedContainer turns back into a text or number container.
 */
#include "personal/PersonalDataEditorFieldModelsContainer.h"

#include <gtest/gtest.h>

namespace {

using Case = PersonalDataFieldType::Case;
using TextModel = PersonalDataFieldModel<QString>;
using NumberModel = PersonalDataFieldModel<QVariant>;
using TextContainer = PersonalDataEditorFieldModelsContainer<QString>;
using NumberContainer = PersonalDataEditorFieldModelsContainer<QVariant>;

const TextModel kA{QStringLiteral("A"), QStringLiteral("A"), std::nullopt};
const TextModel kB{QStringLiteral("B"), QStringLiteral("B"), std::nullopt};

TEST(PersonalDataEditorFieldModelsContainerTest, WhatACellShows)
{
    // shown is empty both when nothing is set and when the values differ, so various and
    // placeholder are what tell those two states apart.
    struct Row {
        const char *name;
        QList<std::optional<TextModel>> models;
        bool various;
        std::optional<QString> shown;
        QString placeholder;
    };
    // A missing entry counts as a value of its own: A beside none varies, while none beside none
    // does not. For A, A the placeholder is still the unset text, although displayTitle supplies
    // A.
    const Row table[] = {
        {"no entries", {}, false, std::nullopt, QStringLiteral("(not set)")},
        {"none, none", {std::nullopt, std::nullopt}, false, std::nullopt, QStringLiteral("(not set)")},
        {"A, none", {kA, std::nullopt}, true, std::nullopt, QStringLiteral("(varies)")},
        {"A, A", {kA, kA}, false, QStringLiteral("A"), QStringLiteral("(not set)")},
        {"A, B", {kA, kB}, true, std::nullopt, QStringLiteral("(varies)")},
    };
    for (const Row &row : table) {
        SCOPED_TRACE(row.name);
        const TextContainer container(Case::notes, row.models, false);
        EXPECT_EQ(container.isVarious(), row.various);
        EXPECT_EQ(container.isPlaceholderActive(), row.various);
        EXPECT_EQ(container.displayTitle(), row.shown);
        EXPECT_EQ(container.placeholderTitle(), row.placeholder);
        EXPECT_EQ(container.detailTitle(), QStringLiteral("Notes"));
        EXPECT_FALSE(container.iconName());
    }
}

TEST(PersonalDataEditorFieldModelsContainerTest, EqualNumbersShownDifferentlyVary)
{
    // Both entries hold five, in two types and with two titles. Numeric equality alone therefore
    // does not make entries agree.
    const NumberContainer container(Case::collectionNumber,
                                    {NumberModel{qint64(5), QStringLiteral("5"), std::nullopt},
                                     NumberModel{5.0, QStringLiteral("5.0"), std::nullopt}},
                                    false);
    EXPECT_TRUE(container.isVarious());
    EXPECT_EQ(container.placeholderTitle(), QStringLiteral("(varies)"));
}

TEST(PersonalDataEditorFieldModelsContainerTest, UpdatesKeepOnlyChangedValues)
{
    TextContainer same(Case::notes, {kA, kA}, false);
    // One model is passed for a list of two. Since its value is A again, the list keeps both
    // entries.
    same.updatePersonalDataFieldModel(AnyPersonalDataFieldModel(TextModel{QStringLiteral("A"), QStringLiteral("other text"), {}}));
    EXPECT_FALSE(same.isEdited()) << "only the values are compared";
    EXPECT_EQ(same.personalDataFieldModels().size(), 2);

    TextContainer changed(Case::notes, {kA}, false);
    changed.updatePersonalDataFieldModel(AnyPersonalDataFieldModel(kB));
    EXPECT_TRUE(changed.isEdited());
    EXPECT_EQ(changed.personalDataFieldModels(), (QList<std::optional<TextModel>>{kB}));

    TextContainer cleared(Case::notes, {kA}, false);
    // An empty update is an edit too, because it removes the A that was there.
    cleared.updatePersonalDataFieldModel(std::nullopt);
    EXPECT_TRUE(cleared.isEdited());
    EXPECT_EQ(cleared.placeholderTitle(), QStringLiteral("(not set)"));

    TextContainer various(Case::notes, {kA, kB}, false);
    // Picking A for the mixed pair A, B counts as an edit, although one entry already held A.
    various.updatePersonalDataFieldModel(AnyPersonalDataFieldModel(kA));
    EXPECT_TRUE(various.isEdited());
    EXPECT_EQ(various.displayTitle(), QStringLiteral("A"));

    // A model of another kind changes nothing, not even the entries seen before it.
    TextContainer wrongKind(Case::notes, {kA}, false);
    wrongKind.updatePersonalDataFieldModels({AnyPersonalDataFieldModel(kB),
                                             AnyPersonalDataFieldModel(NumberModel{qint64(1), QStringLiteral("1"), {}})});
    EXPECT_FALSE(wrongKind.isEdited());
    EXPECT_EQ(wrongKind.displayTitle(), QStringLiteral("A"));
}

TEST(PersonalDataEditorFieldModelsContainerTest, NumbersKeepTheirKind)
{
    const PersonalDataEditorFieldModelsContainerPtr container =
        makeFieldModelsContainer(Case::rating, {AnyPersonalDataFieldModel(NumberModel{qint64(7), QStringLiteral("7.0"), {}})}, false);
    // A single entry is common by itself. Its integer must stay a LongLong even though the title
    // reads 7.0.
    const auto common = typedContainer<QVariant>(container)->commonPersonalDataFieldModel();
    ASSERT_TRUE(common);
    EXPECT_EQ(common->value.typeId(), QMetaType::LongLong);
    // Asking for the wrong value type gives null, so callers can probe the kind.
    EXPECT_FALSE(typedContainer<QString>(container));
}

TEST(PersonalDataEditorFieldModelsContainerTest, PricesGetANumericKeyboard)
{
    // With no models given, the field case alone decides the keyboard.
    EXPECT_EQ(makeFieldModelsContainer(Case::purchasePrice, {}, false)->keyboardType(), platform::TextField::KeyboardType::DecimalPad);
    EXPECT_EQ(makeFieldModelsContainer(Case::notes, {}, false)->keyboardType(), platform::TextField::KeyboardType::Default);
}

} // namespace
