/*
 * Exercises the editor for one filter, from opening it on a new or saved filter to the map it
 * returns on Done. The fixture installs a source of choice lists, and open() shows the editor in a
 * navigation controller and collects its results. Pressing a criterion pushes a chooser; its
 * answer comes back through the chooser's own Done or through a direct call to the editor's
 * callback methods, and ends up in filterItems(). Automatic names also depend on the filters kept
 * in the settings, so the tests of names store those before they create an editor.
 */
#include "FiltersUiFixture.h"

#include "collection/FilterModel.h"
#include "collection/FilterPredicate.h"
#include "ui/controls/ChooserWithTextField.h"
#include "filters/FVRangeChooserViewController.h"
#include "filters/FiltersChooser.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TextField.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace {

// Both names are equal, so the text shown for a choice can be compared directly with the name it
// was built from.
QVariantMap named(const QString &name)
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("name_localized"), name}};
}

const QVariantMap drama = named(QStringLiteral("Drama"));
const QVariantMap comedy = named(QStringLiteral("Comedy"));
// The value has a fraction of a second, 250 ms, which lets a later check see whether storing it in
// seconds keeps the fraction.
const QDateTime dateSentinel = QDateTime::fromMSecsSinceEpoch(-6847813817250LL, QTimeZone::utc());

// Builds the stored form of a range criterion, and the ends may be text or numbers.
QVariantMap range(const QVariant &from, const QVariant &to)
{
    return {{QStringLiteral("from"), from}, {QStringLiteral("to"), to}};
}

// Each test gets its own choice lists and result list; navigation points to the controller of the
// latest open().
struct FiltersChooserTest : FiltersUiTest {
    void SetUp() override
    {
        FiltersUiTest::SetUp();
        // The catalogue's lists as the editor asks for them by name.
        const QHash<QString, QVariant> lists{
            {QStringLiteral("getAllYears"), QStringList{QStringLiteral("1990"), QStringLiteral("1995"),
                                                        QStringLiteral("1999"), QStringLiteral("2005")}},
            {QStringLiteral("getNotSpecifiedYear"), QStringLiteral("-1")},
            {QStringLiteral("getAllGenres"), QVariantList{drama, comedy}},
            {QStringLiteral("getNotSpecifiedGenre"), named(QStringLiteral("Not Specified"))},
            {QStringLiteral("getNotSpecifiedTimeInterval"), dateSentinel},
            {QStringLiteral("getAllLentTo"), QStringList{QStringLiteral("Ann")}},
            {QStringLiteral("getNotSpecifiedString"), QStringLiteral("{[<not_spec>]}")},
        };
        // The lambda holds its own copy of the lists, so it stays usable after SetUp() returns. A
        // name outside the table gives an invalid QVariant, meaning no list.
        FilterPredicateHelper::setChoiceListSource([lists](const QString &name) { return lists.value(name); });
    }
    void TearDown() override
    {
        // The source is set globally, so it is cleared here to keep these lists out of later
        // tests.
        FilterPredicateHelper::setChoiceListSource({});
        FiltersUiTest::TearDown();
    }
    // No source means a new filter, and needName false gives the quick filter form without a name
    // row. The callback appends to results, so a test can check both how often Done delivered and
    // what.
    FiltersChooser *open(const std::optional<QVariantMap> &source, bool needName = true)
    {
        auto *editor = new FiltersChooser(source, needName, [this](const QVariantMap &result) { results << result; });
        navigation = new platform::NavigationController(editor);
        show(navigation);
        return editor;
    }
    // Builds a filter as it is kept in the settings. It has no typed name and no offline mark;
    // tests that need those insert them afterwards.
    static QVariantMap saved(const QVariantMap &items, const QString &placeholder, const QString &uuid)
    {
        return {{FilterModel::filterItemsKey, items},
                {FilterModel::filterPlaceholderKey, placeholder},
                {FilterModel::uuidKey, uuid},
                {FilterModel::dataChangedKey, QStringLiteral("2020-01-01 10:00:00")}};
    }
    static void storeFilters(const QVariantList &filters)
    {
        // Replaces the whole list of saved filters, whose placeholders decide which automatic
        // numbers are taken.
        UserDefaultsManager::sharedManager().defs().setValue(QStringLiteral("all_filters"), filters);
    }

    platform::NavigationController *navigation = nullptr;
    QList<QVariantMap> results;
};

} // namespace

TEST_F(FiltersChooserTest, ANewFilterNeedsACriterionAndCarriesOffline)
{
    FiltersChooser *editor = open(std::nullopt);
    ASSERT_TRUE(editor->doneButton());
    // There is no criterion yet, so Done has to be off even though the editor is otherwise ready.
    EXPECT_FALSE(editor->doneButton()->isEnabled());
    EXPECT_EQ(editor->textField()->autocorrectionType(), platform::TextField::AutocorrectionType::No);
    EXPECT_EQ(editor->textField()->keyboardAppearance(), platform::TextField::KeyboardAppearance::Dark);
    // Section 0 is the name row here, so the criteria are in section 1, one row for each filter
    // key.
    const int rows = editor->tableView()->numberOfRowsInSection(1);
    EXPECT_EQ(rows, 39);
    editor->filterItemPressed(QStringLiteral("genre"));
    // The cast gives null if pressing the row pushed some other screen, and the assertion then
    // stops the test before the pointer is used.
    auto *chooser = dynamic_cast<Chooser *>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_TRUE(chooser->choosedAny());
    // Answers in the chooser's place: one genre, not Any, for the key genre. The editor stores the
    // list and returns to the top of the stack.
    editor->chooser(chooser, {drama}, false, QStringLiteral("genre"));
    EXPECT_EQ(navigation->topViewController(), editor);
    EXPECT_TRUE(editor->doneButton()->isEnabled());
    editor->donePressed();
    ASSERT_EQ(results.size(), 1);
    const QVariantMap result = results.last();
    EXPECT_EQ(result.value(FilterModel::filterItemsKey).toMap(), (QVariantMap{{QStringLiteral("genre"), QVariantList{drama}}}));
    EXPECT_EQ(result.value(FilterModel::filterPlaceholderKey), QStringLiteral("Drama"));
    // The new filter has to get an identifier in upper case with the usual 8-4-4-4-12 grouping.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"))
                    .match(result.value(FilterModel::uuidKey).toString())
                    .hasMatch());
    EXPECT_TRUE(result.value(FilterModel::offlineKey).toBool());
    EXPECT_FALSE(result.value(FilterModel::dataChangedKey).toString().isEmpty());
    // Nothing was typed, so the result has a placeholder made from the criterion and no name key.
    EXPECT_FALSE(result.contains(FilterModel::filterNameKey));

    editor->filterItemPressed(QStringLiteral("genre"));
    editor->chooser(chooser, {}, true, QStringLiteral("genre")); // "Any" removes the key
    EXPECT_TRUE(editor->filterItems().isEmpty());
    EXPECT_FALSE(editor->doneButton()->isEnabled());
    // With the criterion gone, the genre row, number 5, goes back to showing Any.
    EXPECT_EQ(cellAt(editor->tableView(), 1, 5)->detailTextLabel()->text(), QStringLiteral("Any"));
}

TEST_F(FiltersChooserTest, AutomaticNames)
{
    struct Case {
        const char *name;
        QVariantMap items;
        QVariantList stored;
        QString expected;
    };
    const QString year = QStringLiteral("year");
    // With two criteria no single value can name the filter, so a numbered name is used.
    const QVariantMap twoCriteria{{year, QVariantList{range(QStringLiteral("1990"), QStringLiteral("1999"))}},
                                  {QStringLiteral("genre"), QVariantList{drama}}};
    // A single criterion names the filter after its value, and a yes/no value also gets the row's
    // title because Yes alone would say nothing. Several criteria take the lowest free number:
    // with Filter 1 and Filter 3 stored, the result is Filter 2.
    const QList<Case> cases{
        {"a year range", {{year, QVariantList{range(QStringLiteral("1990"), QStringLiteral("1999"))}}}, {},
         QStringLiteral("1990 - 1999")},
        {"equal ends read as one", {{year, QVariantList{range(QStringLiteral("1995"), QStringLiteral("1995"))}}}, {},
         QStringLiteral("1995")},
        {"not specified range", {{year, QVariantList{range(QStringLiteral("-1"), QStringLiteral("-1"))}}}, {},
         QStringLiteral("Not Specified")},
        {"two genres", {{QStringLiteral("genre"), QVariantList{drama, comedy}}}, {}, QStringLiteral("Drama, Comedy")},
        {"a yes/no row names its title", {{QStringLiteral("is3D"), QVariantList{QVariantMap{{QStringLiteral("value"), QStringLiteral("1")}, {QStringLiteral("name_localized"), QStringLiteral("Yes")}}}}}, {},
         QStringLiteral("3D: Yes")},
        {"a typed text", {{QStringLiteral("lentTo"), QVariantList{QStringLiteral("Ann")}}}, {}, QStringLiteral("Ann")},
        {"two criteria, nothing saved", twoCriteria, {}, QStringLiteral("Filter 1")},
        {"the first free number", twoCriteria,
         {saved({}, QStringLiteral("Filter 1"), QStringLiteral("A")), saved({}, QStringLiteral("Filter 3"), QStringLiteral("B"))},
         QStringLiteral("Filter 2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        storeFilters(c.stored);
        // The editor is built without a screen, since only its name is read. Its identifier
        // differs from those of the stored filters, so their names all count as taken, and its own
        // placeholder is empty.
        FiltersChooser editor(saved(c.items, QString(), QStringLiteral("NEW")), true, {});
        EXPECT_EQ(editor.placeholder(), c.expected);
    }
}

TEST_F(FiltersChooserTest, ReSavingTheOnlyFilterDoesNotBlockItsOwnName)
{
    const QVariantMap only = saved({{QStringLiteral("year"), QVariantList{range(QStringLiteral("1990"), QStringLiteral("1999"))}},
                                    {QStringLiteral("genre"), QVariantList{drama}}},
                                   QStringLiteral("Filter 2"), QStringLiteral("ONLY"));
    // The stored filter and the edited one share an identifier, so its own Filter 2 does not count
    // as taken. That leaves no taken names, and saving gives Filter 1.
    storeFilters({only});
    FiltersChooser *editor = open(only);
    editor->donePressed();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.last().value(FilterModel::filterPlaceholderKey), QStringLiteral("Filter 1"));
    EXPECT_EQ(results.last().value(FilterModel::uuidKey), QStringLiteral("ONLY"));
    // The source had no offline mark, so an edit must not add one; only a filter created here
    // starts with it.
    EXPECT_FALSE(results.last().contains(FilterModel::offlineKey));
}

// An edit used to drop "offline" (a filter the service never had vanished on the next load)
// and "unreadPredicates" (conditions from other devices were deleted).
TEST_F(FiltersChooserTest, AnEditKeepsOfflineAndUnreadConditionsAndTheTypedName)
{
    QVariantMap source = saved({{QStringLiteral("genre"), QVariantList{drama}}}, QString(), QStringLiteral("E"));
    source.remove(FilterModel::filterPlaceholderKey);
    source.insert(FilterModel::filterNameKey, QStringLiteral("Dramas"));
    source.insert(FilterModel::offlineKey, true);
    source.insert(FilterModel::unreadPredicatesKey, QStringList{QStringLiteral("<Predicate><Type>Mood</Type></Predicate>")});
    // An unknown key, added to show that the result is put together from known keys and is not a
    // copy of the source.
    source.insert(QStringLiteral("somethingElse"), 1);
    FiltersChooser *editor = open(source);
    EXPECT_EQ(editor->textField()->text(), QStringLiteral("Dramas"));
    editor->donePressed();
    ASSERT_EQ(results.size(), 1);
    const QVariantMap result = results.last();
    EXPECT_EQ(result.value(FilterModel::filterNameKey), QStringLiteral("Dramas"));
    EXPECT_TRUE(result.value(FilterModel::offlineKey).toBool());
    EXPECT_EQ(result.value(FilterModel::unreadPredicatesKey), source.value(FilterModel::unreadPredicatesKey));
    EXPECT_FALSE(result.contains(QStringLiteral("somethingElse")));
    // A typed name takes the place of the automatic one, so no placeholder is written beside it.
    EXPECT_FALSE(result.contains(FilterModel::filterPlaceholderKey));
}

TEST_F(FiltersChooserTest, ChooserResultsAreStoredInTheirForms)
{
    FiltersChooser *editor = open(std::nullopt, false);
    EXPECT_EQ(editor->sections().size(), 1); // no name row for a quick filter

    editor->filterItemPressed(QStringLiteral("year"));
    auto *picker = dynamic_cast<FVRangeChooserViewController *>(navigation->topViewController());
    ASSERT_TRUE(picker);
    // The year has no criterion yet, so the picker opens on Any.
    EXPECT_TRUE(picker->anyChoosed());
    // Any has to be switched off for the two ends to count. The indexes refer to the list of
    // years, where 0 is 1990 and 2 is 1999.
    picker->setAnyChoosed(false);
    picker->setFromIndex(0);
    picker->setToIndex(2);
    picker->donePressed();
    EXPECT_EQ(editor->filterItems().value(QStringLiteral("year")),
              QVariantList{range(QStringLiteral("1990"), QStringLiteral("1999"))});
    EXPECT_EQ(navigation->topViewController(), editor);
    EXPECT_EQ(cellAt(editor->tableView(), 0, 13)->detailTextLabel()->text(), QStringLiteral("1990 - 1999"));

    // The not-specified value arrives apart from the two ends and is stored as both of them, so it
    // keeps the form of a range.
    editor->rangeChooser(nullptr, {}, {}, QStringLiteral("-1"), false, QStringLiteral("year"));
    EXPECT_EQ(editor->filterItems().value(QStringLiteral("year")), QVariantList{range(QStringLiteral("-1"), QStringLiteral("-1"))});
    editor->rangeChooser(nullptr, QStringLiteral("1990"), {}, {}, false, QStringLiteral("year")); // half a range: unchanged
    EXPECT_EQ(editor->filterItems().value(QStringLiteral("year")), QVariantList{range(QStringLiteral("-1"), QStringLiteral("-1"))});

    // dateChooser() receives no filter key, so the press before it tells the editor which
    // criterion the dates belong to.
    editor->filterItemPressed(QStringLiteral("addedDate"));
    // The ends become whole seconds, cut towards zero: 1000999 ms gives 1000, and -1500 ms gives
    // -1 where rounding down would give -2.
    const QDateTime from = QDateTime::fromMSecsSinceEpoch(1000999, QTimeZone::utc());
    const QDateTime to = QDateTime::fromMSecsSinceEpoch(-1500, QTimeZone::utc());
    editor->dateChooser(nullptr, from, to, std::nullopt);
    EXPECT_EQ(editor->filterItems().value(QStringLiteral("addedDate")), QVariantList{range(qint64(1000), qint64(-1))});
    editor->filterItemPressed(QStringLiteral("addedDate"));
    editor->dateChooser(nullptr, std::nullopt, std::nullopt, dateSentinel);
    const QVariantMap notSpecifiedDate = editor->filterItems().value(QStringLiteral("addedDate")).toList().value(0).toMap();
    // Unlike ordinary dates, the not-specified date keeps its fraction: -6847813817250 ms is
    // stored as -6847813817.25 seconds. Cutting it to whole seconds would make it a different
    // value from the one it is compared with.
    EXPECT_DOUBLE_EQ(notSpecifiedDate.value(QStringLiteral("from")).toDouble(), -6847813817.25);
    // The template entry is written by hand with just the class and the not-specified operation,
    // which is enough for the stored number to be recognised and described in words.
    EXPECT_EQ(editor->filterDescriptionForTemplate(
                  {{QStringLiteral("class"), QStringLiteral("FVDateChooserViewControllerAbstract")},
                   {QStringLiteral("notSpecifiedSelector"), QStringLiteral("getNotSpecifiedTimeInterval")}},
                  {notSpecifiedDate}, true),
              QStringLiteral("Not Specified"));

    editor->filterItemPressed(QStringLiteral("lentTo"));
    auto *textChooser = dynamic_cast<ChooserWithTextField *>(navigation->topViewController());
    ASSERT_TRUE(textChooser);
    EXPECT_EQ(textChooser->fixedValues(), QStringList{QStringLiteral("Ann")});
    // Selecting not specified stores the marker string from the choice source, while the row shows
    // readable words for it.
    textChooser->setNotSpecifiedSelected(true);
    textChooser->donePressed();
    EXPECT_EQ(editor->filterItems().value(QStringLiteral("lentTo")), QVariantList{QStringLiteral("{[<not_spec>]}")});
    EXPECT_EQ(cellAt(editor->tableView(), 0, 26)->detailTextLabel()->text(), QStringLiteral("Not Specified"));
    editor->filterItemPressed(QStringLiteral("lentTo"));
    // The press opens a chooser again, so the pointer is fetched anew from the top of the stack.
    textChooser = dynamic_cast<ChooserWithTextField *>(navigation->topViewController());
    ASSERT_TRUE(textChooser);
    textChooser->setNotSpecifiedSelected(false);
    // An empty text with not specified switched off means no condition, so the key is removed and
    // no empty string is stored.
    textChooser->setText(QString());
    textChooser->donePressed();
    EXPECT_FALSE(editor->filterItems().contains(QStringLiteral("lentTo")));
}
