/*
 * Checks the conversion of filter choices between typed predicates and the list-of-maps form that
 * stores them. The plain tests cover the type table alone: raw values, filter keys and XML names,
 * and the rule that tells apart types sharing one key. The fixture tests run against a fake choice
 * list source, installed before each test and removed after it, because writing a predicate looks
 * up its full entries there. Reading picks the value type from the predicate type, which is why
 * the tests can cast the result statically.
 */
#include "collection/FilterPredicate.h"
#include "collection/FilterPredicateType.h"

#include <gtest/gtest.h>

namespace {

using T = FilterPredicateType;
namespace Types = FilterPredicateTypes;

// The map orders its keys itself, so two entries compare equal whatever order their pairs are
// written in.
QVariantMap entry(std::initializer_list<std::pair<QString, QVariant>> values) { return QVariantMap(values); }

// Choice lists as the catalogue would give them, counting the calls.
class ChoiceLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The source is set through a static call and captures this fixture, so it has to be
        // replaced before the fixture is destroyed, or a later lookup would count into a dead
        // object.
        FilterPredicateHelper::setChoiceListSource([this](const QString &name) -> QVariant {
            ++calls;
            // One entry has no "name", only a localized one, so a lookup by stored name has to
            // cope with a missing key.
            if (name == "getAllGenres")
                return QVariantList{entry({{"name", "Action"}}), entry({{"name_localized", "no name"}}),
                                    entry({{"name", "Drama"}}), entry({{"name", "Horror"}})};
            // The "not specified" choices are single maps, not lists, and are asked for separately
            // from the ordinary choices.
            if (name == "getNotSpecifiedGenre")
                return entry({{"name", "{[<not_spec>]}"}, {"name_localized", "Not Specified"}});
            // Two entries are named Ann and differ only in "termKey", so a match by name alone
            // would find both.
            if (name == "getAllWatchedPersons")
                return QVariantList{entry({{"termKey", "notWatched"}, {"name", "Not watched"}}),
                                    entry({{"termKey", "watched"}, {"name", "Watched"}}),
                                    entry({{"termKey", "notWatchedBy"}, {"name", "Ann"}}),
                                    entry({{"termKey", "watchedBy"}, {"name", "Ann"}})};
            if (name == "getNotSpecifiedParentalRating")
                return entry({{"from", -1}, {"to", -1}, {"name_localized", "Not Specified"}});
            if (name == "getAllFilterParentalRatings")
                return QVariantList{entry({{"from", 0}, {"to", 0}}), entry({{"from", 1}, {"to", 3}}), entry({{"from", 4}, {"to", 6}})};
            // Any other name gets an invalid QVariant, as from a catalogue that has no such list.
            return {};
        });
    }
    void TearDown() override { FilterPredicateHelper::setChoiceListSource({}); }
    int calls = 0;
};

} // namespace

TEST(FilterPredicateType, Identities)
{
    // Raw values must equal positions, 0 to 40. The assertion stops the test before the loop could
    // index past a shorter list.
    ASSERT_EQ(Types::allCases().size(), 41);
    for (int i = 0; i < 41; ++i)
        EXPECT_EQ(Types::rawValue(Types::allCases().at(i)), i);
    EXPECT_FALSE(Types::fromRawValue(41));
    EXPECT_FALSE(Types::fromRawValue(-1));
    EXPECT_EQ(Types::fromRawValue(40), T::coverType);

    struct Case { T type; const char *key; const char *xml; };
    // Three types share the key "watched" but have XML names of their own, so an XML name
    // identifies a type by itself while that key needs the filter's value as well.
    const Case cases[] = {
        {T::type, "type", "Type"}, {T::inCategories, "in_categories", "InCategories"}, {T::watched, "watched", "Watched"},
        {T::watchedBy, "watched", "WatchedBy"}, {T::notWatchedBy, "watched", "NotWatchedBy"},
        {T::parentalRating, "parental_rating", "ParentalRating"}, {T::videoStandart, "videoStandart", "VideoStandart"},
        {T::masteredIn4K, "masteredIn4K", "MasteredIn4K"}, {T::online, "_online", "Online"}, {T::is3D, "is3D", "Is3D"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Types::filterKey(c.type), c.key);
        EXPECT_EQ(Types::xmlName(c.type), c.xml);
        EXPECT_EQ(Types::fromXmlName(c.xml), c.type);
    }
    EXPECT_EQ(Types::fromXmlName("InCategories"), T::inCategories);
    // This is a filter key, not an XML name: the lookup is case-sensitive and expects "Watched".
    EXPECT_FALSE(Types::fromXmlName("watched"));
}

TEST(FilterPredicateType, FromFilterKeyAndTheWatchedRule)
{
    const auto watchedWith = [](const QVariant &term) { return QVariant(QVariantList{entry({{"termKey", term}})}); };
    // "notWatched" is no type of its own: it is the watched type with the value false.
    EXPECT_EQ(Types::fromFilterKey("watched", watchedWith("notWatched")), T::watched);
    EXPECT_EQ(Types::fromFilterKey("watched", watchedWith("watchedBy")), T::watchedBy);
    EXPECT_EQ(Types::fromFilterKey("watched", watchedWith("notWatchedBy")), T::notWatchedBy);
    // A term that is not text, an empty list and a value that is no list all fall back to the
    // plain watched type instead of failing.
    EXPECT_EQ(Types::fromFilterKey("watched", watchedWith(7)), T::watched);
    EXPECT_EQ(Types::fromFilterKey("watched", QVariantList{}), T::watched);
    EXPECT_EQ(Types::fromFilterKey("watched", QVariant("text")), T::watched);
    // Keys match exactly: a capital letter, a trailing space or a missing underscore each gives no
    // type.
    for (const char *key : {"Watched", "in_categories ", "online"})
        EXPECT_FALSE(Types::fromFilterKey(key, QVariant())) << key;
    EXPECT_EQ(Types::fromFilterKey("_online", QVariant()), T::online);
}

TEST_F(ChoiceLists, ReadingTheDictionaryForm)
{
    // Shapes the types expect; anything else gives no predicate.
    const auto genres = FilterPredicateHelper::predicate(T::genre, QVariantList{entry({{"name", "Drama"}}), entry({{"value", "x"}})});
    ASSERT_TRUE(genres);
    // The entry without "name" is skipped, leaving one genre from two entries.
    EXPECT_EQ(std::static_pointer_cast<FilterPredicate<QStringList>>(genres)->value(), QStringList{"Drama"});
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::genre, QVariantList{"Drama"}));
    // When no entry is usable the result is no predicate, not one with an empty list.
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::genre, QVariantList{entry({{"value", "x"}})}));
    // This type reads "value" where genres read "name".
    const auto type = FilterPredicateHelper::predicate(T::type, QVariantList{entry({{"value", "DVD"}, {"name", "ignored"}})});
    EXPECT_EQ(std::static_pointer_cast<FilterPredicate<QStringList>>(type)->value(), QStringList{"DVD"});

    // Text types take plain strings instead of maps, and only the first one counts.
    const auto notes = FilterPredicateHelper::predicate(T::notes, QVariantList{"first", "second"});
    EXPECT_EQ(std::static_pointer_cast<FilterPredicate<QString>>(notes)->value(), "first");
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::lentTo, QVariantList{}));

    // An entry without a "termKey" still reads as false; only an empty list gives no predicate.
    const auto watched = FilterPredicateHelper::predicate(T::watched, QVariantList{entry({{"name", "x"}})});
    EXPECT_FALSE(std::static_pointer_cast<FilterPredicate<bool>>(watched)->value());
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::watched, QVariantList{}));

    const auto flag = FilterPredicateHelper::predicate(T::is3D, QVariantList{entry({{"value", "1"}})});
    EXPECT_TRUE(std::static_pointer_cast<FilterPredicate<bool>>(flag)->value());
    // Flags are stored as the text "1", so the number 1 is refused.
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::is3D, QVariantList{entry({{"value", 1}})}));

    const auto dates = FilterPredicateHelper::predicate(T::addedDate, QVariantList{entry({{"from", 10}, {"to", 20.5}})});
    EXPECT_EQ(std::static_pointer_cast<FilterPredicate<DateRange>>(dates)->value(), (DateRange{10, 20.5}));
    // Date bounds must be numbers, whole or fractional; one text bound rejects the range.
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::addedDate, QVariantList{entry({{"from", "10"}, {"to", 20}})}));

    // Year bounds are the reverse case: they are texts, and one number is enough to reject them.
    EXPECT_FALSE(FilterPredicateHelper::predicate(T::year, QVariantList{entry({{"from", 1990}, {"to", "2000"}})}));
    // Runtime bounds are maps themselves, with the minutes under "value".
    const auto runtime = FilterPredicateHelper::predicate(
        T::runtime, QVariantList{entry({{"from", entry({{"value", 60}})}, {"to", entry({{"value", 90}})}})});
    EXPECT_EQ(std::static_pointer_cast<FilterPredicate<IntegerRange>>(runtime)->value(), (IntegerRange{60, 90}));

    const auto ratings = FilterPredicateHelper::predicate(
        T::parentalRating, QVariantList{entry({{"from", 1}}), entry({{"from", 1}, {"to", 3}}), entry({{"from", 4}, {"to", 6}})});
    // The first range lacks "to" and is dropped without spoiling the other two.
    EXPECT_EQ(std::static_pointer_cast<FilterPredicate<RatingRanges>>(ratings)->value(), (RatingRanges{{1, 3}, {4, 6}}));
}

TEST_F(ChoiceLists, WritingTheDictionaryForm)
{
    // Names come back as the full entries, in the list's order; vanished names are dropped.
    FilterPredicate<QStringList> genres(T::genre, {"Horror", "Gone", "Action"});
    EXPECT_EQ(genres.toData(), (QVariantList{entry({{"name", "Action"}}), entry({{"name", "Horror"}})}));
    FilterPredicate<QStringList> notSpecified(T::genre, {"{[<not_spec>]}", "Action"});
    // The separately fetched "not specified" entry comes before the ordinary genres.
    EXPECT_EQ(notSpecified.toData()->value(0).toMap().value("name_localized"), QVariant("Not Specified"));
    // An empty selection gives no data at all, unlike a name that is no longer found, which gives
    // an empty list.
    EXPECT_FALSE(FilterPredicate<QStringList>(T::genre, {}).toData());
    // Lists are fetched anew on every call.
    const int before = calls;
    genres.toData();
    // One call is enough here because the "not specified" genre is not among the chosen names, so
    // its entry is not requested.
    EXPECT_EQ(calls, before + 1);

    EXPECT_EQ(FilterPredicate<bool>(T::watched, false).toData(), (QVariantList{entry({{"termKey", "notWatched"}, {"name", "Not watched"}})}));
    // Only the Ann whose "termKey" fits the type is written, not both.
    EXPECT_EQ(FilterPredicate<QString>(T::watchedBy, "Ann").toData()->size(), 1);
    EXPECT_EQ(FilterPredicate<QString>(T::notWatchedBy, "Bob").toData(), QVariantList{});

    // True is written under both "termKey" and "value"; false leaves "termKey" out and writes "0"
    // under "value".
    const auto yes = FilterPredicate<bool>(T::loaned, true).toData()->value(0).toMap();
    EXPECT_EQ(yes.value("termKey"), QVariant("1"));
    EXPECT_EQ(yes.value("value"), QVariant("1"));
    const auto no = FilterPredicate<bool>(T::loaned, false).toData()->value(0).toMap();
    EXPECT_FALSE(no.contains("termKey"));
    EXPECT_EQ(no.value("value"), QVariant("0"));

    const auto runtime = FilterPredicate<IntegerRange>(T::runtime, {5, 90}).toData()->value(0).toMap();
    // Names are hours and two-digit minutes: 5 becomes 0:05, and 90 is 60 + 30, so 1:30.
    EXPECT_EQ(runtime.value("from").toMap().value("name"), QVariant("0:05"));
    EXPECT_EQ(runtime.value("to").toMap().value("name"), QVariant("1:30"));
    EXPECT_EQ(runtime.value("to").toMap().value("value"), QVariant(qint64(90)));

    // Ranges come back in the source's order, so {4, 6} given first is written second.
    EXPECT_EQ(FilterPredicate<RatingRanges>(T::parentalRating, {{4, 6}, {1, 3}}).toData(),
              (QVariantList{entry({{"from", 1}, {"to", 3}}), entry({{"from", 4}, {"to", 6}})}));
    // An upper bound of -1 is enough to select the "not specified" entry, although the lower bound
    // 2 differs from that entry's -1.
    EXPECT_EQ(FilterPredicate<RatingRanges>(T::parentalRating, {{2, -1}}).toData()->value(0).toMap().value("name_localized"),
              QVariant("Not Specified"));
    EXPECT_EQ(FilterPredicate<QStringList>(T::condition, {"Mint"}).toData(), QVariantList{"Mint"});
    EXPECT_EQ(FilterPredicate<QString>(T::tags, "x").toData(), QVariantList{"x"});
    EXPECT_EQ(FilterPredicate<TextRange>(T::year, {"1990", "2000"}).toData(), (QVariantList{entry({{"from", "1990"}, {"to", "2000"}})}));
    // A value of the wrong kind for its type gives none.
    EXPECT_FALSE(FilterPredicate<TextRange>(T::genre, {"a", "b"}).toData());
}

TEST_F(ChoiceLists, RoundTripKeepsTheChoice)
{
    const QVariant stored = QVariantList{entry({{"name", "Drama"}}), entry({{"name", "Horror"}})};
    const auto predicate = FilterPredicateHelper::predicate(T::genre, stored);
    ASSERT_TRUE(predicate);
    // Exact equality holds because the stored genres are already in the source's order and carry
    // the same fields as its entries; Horror before Drama would come back reordered.
    EXPECT_EQ(QVariant(*predicate->toData()), stored);
}
