/*
 * Checks how a saved filter moves between the dictionary the app works with and the XML element
 * the service exchanges. The tests build a FilterModel from one form, write the same or the other
 * form, and compare the outcome with exact markup or an equal map. Turning element names back into
 * full dictionary entries needs the choice lists that the fixture installs before each test. The
 * last two tests follow conditions that cannot be read or expressed here, which have to pass
 * through both forms unchanged.
 */
#include "FiltersFixture.h"

using namespace filters_test;

namespace {

using T = FilterPredicateType;

const QString uuid = QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E");
// The model keeps this date as text and must hand it back character for character; the exact
// markup comparisons depend on that.
const QString changed = QStringLiteral("3/4/2021 5:05:09 PM");

// A saved filter as the filter editor stores it: full choice-list entries under each key.
QVariantMap editorFilter()
{
    // The genre, type and watched entries must equal those in the fixture's choice lists. The
    // element carries only a name such as "Drama", so the rest of the entry, here value "2", has
    // to be looked up again on the way back.
    return {
        {"filterItems", QVariantMap{
                            {"type", QVariantList{entry({{"name", "DVD"}, {"name_localized", "DVD"}, {"value", "DVD"}})}},
                            {"genre", QVariantList{entry({{"name", "Drama"}, {"name_localized", "Drama"}, {"value", "2"}}),
                                                   entry({{"name", "Horror"}, {"name_localized", "Horror"}, {"value", "3"}})}},
                            {"watched", QVariantList{entry({{"termKey", "watchedBy"}, {"name", "Ann"}})}},
                            {"year", QVariantList{entry({{"from", "1990"}, {"to", "1999"}})}},
                        }},
        {"filterName", "Kids & family"},
        {"dataChanged", changed},
        {"uuid", uuid},
    };
}

// Child order counts, because the tests compare text. Predicates follow the order of their types,
// so Type comes before Genre, although the map's key order puts "genre" first.
const QString editorFilterElement = QStringLiteral(
    "<Filter><FilterName>Kids &amp; family</FilterName><DataChanged>3/4/2021 5:05:09 PM</DataChanged>"
    "<UUID>0F8FAD5B-D9CB-469F-A165-70867728950E</UUID><Predicates>"
    "<Predicate><Type>Type</Type><Values><Value>DVD</Value></Values></Predicate>"
    "<Predicate><Type>Genre</Type><Values><Value>Drama</Value><Value>Horror</Value></Values></Predicate>"
    "<Predicate><Type>WatchedBy</Type><Value>Ann</Value></Predicate>"
    "<Predicate><Type>Year</Type><From>1990</From><To>1999</To></Predicate>"
    "</Predicates><Selected>True</Selected></Filter>");

// Callers pass the Predicates wrapper themselves, which lets a test leave it out altogether. The
// extra markup goes last, where the Selected element belongs.
QString filterElement(const QString &predicates, const QString &extra = {})
{
    return QStringLiteral("<Filter><DataChanged>%1</DataChanged><UUID>%2</UUID>%3%4</Filter>")
        .arg(changed, uuid, predicates, extra);
}

class FilterModelTest : public ChoiceListsFixture {};

} // namespace

TEST_F(FilterModelTest, DictionaryAndElementConvertBothWays)
{
    // Selection is not part of the dictionary. It is passed as the second argument and comes out
    // as the Selected element.
    const auto model = FilterModel::fromDictionary(editorFilter(), true);
    ASSERT_TRUE(model);
    // The key "watched" alone does not decide the type: the termKey in its entry does, here giving
    // watchedBy.
    EXPECT_EQ(model->predicates().keys(), (QList<T>{T::type, T::genre, T::watchedBy, T::year}));
    EXPECT_EQ(markupOf(model->toXMLElement()), editorFilterElement);

    const auto read = FilterModel::fromXMLElement(element(editorFilterElement));
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isSelected());
    EXPECT_EQ(read->uuid(), uuid);
    EXPECT_EQ(read->dataChanged(), changed);
    EXPECT_EQ(read->filterName(), std::optional<QString>("Kids & family"));
    EXPECT_FALSE(read->filterPlaceholder());
    EXPECT_EQ(read->toDictionary(), editorFilter());
}

TEST_F(FilterModelTest, DictionariesThatMakeNoFilter)
{
    const auto with = [](const QString &key, const QVariant &value) {
        QVariantMap filter = editorFilter();
        filter.insert(key, value);
        return filter;
    };
    const auto without = [](const QString &key) {
        QVariantMap filter = editorFilter();
        filter.remove(key);
        return filter;
    };
    // Each case breaks one requirement. The mark "_checked" is not a condition, keys with empty
    // lists hold no condition, filterItems must be a map, dataChanged must be present as text and
    // not as a number, and uuid must be present.
    const QVariantMap cases[] = {
        with("filterItems", QVariantMap{{"_checked", QVariantList{true}}}),
        with("filterItems", QVariantMap{{"genre", QVariantList{}}, {"lentTo", QVariantList{}}}),
        with("filterItems", QVariantList{}),
        without("dataChanged"),
        with("dataChanged", 1614877509),
        without("uuid"),
    };
    for (const QVariantMap &filter : cases) {
        SCOPED_TRACE(QVariant(filter).toString().toStdString());
        EXPECT_FALSE(FilterModel::fromDictionary(filter, false));
    }
}

TEST_F(FilterModelTest, DictionaryDetails)
{
    QVariantMap filter = editorFilter();
    filter.insert("offline", true);
    filter.insert("filterName", "");
    filter.insert("filterPlaceholder", "Filter 3");
    QVariantMap items = filter.value("filterItems").toMap();
    // Like "offline" above, "_checked" is local state: the filter is accepted with it, but it must
    // not come back out of the model.
    items.insert("_checked", QVariantList{true});
    filter.insert("filterItems", items);

    const auto model = FilterModel::fromDictionary(filter, false);
    ASSERT_TRUE(model);
    const QVariantMap back = model->toDictionary();
    EXPECT_FALSE(back.contains("offline"));
    // An empty name differs from a missing one. It stays in the dictionary and is written as an
    // empty element, while a filter without a name gets no FilterName element.
    EXPECT_EQ(back.value("filterName"), QVariant(""));
    EXPECT_EQ(back.value("filterPlaceholder"), QVariant("Filter 3"));
    EXPECT_FALSE(back.value("filterItems").toMap().contains("_checked"));
    const QString markup = markupOf(model->toXMLElement());
    EXPECT_TRUE(markup.startsWith("<Filter><FilterName/><FilterPlaceholder>Filter 3</FilterPlaceholder><DataChanged>"));
    // An unselected filter is written without a Selected element, not with the text False.
    EXPECT_FALSE(markup.contains("Selected"));
}

TEST_F(FilterModelTest, ElementDetails)
{
    // An element without any conditions still gives a filter, unlike a dictionary without any. Its
    // filterItems entry is then an empty map, not absent.
    const auto empty = FilterModel::fromXMLElement(element(filterElement({})));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->predicates().isEmpty());
    EXPECT_EQ(empty->toDictionary().value("filterItems"), QVariant(QVariantMap{}));

    // The text False, a missing element and an empty element all mean not selected.
    for (const char *selected : {"<Selected>False</Selected>", "", "<Selected/>"}) {
        const auto model = FilterModel::fromXMLElement(element(filterElement("<Predicates/>", selected)));
        ASSERT_TRUE(model) << selected;
        EXPECT_FALSE(model->isSelected()) << selected;
    }
    // The text is compared without regard to letter case: the writer produces "True", but "true"
    // is accepted.
    EXPECT_TRUE(FilterModel::fromXMLElement(element(filterElement("<Predicates/>", "<Selected>true</Selected>")))->isSelected());

    // A null node, a missing UUID and a missing DataChanged each give no filter. The value "x"
    // shows that the two texts are not checked for their form.
    EXPECT_FALSE(FilterModel::fromXMLElement(XMLNode()));
    EXPECT_FALSE(FilterModel::fromXMLElement(element("<Filter><DataChanged>x</DataChanged><Predicates/></Filter>")));
    EXPECT_FALSE(FilterModel::fromXMLElement(element("<Filter><UUID>x</UUID><Predicates/></Filter>")));

    // Both watched predicates are kept; the dictionary has one "watched" entry, the later type's.
    const auto watched = FilterModel::fromXMLElement(element(filterElement(
        "<Predicates><Predicate><Type>WatchedBy</Type><Value>Ann</Value></Predicate>"
        "<Predicate><Type>Watched</Type><Value>True</Value></Predicate></Predicates>")));
    ASSERT_TRUE(watched);
    // The keys come in type order, watched first, although the element lists WatchedBy first. That
    // order decides which of the two fills the shared dictionary entry.
    EXPECT_EQ(watched->predicates().keys(), (QList<T>{T::watched, T::watchedBy}));
    EXPECT_EQ(watched->toDictionary().value("filterItems").toMap(),
              (QVariantMap{{"watched", QVariantList{entry({{"termKey", "watchedBy"}, {"name", "Ann"}})}}}));

    // A later predicate of a type replaces an earlier one.
    const auto twice = FilterModel::fromXMLElement(element(filterElement(
        "<Predicates><Predicate><Type>Tags</Type><Value>a</Value></Predicate>"
        "<Predicate><Type>Tags</Type><Value>b</Value></Predicate></Predicates>")));
    EXPECT_EQ(twice->toDictionary().value("filterItems"), QVariant(QVariantMap{{"tags", QVariantList{"b"}}}));
}

// Dropping a condition this device cannot read would delete it on every device of the account.
TEST_F(FilterModelTest, UnreadPredicatesSurviveBothForms)
{
    const QString director = "<Predicate><Type>Director</Type><Values><Value>Lynch</Value></Values></Predicate>";
    // The type is known, but the To bound is absent, so this fails for another reason than
    // Director, whose type is unknown.
    const QString badYear = "<Predicate><Type>Year</Type><From>1990</From></Predicate>";
    const QString genre = "<Predicate><Type>Genre</Type><Values><Value>Drama</Value></Values></Predicate>";
    // The unread predicates stand last because the dictionary keeps them apart from filterItems,
    // without their position among the others. Writing puts them after the readable ones.
    const QString original = filterElement("<Predicates>" + genre + director + badYear + "</Predicates>");

    const auto read = FilterModel::fromXMLElement(element(original));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->predicates().keys(), QList<T>{T::genre});
    // Each unread predicate is kept as its complete markup, in document order.
    EXPECT_EQ(read->unreadPredicates(), (QStringList{director, badYear}));
    EXPECT_EQ(markupOf(read->toXMLElement()), original);

    const QVariantMap dictionary = read->toDictionary();
    EXPECT_EQ(dictionary.value("unreadPredicates"), QVariant(QStringList{director, badYear}));
    const auto again = FilterModel::fromDictionary(dictionary, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(markupOf(again->toXMLElement()), original);

    // A filter of unread conditions only is still a filter.
    const auto onlyUnknown = FilterModel::fromXMLElement(element(filterElement("<Predicates>" + director + "</Predicates>")));
    ASSERT_TRUE(onlyUnknown);
    // There is nothing in filterItems here, so the unread predicates alone must be enough for the
    // dictionary to be accepted.
    const auto kept = FilterModel::fromDictionary(onlyUnknown->toDictionary(), false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(markupOf(kept->toXMLElement()), filterElement("<Predicates>" + director + "</Predicates>"));

    // Once the year is set again on this device, the local condition replaces the unread one.
    QVariantMap edited = dictionary;
    QVariantMap items = edited.value("filterItems").toMap();
    items.insert("year", QVariantList{entry({{"from", "2000"}, {"to", "2010"}})});
    edited.insert("filterItems", items);
    // Here the list holds plain variants instead of being a string list. Entries that are not
    // element markup, or not text at all, are dropped one by one without losing director beside
    // them.
    edited.insert("unreadPredicates", QVariantList{director, badYear, "not markup", 7});
    const QString written = markupOf(FilterModel::fromDictionary(edited, false)->toXMLElement());
    EXPECT_TRUE(written.contains(director));
    // The unread predicate is matched by its type: filterItems now has a year condition, so
    // writing both would give two Year predicates.
    EXPECT_FALSE(written.contains(badYear));
    EXPECT_TRUE(written.contains("<From>2000</From><To>2010</To>"));
    EXPECT_FALSE(written.contains("not markup"));
}

// A device whose catalogue does not (yet) hold a name turns the condition into an empty list;
// the next upload from it must still carry the condition.
TEST_F(FilterModelTest, ConditionsTheCatalogueCannotExpressAreKeptAsTheyCame)
{
    // Neither "Zombie" nor "Stranger" occurs in the fixture's lists. Both predicates are well
    // formed and of known types, so it is the conversion to a dictionary that cannot express them.
    const QString zombie = "<Predicate><Type>Genre</Type><Values><Value>Zombie</Value></Values></Predicate>";
    const QString stranger = "<Predicate><Type>NotWatchedBy</Type><Value>Stranger</Value></Predicate>";
    const QString original = filterElement("<Predicates>" + zombie + stranger + "</Predicates>");
    const auto read = FilterModel::fromXMLElement(element(original));
    ASSERT_TRUE(read);
    const QVariantMap dictionary = read->toDictionary();
    EXPECT_EQ(dictionary.value("filterItems"),
              QVariant(QVariantMap{{"genre", QVariantList{}}, {"watched", QVariantList{}}}));
    // The keys stay in filterItems with empty lists, and the whole predicates move here, so the
    // names are not lost.
    EXPECT_EQ(dictionary.value("unreadPredicates"), QVariant(QStringList{zombie, stranger}));
    const auto again = FilterModel::fromDictionary(dictionary, false);
    ASSERT_TRUE(again);
    // An empty list does not count as a condition set on this device. If it did, "genre" would
    // displace the kept Zombie predicate, as the edited year does in the test above.
    EXPECT_EQ(markupOf(again->toXMLElement()), original);
}
