/*
 * Checks how an item's upper and lower list labels are put together from settings. Each label has
 * three settings: two that name a property of the item and one that holds the separator. The tests
 * store the settings, fill the item's data and compare the joined text, then cover the built-in
 * names and an item kind that has no labels. Property names are not data keys: runningTime reads
 * what was stored under running_time.
 */
#include "CoversFixture.h"

#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/SettingsStore.h"

using namespace filvano::test;

class ListLabelsTest : public CoversTest {
protected:
    // Writes to the shared standard store, so a value stays in force for later reads until it is
    // replaced or removed.
    static void set(const char *key, const QVariant &value)
    {
        platform::SettingsStore::standard().setValue(QLatin1String(key), value);
    }
};

TEST_F(ListLabelsTest, TwoChosenValuesJoinedByTheSeparator)
{
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D1"));
    disc->setDataValue(QStringLiteral("5051889004021"), QStringLiteral("barcode"));
    disc->setDataValue(QStringLiteral("Steelbook"), QStringLiteral("edition"));
    disc->setDataValue(qint64(152), QStringLiteral("running_time"));
    struct Case {
        const char *first;  // null: no setting
        const char *second;
        const char *separator;
        const char *expected;
    };
    // The separator appears just when both parts have text. In the fourth case barcode gives
    // 5051889004021 and noSuchProperty gives nothing, so " | " is dropped instead of trailing
    // behind. When no separator is set, a single space joins the parts.
    const Case cases[] = {
        {"barcode", "edition", nullptr, "5051889004021 Steelbook"},
        {"barcode", "edition", " | ", "5051889004021 | Steelbook"},
        {"barcode", "", " | ", "5051889004021"},
        {"barcode", "noSuchProperty", " | ", "5051889004021"},
        {"", "edition", " | ", "Steelbook"},
        {"aspectRatio", "edition", " | ", "Steelbook"}, // a property without a value
        {nullptr, nullptr, " | ", ""},
        {"runningTime", "barcode", "/", "152/5051889004021"}, // numbers as decimal text
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // All three settings are removed first, or a null field would inherit the case before it:
        // the case with two nulls would still find aspectRatio and edition and yield Steelbook.
        platform::SettingsStore::standard().removeValue(QStringLiteral("DiscItemUpperRow1"));
        platform::SettingsStore::standard().removeValue(QStringLiteral("DiscItemUpperRow2"));
        platform::SettingsStore::standard().removeValue(QStringLiteral("DiscItemUpperRowSeparator"));
        if (c.first)
            set("DiscItemUpperRow1", QString::fromUtf8(c.first));
        if (c.second)
            set("DiscItemUpperRow2", QString::fromUtf8(c.second));
        if (c.separator)
            set("DiscItemUpperRowSeparator", QString::fromUtf8(c.separator));
        EXPECT_EQ(disc->listLabelTextTop(), QString::fromUtf8(c.expected));
    }
}

TEST_F(ListLabelsTest, ForceUsesTheBuiltInNamesButTheUsersSeparator)
{
    auto movie = MovieItem::initWithServiceId(QStringLiteral("M1"));
    movie->setDataValue(QStringLiteral("Hero"), QStringLiteral("tagline"));
    movie->setDataValue(QStringLiteral("Released"), QStringLiteral("status"));
    set("MovieItemLowerRow1", QStringLiteral("tagline"));
    set("MovieItemLowerRow2", QStringLiteral("movieStatus"));
    set("MovieItemLowerRowSeparator", QStringLiteral(" ~ "));
    EXPECT_EQ(movie->listLabelTextBottom(), QStringLiteral("Hero ~ Released"));
    // The resource names "addedDateString" (no value here) and "watchedDescription".
    EXPECT_EQ(movie->defaultValueForKey(QStringLiteral("MovieItemLowerRow1")), QStringLiteral("addedDateString"));
    // The next expectation rests on this: with the first part empty, the forced label is the
    // watched description alone, without the " ~ " separator.
    ASSERT_TRUE(movie->addedDateString().isEmpty());
    EXPECT_EQ(movie->listLabelTextBottomWithForceDefaultKeys(true), movie->watchedDescription());
    // A name passed by the caller replaces the slot's choice.
    EXPECT_EQ(movie->listLabelTextBottomWithLowerRowFirstSelectorStr(std::nullopt, QStringLiteral("tagline"), false),
              QStringLiteral("Hero ~ Hero"));
}

TEST_F(ListLabelsTest, KeysByKindAndNoLabelsForEpisodes)
{
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D1"));
    const char *const slots[] = {"DiscItemUpperRow1", "DiscItemUpperRow2", "DiscItemUpperRowSeparator",
                                 "DiscItemLowerRow1", "DiscItemLowerRow2", "DiscItemLowerRowSeparator"};
    // Slots 0 to 2 are the upper label's first name, second name and separator, and slots 3 to 5
    // repeat that for the lower label.
    for (int slot = 0; slot < 6; ++slot)
        EXPECT_EQ(disc->listCustomizationKeyForType(slot), QLatin1String(slots[slot]));
    // 9 is not a slot, and the result is the key of slot 0 instead of an empty string.
    EXPECT_EQ(disc->listCustomizationKeyForType(9), QStringLiteral("DiscItemUpperRow1"));
    EXPECT_EQ(disc->defaultsValuesKey(), QStringLiteral("discItem"));
    EXPECT_EQ(MovieItem::initWithServiceId(QStringLiteral("M"))->listCustomizationKeyForType(5),
              QStringLiteral("MovieItemLowerRowSeparator"));

    auto episode = EpisodeItem::episodeWithServiceId(QStringLiteral("E1"));
    // The episode gets a title so that the empty labels below cannot be put down to an item
    // without data.
    episode->setDataValue(QStringLiteral("x"), QStringLiteral("title"));
    EXPECT_TRUE(episode->listCustomizationKeyForType(0).isEmpty());
    EXPECT_TRUE(episode->defaultsValuesKey().isEmpty());
    EXPECT_TRUE(episode->listLabelTextTop().isEmpty());
    EXPECT_TRUE(episode->listLabelTextBottomWithForceDefaultKeys(true).isEmpty());
}
