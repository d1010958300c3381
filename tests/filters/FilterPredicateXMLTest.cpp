/*
 * Checks the XML form of single filter predicates, without a filter around them and without choice
 * lists. One table writes each kind of value, reads the markup back and writes it again; a second
 * table feeds unusual markup to the reader and compares what is written afterwards. The remaining
 * tests cover the rounding of dates, values that do not suit their type, and raw elements kept as
 * they came.
 */
#include "FiltersFixture.h"

using namespace filters_test;

namespace {

using T = FilterPredicateType;

// The C++ type of the value selects the FilterPredicate instance, so callers must pass the exact
// type: a bare string literal would deduce a character pointer, hence the explicit QString in the
// tables.
template <typename V>
FilterPredicatePtr predicate(T type, V value)
{
    return std::make_shared<FilterPredicate<V>>(type, std::move(value));
}

QString markupOfRead(const QString &markup)
{
    const FilterPredicatePtr read = FilterPredicateHelper::predicate(element(markup));
    return read ? markupOf(read->xmlElement()) : QStringLiteral("<none>");
}

} // namespace

TEST(FilterPredicateXML, EveryValueKindRoundTripsThroughItsElement)
{
    struct Case {
        FilterPredicatePtr predicate;
        const char *markup;
    };
    // Covers lists, single texts, booleans and the range kinds. Reserved characters must be
    // escaped, an empty bound becomes an empty element and stays a bound, and negative numbers are
    // allowed. Dates are written in UTC: 1600000000 is 12:26:40 PM on 9/13/2020, and adding 86400
    // seconds gives the same time a day later.
    const Case cases[] = {
        {predicate(T::genre, QStringList{"Drama", "{[<not_spec>]}"}),
         "<Predicate><Type>Genre</Type><Values><Value>Drama</Value><Value>{[&lt;not_spec&gt;]}</Value></Values></Predicate>"},
        {predicate(T::inCategories, QStringList{"Kids"}),
         "<Predicate><Type>InCategories</Type><Values><Value>Kids</Value></Values></Predicate>"},
        {predicate(T::audioChannels, QStringList{"5.1", "2.0"}),
         "<Predicate><Type>AudioChannels</Type><Values><Value>5.1</Value><Value>2.0</Value></Values></Predicate>"},
        {predicate(T::notes, QString("Tom & Jerry <box>")),
         "<Predicate><Type>Notes</Type><Value>Tom &amp; Jerry &lt;box&gt;</Value></Predicate>"},
        {predicate(T::watchedBy, QString("Ann")), "<Predicate><Type>WatchedBy</Type><Value>Ann</Value></Predicate>"},
        {predicate(T::watched, false), "<Predicate><Type>Watched</Type><Value>False</Value></Predicate>"},
        {predicate(T::online, true), "<Predicate><Type>Online</Type><Value>True</Value></Predicate>"},
        {predicate(T::addedDate, DateRange{1600000000, 1600086400}),
         "<Predicate><Type>AddedDate</Type><From>9/13/2020 12:26:40 PM</From><To>9/14/2020 12:26:40 PM</To></Predicate>"},
        {predicate(T::year, TextRange{"1990", "1999"}),
         "<Predicate><Type>Year</Type><From>1990</From><To>1999</To></Predicate>"},
        {predicate(T::rating, TextRange{"-1", ""}), "<Predicate><Type>Rating</Type><From>-1</From><To/></Predicate>"},
        {predicate(T::runtime, IntegerRange{-5, 120}), "<Predicate><Type>Runtime</Type><From>-5</From><To>120</To></Predicate>"},
        {predicate(T::parentalRating, RatingRanges{{0, 12}, {-1, -1}}),
         "<Predicate><Type>ParentalRating</Type><Values><Value><From>0</From><To>12</To></Value>"
         "<Value><From>-1</From><To>-1</To></Value></Values></Predicate>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(markupOf(c.predicate->xmlElement()), c.markup);
        const FilterPredicatePtr read = FilterPredicateHelper::predicate(element(c.markup));
        // A null predicate must end the test here, since the next lines dereference it.
        ASSERT_TRUE(read);
        EXPECT_EQ(read->type(), c.predicate->type());
        // The second writing proves that the value was read in full; comparing types alone would
        // miss a lost bound or list item.
        EXPECT_EQ(markupOf(read->xmlElement()), c.markup);
    }
}

TEST(FilterPredicateXML, DatesKeepWholeSecondsAndOnlyDateTypesWriteThem)
{
    // The fractions show that seconds are cut off, not rounded: 1600000000.75 comes back as
    // 1600000000, where rounding would give 1600000001.
    const auto written = predicate(T::releaseDate, DateRange{1600000000.75, 1600000001.25})->xmlElement();
    // The cast gives null if the reader chose another value type for ReleaseDate, so the assertion
    // below covers both a refused predicate and a wrong type.
    const auto read = std::dynamic_pointer_cast<FilterPredicate<DateRange>>(FilterPredicateHelper::predicate(element(markupOf(written))));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->value(), (DateRange{1600000000, 1600000001}));
    // A pair of reals means nothing for another type: only its type is written.
    EXPECT_EQ(markupOf(predicate(T::year, DateRange{1, 2})->xmlElement()), "<Predicate><Type>Year</Type></Predicate>");
}

TEST(FilterPredicateXML, ReadingEdgeCases)
{
    struct Case {
        const char *markup;
        const char *rewritten; // "<none>" when no predicate is read
    };
    // Type names must match exactly, including case and spaces. Boolean text is true for "true" in
    // any case and false for other text, even "1", but an empty value gives no predicate. Both
    // bounds of a range must be present and readable. A bad rating range is skipped while the good
    // ones stay, and the predicate is refused once none is left. For Runtime, "+60" reads as 60
    // and the first From wins over the later 1. Empty list values and unknown child elements are
    // ignored.
    const Case cases[] = {
        {"<Predicate><Type>watched</Type><Value>True</Value></Predicate>", "<none>"},
        {"<Predicate><Type>Online </Type><Value>True</Value></Predicate>", "<none>"},
        {"<Predicate><Value>True</Value></Predicate>", "<none>"},
        {"<Predicate><Type/><Value>True</Value></Predicate>", "<none>"},
        {"<Predicate><Type>Is3D</Type><Value>TRUE</Value></Predicate>", "<Predicate><Type>Is3D</Type><Value>True</Value></Predicate>"},
        {"<Predicate><Type>Is3D</Type><Value>1</Value></Predicate>", "<Predicate><Type>Is3D</Type><Value>False</Value></Predicate>"},
        {"<Predicate><Type>Loaned</Type><Value>yes</Value></Predicate>", "<Predicate><Type>Loaned</Type><Value>False</Value></Predicate>"},
        {"<Predicate><Type>Loaned</Type><Value/></Predicate>", "<none>"},
        {"<Predicate><Type>Tags</Type></Predicate>", "<none>"},
        {"<Predicate><Type>AddedDate</Type><From>1/1/1753 12:00:00 AM</From><To>9/14/2020 12:26:40 PM</To></Predicate>", "<none>"},
        {"<Predicate><Type>LentDue</Type><From>9/14/2020 12:26:40 PM</From></Predicate>", "<none>"},
        {"<Predicate><Type>ParentalRating</Type><Values><Value><From>0</From><To>12</To></Value>"
         "<Value><From>x</From><To>3</To></Value><Value><From>4</From></Value></Values></Predicate>",
         "<Predicate><Type>ParentalRating</Type><Values><Value><From>0</From><To>12</To></Value></Values></Predicate>"},
        {"<Predicate><Type>ParentalRating</Type><Values><Value><From>1.5</From><To>3</To></Value></Values></Predicate>", "<none>"},
        {"<Predicate><Type>Year</Type><From>1990</From></Predicate>", "<none>"},
        {"<Predicate><Type>Runtime</Type><From>+60</From><To>1:30</To></Predicate>", "<none>"},
        {"<Predicate><Type>Runtime</Type><From>+60</From><To>90</To><From>1</From></Predicate>",
         "<Predicate><Type>Runtime</Type><From>60</From><To>90</To></Predicate>"},
        {"<Predicate><Type>Genre</Type><Values><Value/><Value>Drama</Value></Values><Extra/></Predicate>",
         "<Predicate><Type>Genre</Type><Values><Value>Drama</Value></Values></Predicate>"},
        {"<Predicate><Type>Genre</Type><Values/></Predicate>", "<none>"},
        {"<Predicate><Type>Director</Type><Value>Lynch</Value></Predicate>", "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(markupOfRead(c.markup), c.rewritten);
    }
}

TEST(FilterPredicateXML, ElementsCopyAndComeBackFromTheirMarkup)
{
    // Director is not a type the reader knows, and the attribute and nested element fit no value
    // kind. The raw copy must keep all of this, as it is the only record of such a predicate.
    const char *markup = "<Predicate><Type>Director</Type><Values><Value lang=\"en\">Lynch &amp; Co</Value>"
                         "<Value><First>David</First></Value></Values></Predicate>";
    const auto copy = FilterPredicateElement::copyOf(element(markup));
    EXPECT_EQ(markupOf(copy), markup);
    EXPECT_EQ(markupOf(FilterPredicateElement::fromMarkup(markup)), markup);
    // Text without an element and empty text give no value, so a damaged stored entry can be told
    // from a usable one.
    EXPECT_FALSE(FilterPredicateElement::fromMarkup("plain text"));
    EXPECT_FALSE(FilterPredicateElement::fromMarkup(""));
}
