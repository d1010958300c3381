/*
 * Exercises the provider that turns a set of titles and a field list into editor sections and
 * rows, and then writes the rows back into records or into stored defaults. A typical test wraps
 * records into containers, builds the provider, looks a row up by its field, changes the row's
 * value, default or option container, and checks what reaches the records or the settings. Stored
 * settings and the fixture's largestNumber and groups steer the results, and they must be set
 * before the call that reads them. The last tests leave the editor out and fill new titles
 * directly from the stored defaults.
 */
#include "PersonalDataFixture.h"

#include "personal/PersonalDataEditorContentProviderHelper.h"
#include "platform/foundation/SettingsStore.h"

#include <QDateTime>
#include <QTimeZone>

namespace filvano::test {
namespace {

using Case = PersonalDataFieldType::Case;
using SectionType = PersonalDataEditorSectionModel::SectionType;
using platform::IndexPath;

// Each key has two uses: the list of chosen fields is saved under the key itself, and it is also
// the prefix of the keys that hold the default value of one field for one kind.
const QString kDiscKey = QStringLiteral("PersonalDataFieldTypesAddDiscItemDefaultsKey");
const QString kMovieKey = QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey");

QList<PersonalDataFieldType> allFields()
{
    return PersonalDataEditorContentProviderHelper::allPersonalDataFieldTypes();
}

// Reduces each row to the plain enum value, so that a section can be compared with a literal list.
// The comparison covers the order of the rows as well as their presence.
QList<Case> fieldsOf(const PersonalDataEditorSectionModel &section)
{
    QList<Case> fields;
    for (const auto &row : section.personalDataEditorModels)
        fields.append(row->personalDataFieldType().value());
    return fields;
}

// Searches across the sections and returns the provider's own row, so edits made through the
// result are seen by the provider. A field without a row gives nullptr, which some tests check
// for; the callers that dereference the result directly rely on the field being present for the
// kinds they built.
PersonalDataEditorRowModelPtr rowOf(const PersonalDataEditorContentProvider &provider, Case field)
{
    for (const auto &row : provider.allPersonalDataEditorModels())
        if (row->personalDataFieldType() == field)
            return row;
    return nullptr;
}

class PersonalDataEditorContentProviderTest : public PersonalDataTest {
protected:
    // Leaves the third and fourth arguments of updateSectionsModels false; tests that need either
    // of them true call that method themselves. Without a key the rows get no default containers,
    // so a test that looks at defaults has to pass one.
    PersonalDataEditorContentProvider built(const CollectionItemList &items, const QList<PersonalDataFieldType> &fields = allFields(),
                                            const std::optional<QString> &key = {})
    {
        PersonalDataEditorContentProvider provider(catalogue());
        provider.updateSectionsModels(containersOf(items), fields, false, false, key);
        return provider;
    }

    // A row built for the provider's own records with one edited value.
    static void edit(const PersonalDataEditorRowModelPtr &row, const AnyPersonalDataFieldModelSlot &model, bool isDefault = false)
    {
        (isDefault ? row->defaultModelsContainer() : row->dataModelsContainer())->updatePersonalDataFieldModel(model);
    }
};

TEST_F(PersonalDataEditorContentProviderTest, SectionsFollowTheRecordKinds)
{
    // A disc title carries fields of three sections, and the expected lists fix the order inside
    // each one.
    const auto disc = built({record(CollectionItemType::DiscTitle)});
    ASSERT_EQ(disc.numberOfSections(), 3);
    EXPECT_EQ(fieldsOf(disc.sectionModel(0)),
              (QList<Case>{Case::group, Case::collectionNumber, Case::rating, Case::location, Case::categories, Case::tags,
                           Case::notes, Case::invisibleToFriends, Case::excludeFromOnlineCollection}));
    EXPECT_EQ(fieldsOf(disc.sectionModel(1)),
              (QList<Case>{Case::purchaseDate, Case::purchasePrice, Case::purchaseCurrency, Case::purchasePlace}));
    EXPECT_EQ(fieldsOf(disc.sectionModel(2)),
              (QList<Case>{Case::valuePerDate, Case::valuePerPrice, Case::valuePerCurrency, Case::condition}));
    EXPECT_EQ(PersonalDataEditorSectionModel::title(SectionType::purchased), QStringLiteral("Purchased"));

    // A TV series carries no purchase or value fields, so those sections are left out instead of
    // being shown empty. The field list is the same as for the disc; only the kind of the record
    // makes the difference.
    const auto serie = built({record(CollectionItemType::TVSeries)});
    ASSERT_EQ(serie.numberOfSections(), 1);
    EXPECT_TRUE(fieldsOf(serie.sectionModel(0)).contains(Case::type));
    EXPECT_FALSE(fieldsOf(serie.sectionModel(0)).contains(Case::location));

    // Without records there is no kind that could carry a field, so even the full field list
    // yields no section.
    EXPECT_EQ(built({}).numberOfSections(), 0);
}

// Both records hold both keys, but a location is read only from the disc title and a type only
// from the series. Each row therefore has one slot, not two, and shows that single value. If the
// kind were ignored, "Shelf S" and "Shelf D" would meet in one row as differing values.
TEST_F(PersonalDataEditorContentProviderTest, EachFieldReadsOnlyTheKindsThatCarryIt)
{
    const auto provider = built({record(CollectionItemType::TVSeries, {{"_type", "Box"}, {"_location", "Shelf S"}}),
                                 record(CollectionItemType::DiscTitle, {{"_type", "Tape"}, {"_location", "Shelf D"}})});
    const auto location = typedContainer<QString>(rowOf(provider, Case::location)->dataModelsContainer());
    ASSERT_EQ(location->personalDataFieldModels().size(), 1);
    EXPECT_EQ(location->displayTitle(), QStringLiteral("Shelf D"));
    const auto type = typedContainer<QString>(rowOf(provider, Case::type)->dataModelsContainer());
    ASSERT_EQ(type->personalDataFieldModels().size(), 1);
    EXPECT_EQ(type->displayTitle(), QStringLiteral("Box"));
}

TEST_F(PersonalDataEditorContentProviderTest, RowsShowTheRecordsValues)
{
    // The two records agree on rating and price, differ in collection number, and hold the same
    // categories in a different order, so one build covers both equal and varying rows.
    auto first = record(CollectionItemType::DiscTitle, {{"_collection_num", qint64(3)}, {"_rating", qint64(7)},
                                                        {"_purchase_price", 2.125}, {"_purchase_date", 86400.0}});
    first->setCategories(QStringList{"C", "A", "B"});
    auto second = record(CollectionItemType::DiscTitle, {{"_collection_num", qint64(4)}, {"_rating", qint64(7)},
                                                         {"_purchase_price", 2.125}, {"_purchase_date", "not a number"}});
    second->setCategories(QStringList{"B", "C", "A"});
    const auto provider = built({first, second});

    const auto number = rowOf(provider, Case::collectionNumber);
    // The numbers 3 and 4 have no common value, so the placeholder stands in for a title. Since
    // numbers exist, the option shows "Do not assign" and not the stored choice.
    EXPECT_EQ(number->dataModelsContainer()->placeholderTitle(), QStringLiteral("(varies)"));
    EXPECT_EQ(number->dataOptionContainer()->displayTitle(), QStringLiteral("Do not assign"));
    EXPECT_EQ(rowOf(provider, Case::rating)->dataModelsContainer()->displayTitle(), QStringLiteral("7.0"));
    // 2.125 has an exact binary form and lies halfway between 2.12 and 2.13. The expected text
    // fixes rounding to the even digit; rounding halves up would give 2.13.
    EXPECT_EQ(rowOf(provider, Case::purchasePrice)->dataModelsContainer()->displayTitle(), QStringLiteral("2.12"));
    // "C, A, B" and "B, C, A" count as the same value and are shown sorted, so order alone never
    // makes a row vary.
    EXPECT_EQ(rowOf(provider, Case::categories)->dataModelsContainer()->displayTitle(), QStringLiteral("A, B, C"));
    // Text under the date key gives an empty slot beside the first record's date.
    const auto date = typedContainer<QDateTime>(rowOf(provider, Case::purchaseDate)->dataModelsContainer());
    ASSERT_EQ(date->personalDataFieldModels().size(), 2);
    // The stored number counts seconds from the start of 1970 in UTC: 86400 seconds are one day,
    // which gives midnight of 2 January. A conversion in local time would move the date on
    // machines in other zones.
    EXPECT_EQ(date->personalDataFieldModels().at(0)->value, QDateTime(QDate(1970, 1, 2), QTime(0, 0), QTimeZone::utc()));
    EXPECT_FALSE(date->personalDataFieldModels().at(1));
    // Neither record stores this switch. A missing switch reads as off, where other fields without
    // a value show "(not set)".
    EXPECT_EQ(rowOf(provider, Case::invisibleToFriends)->dataModelsContainer()->displayTitle(), QStringLiteral("Disabled"));

    // Without numbers the stored option shows, "Next Number" when none is stored.
    const auto plain = built({record(CollectionItemType::DiscTitle), record(CollectionItemType::DiscTitle)});
    EXPECT_EQ(rowOf(plain, Case::collectionNumber)->dataModelsContainer()->placeholderTitle(), QStringLiteral("(not set)"));
    EXPECT_EQ(rowOf(plain, Case::collectionNumber)->dataOptionContainer()->displayTitle(), QStringLiteral("Next Number"));
}

TEST_F(PersonalDataEditorContentProviderTest, RowsBuiltTogetherShowWhatEachRowBuiltAloneShows)
{
    // Marked titles sharing or differing in group and switches, of several kinds: the whole
    // editor, which reads title by title, shows in every row what that row built alone shows.
    const auto disc = [](const QVariantMap &data) { return record(CollectionItemType::DiscTitle, data); };
    // A group is stored as two values, an internal name and the name to show. Each map also sets a
    // different switch, so mixing the maps makes the group and both switches differ at once.
    const QVariantMap films{{"group_name_internal", "films"}, {"group_name", "Films"}, {"_invisible_to_friends", qint64(1)}};
    const QVariantMap kids{{"group_name_internal", "kids"}, {"group_name", "Kids"}, {"_exclude_online_collection", qint64(1)}};
    // The sets cover equal titles, a differing title between two equal ones, a title without data
    // beside a series, and groups that have an internal name but no name to show.
    const QList<CollectionItemList> sets = {
        {disc(films), disc(films)},
        {disc(films), record(CollectionItemType::Movie, kids), disc(films)},
        {disc(films), disc({}), record(CollectionItemType::TVSeries, films)},
        {disc({{"group_name_internal", "films"}}), disc({{"group_name_internal", "films"}})},
    };
    for (qsizetype set = 0; set < sets.size(); ++set) {
        SCOPED_TRACE(set);
        const auto provider = built(sets.at(set));
        for (const PersonalDataEditorRowModelPtr &row : provider.allPersonalDataEditorModels()) {
            SCOPED_TRACE(row->personalDataFieldType().caseName().toStdString());
            // A new provider for every row makes sure that nothing read for an earlier row can
            // influence the expected value.
            PersonalDataEditorContentProvider alone(catalogue());
            const auto expected =
                alone.createPersonalDataEditorModel(row->personalDataFieldType(), containersOf(sets.at(set)), false, {})->dataModelsContainer();
            const auto shown = row->dataModelsContainer();
            EXPECT_EQ(shown->displayTitle(), expected->displayTitle());
            EXPECT_EQ(shown->placeholderTitle(), expected->placeholderTitle());
            EXPECT_EQ(shown->isVarious(), expected->isVarious());
        }
    }
    // The loop only compares two ways of building, which could agree on a wrong result. These
    // checks pin the outcome itself: the movie in set 1 has another group and lacks the invisible
    // switch, so both rows vary, while set 0 shows its shared values.
    const auto mixed = built(sets.at(1));
    EXPECT_TRUE(rowOf(mixed, Case::group)->dataModelsContainer()->isVarious());
    EXPECT_TRUE(rowOf(mixed, Case::invisibleToFriends)->dataModelsContainer()->isVarious());
    EXPECT_EQ(rowOf(built(sets.at(0)), Case::group)->dataModelsContainer()->displayTitle(), QStringLiteral("Films"));
    EXPECT_EQ(rowOf(built(sets.at(0)), Case::invisibleToFriends)->dataModelsContainer()->displayTitle(), QStringLiteral("Enabled"));
}

// The record has no currency, so the row shows the default one. The preset must not count as an
// edit or as varying values, because the user has not changed anything.
TEST_F(PersonalDataEditorContentProviderTest, TheDefaultCurrencyPresetsAnEmptyCurrencyRow)
{
    UserDefaultsManager::sharedManager().setDefaultCurrency(QStringLiteral("EUR"));
    const auto provider = built({record(CollectionItemType::DiscTitle)});
    const auto currency = rowOf(provider, Case::purchaseCurrency)->dataModelsContainer();
    EXPECT_EQ(currency->displayTitle(), QStringLiteral("EUR"));
    EXPECT_FALSE(currency->isEdited());
    EXPECT_FALSE(currency->isVarious());
}

TEST_F(PersonalDataEditorContentProviderTest, RebuildingReusesTheRowsThatStay)
{
    auto provider = built({record(CollectionItemType::DiscTitle)}, {Case::rating, Case::notes});
    const auto rating = rowOf(provider, Case::rating);
    // This edit marks the row, so that the check after the rebuild can tell a kept row from a new
    // one that merely has the same field.
    edit(rating, AnyPersonalDataFieldModel(PersonalDataFieldModel<QVariant>{qint64(5), QStringLiteral("5.0"), {}}));
    provider.updateSectionsModels(containersOf({record(CollectionItemType::DiscTitle)}), {Case::rating, Case::tags}, false, true, {});
    // Compares pointers: the row for rating must be the same object, with its edit intact, while
    // notes goes and tags arrives.
    EXPECT_EQ(rowOf(provider, Case::rating), rating);
    EXPECT_FALSE(rowOf(provider, Case::notes));
    EXPECT_TRUE(rowOf(provider, Case::tags));
    EXPECT_EQ(provider.editedPersonalDataFieldTypes(false), QList<PersonalDataFieldType>{Case::rating});
    EXPECT_TRUE(provider.editedPersonalDataFieldTypes(true).isEmpty()) << "no default containers without a key";
}

TEST_F(PersonalDataEditorContentProviderTest, InsertingAndRemovingKeepTheSectionOrder)
{
    const auto disc = record(CollectionItemType::DiscTitle);
    // The rows fall into the first and the value section, with no purchase section between them.
    // That gap is what the first insert has to fill.
    auto provider = built({disc}, {Case::rating, Case::condition, Case::valuePerPrice});
    ASSERT_EQ(provider.numberOfSections(), 2);
    // Only creates a row; the provider's sections stay unchanged until the row is inserted.
    const auto newRow = [&](Case field) { return provider.createPersonalDataEditorModel(field, containersOf({disc}), false, {}); };

    // The missing purchase section is created at its fixed place, index 1, and pushes the value
    // section from 1 to 2. Index paths taken before such an insert are no longer valid.
    EXPECT_EQ(provider.insertPersonalDataEditorModel(newRow(Case::purchaseDate), std::nullopt), IndexPath(1, 0));
    EXPECT_EQ(provider.sectionModel(2).sectionType, SectionType::valuePer);
    // The value section already holds two rows, so the new one lands at its end, row 2.
    EXPECT_EQ(provider.insertPersonalDataEditorModel(newRow(Case::valuePerCurrency), std::nullopt), IndexPath(2, 2));
    // A row index equal to the number of rows is allowed and appends: the section has one row, so
    // 1 is the last valid position.
    EXPECT_EQ(provider.insertPersonalDataEditorModel(newRow(Case::notes), IndexPath(0, 1)), IndexPath(0, 1));
    EXPECT_EQ(fieldsOf(provider.sectionModel(0)), (QList<Case>{Case::rating, Case::notes}));

    // Removing the only purchase row removes its section as well, and the value section moves back
    // from 2 to 1.
    provider.removePersonalDataEditorModel({1, 0});
    EXPECT_EQ(provider.numberOfSections(), 2);
    EXPECT_EQ(provider.sectionModel(1).sectionType, SectionType::valuePer);
    // The same path is used twice on purpose: after the first removal notes moves up to row 0. The
    // second removal empties the section, which then disappears.
    provider.removePersonalDataEditorModel({0, 0});
    provider.removePersonalDataEditorModel({0, 0});
    EXPECT_EQ(provider.sectionModel(0).sectionType, SectionType::valuePer);
    // Only an insert without an index path makes a section.
    EXPECT_EQ(provider.insertPersonalDataEditorModel(newRow(Case::notes), std::nullopt), IndexPath(0, 0));

    // Location is refused because a TV series does not carry it; group is carried and has no row
    // yet.
    EXPECT_EQ(provider.addablePersonalDataFieldTypes({Case::group, Case::location}, {CollectionItemType::TVSeries}),
              QList<PersonalDataFieldType>{Case::group});
}

using PersonalDataEditorContentProviderDeathTest = PersonalDataEditorContentProviderTest;

// The expected messages are regular expressions matched against the error output of the dying
// process, hence the escaped brackets and dots.
TEST_F(PersonalDataEditorContentProviderDeathTest, WrongIndexesStopWithTheirMessage)
{
    // In this style the child process runs the test binary again from the start, instead of
    // continuing from a fork that may have been made while other threads were running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto disc = record(CollectionItemType::DiscTitle);
    // Gives two sections with one row each. Section 3, row 1 of section 0 and section 2 are
    // therefore all out of range.
    auto provider = built({disc}, {Case::rating, Case::purchasePrice});
    const auto rating = provider.createPersonalDataEditorModel(Case::rating, containersOf({disc}), false, {});
    EXPECT_DEATH(provider.sectionModel(3),
                 "Filvano_2\\.PersonalDataEditorContentProvider - sectionModel\\(at:\\): wrong section: 3\\.");
    EXPECT_DEATH(provider.personalDataEditorModel({0, 1}),
                 "PersonalDataEditorContentProvider - personalDataEditorModel\\(at:\\): wrong indexPath: \\[0, 1\\]\\.");
    // With one row in the section, 0 and 1 are valid insert positions, so 2 is the first one past
    // the end.
    EXPECT_DEATH(provider.insertPersonalDataEditorModel(rating, IndexPath(0, 2)),
                 "insertPersonalDataEditorModel\\(_:at:\\): wrong indexPath: \\[0, 2\\]\\.");
    // The position itself exists here, but it lies in the purchase section, where a rating row
    // does not belong.
    EXPECT_DEATH(provider.insertPersonalDataEditorModel(rating, IndexPath(1, 0)),
                 "insertPersonalDataEditorModel\\(_:at:\\): attempt to insert to wrong section: \\[1, 0\\]\\.");
    EXPECT_DEATH(provider.removePersonalDataEditorModel({2, 0}), "removePersonalDataEditorModel\\(at:\\): wrong indexPath: \\[2, 0\\]\\.");
    EXPECT_DEATH(PersonalDataEditorContentProvider::sectionType(Case::title), "the display-only field title holds no edited value");
}

TEST_F(PersonalDataEditorContentProviderTest, StoredDefaultsAreReadUnderTheListKindAndDataKey)
{
    // The key joins the list key, the number of the kind and the data key with hyphens. A movie
    // has the number 4 and a disc title 1, which is why literal keys in these tests contain "-4-"
    // or "-1-".
    EXPECT_EQ(PersonalDataEditorContentProvider::defaultValueKey(kMovieKey, CollectionItemType::Movie, Case::location),
              QStringLiteral("PersonalDataFieldTypesAddMovieItemDefaultsKey-4-_location"));
    PersonalDataEditorContentProvider provider(catalogue());
    defs().setValue(kMovieKey + QStringLiteral("-4-_location"), QStringLiteral("Attic"));
    defs().setValue(kMovieKey + QStringLiteral("-4-_rating"), QStringLiteral("not a number"));
    const auto location = provider.defaultFieldModel(Case::location, CollectionItemType::Movie, kMovieKey);
    ASSERT_TRUE(location);
    EXPECT_EQ(std::get<PersonalDataFieldModel<QString>>(*location).value, QStringLiteral("Attic"));
    // The value was stored for movies. The same list key with another kind leads to a different
    // settings key, where nothing is stored.
    EXPECT_FALSE(provider.defaultFieldModel(Case::location, CollectionItemType::DiscTitle, kMovieKey));
    EXPECT_FALSE(provider.defaultFieldModel(Case::rating, CollectionItemType::Movie, kMovieKey)) << "a mistyped value is none";
    // A switch has a default even when nothing is stored, namely off, whereas location and rating
    // give no model in that case.
    const auto flag = provider.defaultFieldModel(Case::invisibleToFriends, CollectionItemType::Movie, kMovieKey);
    ASSERT_TRUE(flag);
    EXPECT_EQ(std::get<PersonalDataFieldModel<bool>>(*flag).displayTitle, QStringLiteral("Disabled"));
}

TEST_F(PersonalDataEditorContentProviderTest, NextNumbersAndGroupDefaults)
{
    PersonalDataEditorContentProvider provider(catalogue());
    // Reduces the result to a plain number, with -1 for no default. A wrap past the largest
    // integer would give a different negative number, so the two cannot be confused.
    const auto number = [&] {
        const auto model = provider.defaultFieldModel(Case::collectionNumber, CollectionItemType::DiscTitle, kDiscKey);
        return model ? std::get<PersonalDataFieldModel<QVariant>>(*model).value.toLongLong() : -1;
    };
    largestNumber = 57;
    // No option is stored yet, which means next number: 57 + 1 = 58. With a largest number of 0,
    // numbering starts at 1.
    EXPECT_EQ(number(), 58);
    largestNumber = 0;
    EXPECT_EQ(number(), 1);
    // At the largest integer there is no next number: none, never a wrap to a negative one.
    largestNumber = std::numeric_limits<qint64>::max();
    EXPECT_EQ(number(), -1);
    // Option 0 turns numbering off, so there is no default although 57 would allow 58.
    defs().setValue(QStringLiteral("CollectionNumberOptionDefaultsKey"), qint64(0));
    largestNumber = 57;
    EXPECT_EQ(number(), -1);

    // The stored default is matched against "name", while "name_localized" supplies only the title
    // shown.
    groups = {QVariantMap{{"name", "Films"}, {"name_localized", "My Films"}}, QVariantMap{{"name", "Kids"}, {"name_localized", "Kids"}}};
    const auto group = [&] {
        const auto model = provider.defaultFieldModel(Case::group, CollectionItemType::DiscTitle, kDiscKey);
        return model ? std::get<PersonalDataFieldModel<QString>>(*model) : PersonalDataFieldModel<QString>{};
    };
    defs().setValue(kDiscKey + QStringLiteral("-1-group_name_internal"), QStringLiteral("Kids"));
    EXPECT_EQ(group().value, QStringLiteral("Kids"));
    defs().setValue(kDiscKey + QStringLiteral("-1-group_name_internal"), QStringLiteral("Gone"));
    EXPECT_EQ(group().value, QStringLiteral("Films")) << "a stale stored group gives the first group";
    EXPECT_EQ(group().displayTitle, QStringLiteral("My Films"));
    EXPECT_EQ(group().iconName, QStringLiteral("films"));
}

TEST_F(PersonalDataEditorContentProviderTest, ApplyingDefaultsToOneTitleFollowsTheNumberOption)
{
    const auto disc = record(CollectionItemType::DiscTitle, {{"_collection_num", qint64(9)}});
    largestNumber = 20;
    // Option 0 keeps the record's own 9, option 1 leaves the row without a number, and option 2
    // gives 20 + 1 = 21.
    const QList<std::pair<qint64, qint64>> table = {{0, 9}, {1, -1}, {2, 21}}; // option, number shown (-1: none)
    for (const auto &[option, expected] : table) {
        SCOPED_TRACE(option);
        defs().setValue(QStringLiteral("CollectionNumberOptionDefaultsKey"), option);
        // Built again for each option, so the row starts from the record's value and not from what
        // the previous option left in it.
        auto provider = built({disc}, {Case::collectionNumber}, kDiscKey);
        const auto row = rowOf(provider, Case::collectionNumber);
        provider.applyDefaultValues(row, false, {CollectionItemType::DiscTitle}, kDiscKey);
        const auto common = typedContainer<QVariant>(row->dataModelsContainer())->commonPersonalDataFieldModel();
        EXPECT_EQ(common ? common->value.toLongLong() : -1, expected);
    }
}

// The defaults of a batch edit asked the catalogue for its largest number once for every title,
// each a scan of all titles: 10,000 checked titles took 44 s to open the editor.
TEST_F(PersonalDataEditorContentProviderTest, TheLargestNumberIsAskedOncePerKindNotPerTitle)
{
    largestNumber = 57;
    defs().setValue(QStringLiteral("CollectionNumberOptionDefaultsKey"), qint64(2));
    CollectionItemList items;
    // The kinds alternate, so remembering only the last kind asked for would still query at every
    // title. The answer has to be kept for each kind.
    for (int i = 0; i < 200; ++i)
        items.append(record(i % 2 ? CollectionItemType::Movie : CollectionItemType::DiscTitle));
    auto provider = built(items, {Case::collectionNumber}, kDiscKey);
    EXPECT_LE(maxQueries, 4) << "two kinds, each with data and default slots";
    const auto defaults = typedContainer<QVariant>(rowOf(provider, Case::collectionNumber)->defaultModelsContainer());
    ASSERT_TRUE(defaults);
    // A common value exists only if the defaults of the 200 titles agree. The shared 58 is a
    // preview; separate numbers are handed out when the records are written.
    const auto common = defaults->commonPersonalDataFieldModel();
    EXPECT_EQ(common ? common->value.toLongLong() : -1, 58) << "every title's default is still the next number";
}

TEST_F(PersonalDataEditorContentProviderTest, WriteBackAssignsNumbersByTheOption)
{
    largestNumber = 41;
    CollectionItemList items = {record(CollectionItemType::DiscTitle, {{"_collection_num", qint64(1)}}),
                                record(CollectionItemType::Movie), record(CollectionItemType::DiscTitle)};
    auto provider = built(items, {Case::collectionNumber});
    // This is the container held by the row, so later calls to setOption change what the provider
    // does without a rebuild.
    auto option = typedOptionContainer<CollectionNumberOption>(rowOf(provider, Case::collectionNumber)->dataOptionContainer());
    option->setOption(CollectionNumberOption::CollectionNumberOptionNextNumber);
    provider.fillCollectionItems(items, false, {});
    // Numbers run on from 41 in the order of the items, across both kinds, and replace the 1 that
    // the first title had.
    EXPECT_EQ(items[0]->collectionNumber(), QVariant(qint64(42)));
    EXPECT_EQ(items[1]->collectionNumber(), QVariant(qint64(43)));
    EXPECT_EQ(items[2]->collectionNumber(), QVariant(qint64(44)));
    // The catalogue is asked once and the numbers are counted up from there. Its answer stays 41
    // during the call, so asking again for each title would give 42 three times.
    EXPECT_EQ(maxQueries, 1);

    // "Do not assign" keeps the numbers even when the value row was edited.
    option->setOption(CollectionNumberOption::CollectionNumberOptionDoNotAssign);
    edit(rowOf(provider, Case::collectionNumber), AnyPersonalDataFieldModel(PersonalDataFieldModel<QVariant>{qint64(7), "7", {}}));
    provider.fillCollectionItems(items, true, {});
    EXPECT_EQ(items[0]->collectionNumber(), QVariant(qint64(42)));

    // Near the largest integer the numbers stop instead of wrapping.
    largestNumber = std::numeric_limits<qint64>::max() - 1;
    option->setOption(CollectionNumberOption::CollectionNumberOptionNextNumber);
    provider.fillCollectionItems(items, false, {});
    EXPECT_EQ(items[0]->collectionNumber(), QVariant(std::numeric_limits<qint64>::max()));
    // The first title takes the largest integer, after which there is no next number. The second
    // title keeps the 43 from the earlier write instead of being cleared.
    EXPECT_EQ(items[1]->collectionNumber(), QVariant(qint64(43)));
}

TEST_F(PersonalDataEditorContentProviderTest, ForcedRowsWithoutAValueClearTheRecords)
{
    CollectionItemList items = {record(CollectionItemType::DiscTitle, {{"_invisible_to_friends", true}, {"_notes", "a"}}),
                                record(CollectionItemType::TVSeries, {{"_notes", "b"}})};
    items[0]->setCategories(QStringList{"Horror"});
    auto provider = built(items, {Case::invisibleToFriends, Case::notes, Case::categories, Case::location});
    // An edit to no value clears the field. For a switch, clearing means writing 0 and not
    // removing the key, and this also holds for the series, which had no such key before.
    edit(rowOf(provider, Case::invisibleToFriends), std::nullopt);
    edit(rowOf(provider, Case::categories), AnyPersonalDataFieldModel(PersonalDataFieldModel<QStringList>{{}, "", {}}));
    edit(rowOf(provider, Case::location), AnyPersonalDataFieldModel(PersonalDataFieldModel<QString>{"Shelf", "Shelf", {}}));
    provider.fillCollectionItems(items, true, {});

    EXPECT_EQ(items[0]->value(QStringLiteral("_invisible_to_friends")), QVariant(qint64(0)));
    EXPECT_EQ(items[1]->value(QStringLiteral("_invisible_to_friends")), QVariant(qint64(0)));
    EXPECT_EQ(items[0]->notes(), QStringLiteral("a")) << "values that differ are never written";
    EXPECT_EQ(items[1]->notes(), QStringLiteral("b"));
    // Categories live under two keys. Clearing them removes the list itself but leaves the joined
    // text present as an empty string.
    EXPECT_FALSE(items[0]->data().contains(QStringLiteral("categories")));
    EXPECT_EQ(items[0]->value(QStringLiteral("conc_categories")), QVariant(QStringLiteral("")));
    EXPECT_EQ(items[0]->location(), QStringLiteral("Shelf"));
    // The shelf was set for the whole selection, but a TV series does not carry a location, so its
    // record does not even gain the key.
    EXPECT_FALSE(items[1]->data().contains(QStringLiteral("_location")));
}

TEST_F(PersonalDataEditorContentProviderTest, DoneInConfigurationStoresEditedDefaultsAndTheOptions)
{
    const QList<CollectionItemType> kinds = {CollectionItemType::DiscTitle};
    defs().setValue(kDiscKey + QStringLiteral("-1-_notes"), QStringLiteral("old notes"));
    PersonalDataEditorContentProvider provider(catalogue());
    // In configuration there is no title to edit: the container names a kind and holds a null
    // record. Only the default containers matter here, which is why the edit below targets them.
    provider.updateSectionsModels({{CollectionItemType::DiscTitle, nullptr}}, allFields(), true, false, kDiscKey);
    edit(rowOf(provider, Case::rating), AnyPersonalDataFieldModel(PersonalDataFieldModel<QVariant>{qint64(8), "8.0", {}}), true);
    provider.exportToDefaults(kinds, kDiscKey);

    EXPECT_EQ(defs().value(kDiscKey + QStringLiteral("-1-_rating")), QVariant(qint64(8)));
    // Only edited defaults are stored. The older notes stay as they were, and the switch, which
    // shows off by default, does not get a key.
    EXPECT_EQ(defs().value(kDiscKey + QStringLiteral("-1-_notes")), QVariant(QStringLiteral("old notes")));
    EXPECT_FALSE(defs().contains(kDiscKey + QStringLiteral("-1-_invisible_to_friends")));
    EXPECT_EQ(defs().value(QStringLiteral("CollectionNumberOptionDefaultsKey")).toLongLong(), 2) << "stored although unchanged";
    EXPECT_EQ(defs().value(QStringLiteral("PurchaseDateOptionDefaultsKey")).toLongLong(), 0);
    EXPECT_EQ(defs().value(QStringLiteral("ValuePerDateOptionDefaultsKey")).toLongLong(), 0);

    // Clearing the rating that was set to 8 is a change, so the next export removes its key.
    // Clearing a switch that is already off changes nothing, so no key is written for it.
    provider.clear(rowOf(provider, Case::rating), true);
    provider.clear(rowOf(provider, Case::invisibleToFriends), true);
    provider.exportToDefaults(kinds, kDiscKey);
    EXPECT_FALSE(defs().contains(kDiscKey + QStringLiteral("-1-_rating")));
    EXPECT_FALSE(defs().contains(kDiscKey + QStringLiteral("-1-_invisible_to_friends"))) << "false already was the value";
}

TEST_F(PersonalDataEditorContentProviderTest, NewTitlesReceiveTheirKindsDefaults)
{
    const PersonalDataCatalogue lookups = catalogue();
    largestNumber = 120;
    defs().setValue(kDiscKey + QStringLiteral("-1-_notes"), QStringLiteral("disc notes"));
    defs().setValue(kMovieKey + QStringLiteral("-4-_notes"), QStringLiteral("movie notes"));
    defs().setValue(kDiscKey + QStringLiteral("-1-_rating"), 6.5);

    // No stored list: every field of the full list is written, each from its stored or fresh default.
    const CollectionItemList one = {record(CollectionItemType::DiscTitle, {{"_tags", "old"}})};
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(one, lookups);
    EXPECT_EQ(one[0]->notes(), QStringLiteral("disc notes"));
    EXPECT_EQ(one[0]->personalRating(), QVariant(6.5));
    EXPECT_EQ(one[0]->collectionNumber(), QVariant(qint64(121)));
    // Tags have no stored default, and a field on the list without one is cleared in the new
    // title. Switches are the exception, as the next check shows: they are written as 0.
    EXPECT_FALSE(one[0]->data().contains(QStringLiteral("_tags")));
    EXPECT_EQ(one[0]->value(QStringLiteral("_exclude_online_collection")), QVariant(qint64(0)));

    // A disc title and a movie in one call: each its own kind's defaults, numbers running on.
    const CollectionItemList mixed = {record(CollectionItemType::DiscTitle), record(CollectionItemType::Movie),
                                      record(CollectionItemType::DiscTitle)};
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(mixed, lookups);
    EXPECT_EQ(mixed[0]->notes(), QStringLiteral("disc notes"));
    EXPECT_EQ(mixed[1]->notes(), QStringLiteral("movie notes"));
    QSet<qint64> numbers;
    for (const auto &item : mixed)
        numbers.insert(item->collectionNumber().toLongLong());
    // Compared as a set, because the numbers must be distinct and without gaps, but it is left
    // open which title gets which. They start at 121 again since largestNumber is still 120.
    EXPECT_EQ(numbers, (QSet<qint64>{121, 122, 123}));

    // Episodes receive no defaults, so the whole data map must come back unchanged, without even
    // an added switch.
    const CollectionItemList episode = {record(CollectionItemType::Episode)};
    const QVariantMap before = episode[0]->data();
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(episode, lookups);
    EXPECT_EQ(episode[0]->data(), before);

    // A stored list limits the fields.
    UserDefaultsManager::sharedManager().savePersonalDataFieldTypes(QList<int>{int(Case::rating)}, kDiscKey);
    // A default for notes is still stored at this point. That "kept" survives shows that the list,
    // and not the presence of a default, decides which fields are written.
    const CollectionItemList limited = {record(CollectionItemType::DiscTitle, {{"_notes", "kept"}})};
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(limited, lookups);
    EXPECT_EQ(limited[0]->notes(), QStringLiteral("kept"));
    EXPECT_EQ(limited[0]->personalRating(), QVariant(6.5));
}

// A stored list naming a display-only field used to stop the program on adding a title.
TEST_F(PersonalDataEditorContentProviderTest, AddingATitleSkipsDisplayOnlyFieldsOfTheStoredList)
{
    defs().setValue(kDiscKey + QStringLiteral("-1-_rating"), 6.5);
    // Rating stands between the two display-only entries, so the test also shows that reading goes
    // on after a skipped entry.
    UserDefaultsManager::sharedManager().savePersonalDataFieldTypes(QList<int>{18, int(Case::rating), 22}, kDiscKey);
    const CollectionItemList added = {record(CollectionItemType::DiscTitle, {{"_notes", "kept"}})};
    PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(added, catalogue());
    EXPECT_EQ(added[0]->personalRating(), QVariant(6.5));
    // Skipping entries must not fall back to the full field list, which would clear these notes
    // because no default is stored for them.
    EXPECT_EQ(added[0]->notes(), QStringLiteral("kept"));
}

} // namespace
} // namespace filvano::test
