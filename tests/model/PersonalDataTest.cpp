/*
 * Checks the personal fields of a disc record through their setters and getters and, in between,
 * through the raw data map that they share. A table drives the plain fields through one cycle of
 * set, compare the stored map, read back and clear. The 0/1 switches and the categories are
 * checked apart, because setting a switch to false or the categories to an empty list still leaves
 * a column behind. Comparing the whole map, and not one key, also shows that a setter touches no
 * other column.
 */
#include "model/DiscItem.h"

#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>

// The personal fields are the record's data under their catalogue columns, so saving and loading
// the record carries them: each setter stores its column in the record's form (text, 0/1, seconds
// since 1970), each getter reads it back, and clearing removes the column.
TEST(PersonalDataTest, FieldsLiveInTheRecordsDataUnderTheirColumns)
{
    // A leap day at 12:30 UTC, stored as 1709209800 seconds. The fixed UTC zone keeps the number
    // the same on machines in different time zones.
    const QDateTime date(QDate(2024, 2, 29), QTime(12, 30), Qt::UTC);
    // One row of the table: set fills the column, stored is the raw value expected under it, get
    // reads it through the public getter and clear passes an empty value to the same setter.
    struct Case {
        const char *column;
        std::function<void(CollectionItem &)> set;
        QVariant stored;
        std::function<QVariant(const CollectionItem &)> get;
        std::function<void(CollectionItem &)> clear;
    };
    const Case cases[] = {
        {"_rating", [](CollectionItem &r) { r.setPersonalRating(7.5); }, 7.5,
         [](const CollectionItem &r) { return r.personalRating(); }, [](CollectionItem &r) { r.setPersonalRating({}); }},
        {"_collection_num", [](CollectionItem &r) { r.setCollectionNumber(qint64(12)); }, qint64(12),
         [](const CollectionItem &r) { return QVariant(r.collectionNumberString()); },
         [](CollectionItem &r) { r.setCollectionNumber({}); }},
        {"_location", [](CollectionItem &r) { r.setLocation("Shelf 2"); }, "Shelf 2",
         [](const CollectionItem &r) { return QVariant(r.location()); }, [](CollectionItem &r) { r.setLocation({}); }},
        {"_notes", [](CollectionItem &r) { r.setNotes("signed"); }, "signed",
         [](const CollectionItem &r) { return QVariant(r.notes()); }, [](CollectionItem &r) { r.setNotes({}); }},
        {"_tags", [](CollectionItem &r) { r.setTags("noir"); }, "noir",
         [](const CollectionItem &r) { return QVariant(r.tags()); }, [](CollectionItem &r) { r.setTags({}); }},
        {"_condition", [](CollectionItem &r) { r.setCondition(qint64(3)); }, qint64(3),
         [](const CollectionItem &r) { return r.condition(); }, [](CollectionItem &r) { r.setCondition({}); }},
        {"_purchase_date", [&](CollectionItem &r) { r.setPurchaseDate(date); }, double(date.toSecsSinceEpoch()),
         [](const CollectionItem &r) { return QVariant(r.purchaseDate()); }, [](CollectionItem &r) { r.setPurchaseDate({}); }},
        {"_purchase_price", [](CollectionItem &r) { r.setPurchasePrice(9.99); }, 9.99,
         [](const CollectionItem &r) { return r.purchasePrice(); }, [](CollectionItem &r) { r.setPurchasePrice({}); }},
        {"_purchase_curr", [](CollectionItem &r) { r.setPurchaseCurrency("EUR"); }, "EUR",
         [](const CollectionItem &r) { return QVariant(r.purchaseCurrency()); },
         [](CollectionItem &r) { r.setPurchaseCurrency({}); }},
        {"_purchase_place", [](CollectionItem &r) { r.setPurchasePlace("Market"); }, "Market",
         [](const CollectionItem &r) { return QVariant(r.purchasePlace()); }, [](CollectionItem &r) { r.setPurchasePlace({}); }},
        {"_value_date", [&](CollectionItem &r) { r.setValuePerDate(date); }, double(date.toSecsSinceEpoch()),
         [](const CollectionItem &r) { return QVariant(r.valuePerDate()); }, [](CollectionItem &r) { r.setValuePerDate({}); }},
        {"_value_price", [](CollectionItem &r) { r.setValuePerPrice(20.0); }, 20.0,
         [](const CollectionItem &r) { return r.valuePerPrice(); }, [](CollectionItem &r) { r.setValuePerPrice({}); }},
        {"_value_curr", [](CollectionItem &r) { r.setValuePerCurrency("USD"); }, "USD",
         [](const CollectionItem &r) { return QVariant(r.valuePerCurrency()); },
         [](CollectionItem &r) { r.setValuePerCurrency({}); }},
    };
    // Matched to cases by position, so a new row needs its value at the same index; the
    // static_assert catches a differing length but not a swapped order. The reads can differ from
    // what is stored: collection number 12 reads as "#12", and the seconds read as a QDateTime
    // again.
    const QVariant expectedReads[] = {7.5, "#12", "Shelf 2", "signed", "noir", qint64(3), date, 9.99, "EUR", "Market",
                                      date, 20.0, "USD"};
    static_assert(std::size(cases) == std::size(expectedReads));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.column);
        // A fresh record for each row, since the comparison below expects the row's column to be
        // the only entry in the data.
        const auto record = DiscItem::create();
        c.set(*record);
        EXPECT_EQ(record->data(), (QVariantMap{{QString::fromLatin1(c.column), c.stored}}));
        EXPECT_EQ(c.get(*record), expectedReads[i]);
        c.clear(*record);
        // Clearing must take the key out of the map; a null value left under the key would fail
        // here.
        EXPECT_TRUE(record->data().isEmpty());
    }

    // Switches are 0/1 numbers; a standalone title is one not held only on a disc.
    const auto record = DiscItem::create();
    // Unlike the cleared fields above, a switch set to false stays in the data as 0.
    record->setIsExcludedFromOnlineCollection(true);
    record->setIsInvisibleToFriends(false);
    EXPECT_EQ(record->data(), (QVariantMap{{"_exclude_online_collection", qint64(1)}, {"_invisible_to_friends", qint64(0)}}));
    EXPECT_TRUE(record->isExcludedFromOnlineCollection());
    EXPECT_FALSE(record->isInvisibleToFriends());
    EXPECT_TRUE(record->isStandalone());
    // With no such column the title counted as standalone; the value 1 turns that round.
    record->setDataValue(qint64(1), QStringLiteral("_only_on_disc_item"));
    EXPECT_FALSE(record->isStandalone());
}

// Categories are kept both as entries and joined, and read back without repeats from either.
TEST(PersonalDataTest, CategoriesAsEntriesAndJoined)
{
    const auto record = DiscItem::create();
    // The repeat is removed on reading, not on writing: both stored forms keep three names, and
    // the getter returns two in order of first appearance.
    record->setCategories(QStringList{"Horror", "Noir", "Horror"});
    EXPECT_EQ(record->value("conc_categories").toString(),
              QString(QStringLiteral("Horror") + kListSeparator + "Noir" + kListSeparator + "Horror"));
    EXPECT_EQ(record->value("categories").toList().size(), 3);
    EXPECT_EQ(record->categories(), (QStringList{"Horror", "Noir"}));

    // An empty list and no list differ: the empty list drops the entries but leaves the joined
    // column in place, while nullopt below removes both.
    record->setCategories(QStringList{});
    EXPECT_FALSE(record->data().contains("categories"));
    EXPECT_TRUE(record->data().contains("conc_categories"));
    EXPECT_TRUE(record->categories().isEmpty());

    record->setCategories(std::nullopt);
    EXPECT_TRUE(record->data().isEmpty());

    // Only the joined column is set here, so the getter has to split it at kListSeparator instead
    // of reading entries.
    const auto joined = DiscItem::create();
    joined->setDataValue(QString(QStringLiteral("Drama") + kListSeparator + "War"), QStringLiteral("conc_categories"));
    EXPECT_EQ(joined->categories(), (QStringList{"Drama", "War"}));
}
