/*
 * Drives the personal data editor inside a window harness: records go in, rows are tapped or typed
 * into, and the resulting screens, containers and records are checked. An edit lands in the
 * container of its row, either from the cell itself or from a chooser pushed onto the navigation
 * stack. Done then writes the edited values into the records and hands them, with the list of
 * affected field types, to a callback that a recorder captures. The scene registry, the lookups
 * and the user defaults are shared by the whole process, so scenes must be registered and stored
 * field lists saved before an editor is made.
 */
#include "PersonalScreenFixture.h"

#include "groups/GroupsScreens.h"
#include "groups/GroupsViewController.h"
#include "model/DiscItem.h"
#include "personal/PersonalDataEditorViewController.h"
#include "personal/PersonalLookups.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "platform/views/Window.h"
#include "ui/cells/DetailsTextFieldTableViewCell.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ChooserWithTextField.h"

#include <QDateTime>
#include <QLineEdit>
#include <QThread>
#include <QTimeZone>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

using FieldCase = PersonalDataFieldType::Case;
using Options = PersonalDataEditorViewControllerOptions;

// Plays the part of whoever opened the editor and keeps each Done report in order of arrival, so a
// test can check both how often Done reported and what it said.
class RecordingOwner {
public:
    struct Call {
        CollectionItemList items;
        QList<PersonalDataFieldType> fieldTypes;
    };
    // What the editor's owner hands it.
    PersonalDataEditorDone done()
    {
        // The callback holds a bare this, so the recorder has to outlive the editors it is given
        // to. The fixture owns it, and the harness local to each test is destroyed earlier.
        return [this](platform::ViewController *, const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes) {
            calls.append({items, fieldTypes});
        };
    }
    QList<Call> calls;
};

// Configuration tests save a field list as raw integers under this key before opening the editor,
// which reads its rows from there and writes them back on Done.
const QString kBatchKey = QStringLiteral("PersonalDataFieldTypesBatchEditDefaultsKey");

// Gives each test a fresh recorder, registered personal scenes and fixed lookups, plus helpers
// that address a row by its field type instead of by a fixed position.
class PersonalDataEditorTest : public PersonalScreenTest {
protected:
    void SetUp() override
    {
        PersonalScreenTest::SetUp();
        // The registry may still hold scenes from earlier tests, so it is emptied before the
        // personal ones are added. PersonalDataEditorViewController::make() ends the program when
        // its scene is absent.
        platform::Registry::shared().clear();
        registerPersonalScreens();
        owner = std::make_shared<RecordingOwner>();
        // These three names are what the location chooser offers, which lets the tests below
        // compare its whole list.
        PersonalLookups::shared().locations = [] { return QStringList{"Attic", "Shelf A", "Shelf B"}; };
        PersonalLookups::shared().movieItemTypes = [] { return QVariantList{}; };
    }
    void TearDown() override
    {
        // The lookups would otherwise carry these lambdas into the next test. The base class goes
        // last, mirroring SetUp, where it goes first.
        PersonalLookups::reset();
        platform::Registry::shared().clear();
        PersonalScreenTest::TearDown();
    }

    // Builds a record from data keys such as _location. Note that setDataValue takes the value
    // first and the key second, the reverse of the map's order.
    static CollectionItemPtr disc(const QVariantMap &data = {})
    {
        CollectionItemPtr item = CollectionItem::makeRecordOfClass(QStringLiteral("DiscItem"));
        for (auto it = data.begin(); it != data.end(); ++it)
            item->setDataValue(it.value(), it.key());
        return item;
    }

    // Returns the editor configured but not yet shown, so a test can still narrow its field subset
    // before show() puts it into the window.
    PersonalDataEditorViewController *editor(const CollectionItemList &items, Options options = Options::batchEdit(),
                                             const std::optional<QString> &key = kBatchKey)
    {
        PersonalDataEditorViewController *screen = PersonalDataEditorViewController::make();
        screen->setOptions(options);
        screen->setPersonalDataFieldTypesUserDefaultsKey(key);
        screen->setDone(owner->done());
        screen->setCollectionItems(items);
        return screen;
    }
    // The navigation controller is needed because choosers are pushed onto its stack. Its
    // topViewController tells the tests whether one has opened or closed.
    PersonalDataEditorViewController *show(ScreenHarness &harness, PersonalDataEditorViewController *screen)
    {
        harness.show(new platform::NavigationController(screen));
        return screen;
    }

    // Searches the content provider rather than the table, so a row scrolled out of view is found
    // too. A type without a row gives a default index path, which the helpers below pass on
    // unchecked: the field must be among the editor's current rows.
    static platform::IndexPath rowOf(PersonalDataEditorViewController *screen, PersonalDataFieldType type)
    {
        PersonalDataEditorContentProvider &content = screen->personalDataEditorContentProvider();
        for (int section = 0; section < content.numberOfSections(); ++section)
            for (int row = 0; row < content.numberOfRows(section); ++row)
                if (content.personalDataEditorModel({section, row})->personalDataFieldType() == type)
                    return {section, row};
        return {};
    }
    // Returns the container the screen itself works on. Reading it shows the effect of a tap, and
    // updating it makes an edit that Done will report, without any typing.
    static PersonalDataEditorFieldModelsContainerPtr dataOf(PersonalDataEditorViewController *screen, PersonalDataFieldType type)
    {
        return screen->personalDataEditorContentProvider().personalDataEditorModel(rowOf(screen, type))->dataModelsContainer();
    }
    // The row is scrolled into view without animation and laid out first, so that a cell exists
    // for it when the table is asked.
    static platform::TableViewCell *cellOf(PersonalDataEditorViewController *screen, PersonalDataFieldType type)
    {
        const platform::IndexPath path = rowOf(screen, type);
        screen->tableView()->scrollToRowAtIndexPath(path, platform::TableView::ScrollPosition::Middle, false);
        screen->tableView()->layoutIfNeeded();
        return screen->tableView()->cellForRowAtIndexPath(path);
    }
    // Looks for a button by its visible title in the topmost overlay. The result is false when no
    // overlay is open or no button has that title, so callers assert on it. Settling after the tap
    // lets the alert's action finish before the caller looks at the screen.
    static bool tapAlertButton(ScreenHarness &harness, const QString &title)
    {
        platform::View *overlay = harness.window().topOverlay();
        if (!overlay)
            return false;
        for (platform::Button *button : overlay->findChildren<platform::Button *>()) {
            if (button->currentTitle() == title) {
                harness.tap(button);
                harness.settle();
                return true;
            }
        }
        return false;
    }

    // Made anew in SetUp, so each test starts with no recorded calls.
    std::shared_ptr<RecordingOwner> owner;
};

TEST_F(PersonalDataEditorTest, DifferingLocationsAskOnceThenAChosenValueReachesBothTitles)
{
    ScreenHarness harness;
    const CollectionItemList items{disc({{"_location", "Shelf A"}}), disc({{"_location", "Shelf B"}})};
    PersonalDataEditorViewController *screen = show(harness, editor(items));
    const auto navigation = screen->navigationController();

    // The two titles disagree, so the tap brings up a question instead of the chooser.
    harness.tap(cellOf(screen, FieldCase::location));
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Filvano")));
    EXPECT_TRUE(harness.overlayTexts().join(u' ').contains(u"The field 'Location' contains different values"));
    ASSERT_TRUE(tapAlertButton(harness, QStringLiteral("No")));
    EXPECT_EQ(navigation->topViewController(), screen);
    // No also clears the selection, leaving the row ready for the second tap below.
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow().isValid());

    harness.tap(cellOf(screen, FieldCase::location));
    harness.settle();
    ASSERT_TRUE(tapAlertButton(harness, QStringLiteral("Yes"))) << "No asks again next time";
    auto *chooser = qobject_cast<ChooserWithTextField *>(navigation->topViewController());
    ASSERT_TRUE(chooser);
    // Differing values have no common one to start from, so the field is empty and the list still
    // offers all three locations, including the two in use.
    EXPECT_EQ(chooser->text(), QString());
    EXPECT_EQ(chooser->fixedValues(), (QStringList{"Attic", "Shelf A", "Shelf B"}));
    EXPECT_EQ(chooser->placeholder(), u"(location)");
    harness.type(chooser->textField()->editor(), QStringLiteral("Garage"));
    // The chooser's right bar button takes over the typed text and pops back to the editor. Garage
    // is not among the offered names, so free text is accepted as well.
    chooser->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(dataOf(screen, FieldCase::location)->isEdited());

    screen->doneBarButtonItem()->trigger();
    ASSERT_EQ(owner->calls.size(), 1);
    // A location belongs to neither the purchase nor the value fields, so no currency is added to
    // the report.
    EXPECT_EQ(owner->calls.first().fieldTypes, QList<PersonalDataFieldType>{FieldCase::location});
    ASSERT_EQ(owner->calls.first().items.size(), 2);
    for (const CollectionItemPtr &item : owner->calls.first().items)
        EXPECT_EQ(item->data().value(QStringLiteral("_location")).toString(), u"Garage");
}

TEST_F(PersonalDataEditorTest, OneTitlesLocationStandsInTheChooserAndLeavesItsList)
{
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc({{"_location", "Shelf A"}})}));
    harness.tap(cellOf(screen, FieldCase::location));
    harness.settle();
    auto *chooser = qobject_cast<ChooserWithTextField *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser) << "a value all titles share opens at once";
    EXPECT_EQ(chooser->text(), u"Shelf A");
    // The current value moves into the text field and drops out of the list: Attic, Shelf A, Shelf
    // B without Shelf A leaves two names.
    EXPECT_EQ(chooser->fixedValues(), (QStringList{"Attic", "Shelf B"}));
}

// A value longer than its row used to show its end, its first letters cut at the left edge.
TEST_F(PersonalDataEditorTest, AChosenValueTooLongForItsRowShowsItsStart)
{
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc({{"_location", "Shelf A"}})}));
    harness.clickInWindow(cellOf(screen, FieldCase::location));
    harness.settle();
    auto *chooser = qobject_cast<ChooserWithTextField *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    harness.clickInWindow(chooser->textField());
    // The End key puts the cursor behind "Shelf A", so the long text is appended and the result
    // begins with "Shelf A, the box".
    harness.pressKeyInWindow(Qt::Key_End);
    harness.typeInWindow(QStringLiteral(", the box behind the old magazines on the second shelf from the top"));
    chooser->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    ASSERT_EQ(screen->navigationController()->topViewController(), screen);

    auto *cell = qobject_cast<DetailsTextFieldTableViewCell *>(cellOf(screen, FieldCase::location));
    ASSERT_TRUE(cell);
    QLineEdit *field = cell->titleTextFiled()->editor();
    ASSERT_TRUE(field->text().startsWith(u"Shelf A, the box")) << field->text().toStdString();
    harness.shownOnScreen();
    // A point two pixels inside the left edge, at half height, must map to cursor position 0. A
    // field scrolled towards its end would give a later position there.
    EXPECT_EQ(field->cursorPositionAt(QPoint(field->contentsRect().left() + 2, field->height() / 2)), 0)
        << "the field's left edge shows its first letter";
    EXPECT_TRUE(harness.layoutIsSound());
}

TEST_F(PersonalDataEditorTest, DoneNamesTheEditedFieldsWithTheCurrenciesTheyNeed)
{
    struct Case {
        const char *name;
        QList<std::pair<FieldCase, AnyPersonalDataFieldModelSlot>> edits;
        QList<PersonalDataFieldType> reported;
    };
    const auto text = [](FieldCase type, const QString &value) -> AnyPersonalDataFieldModelSlot {
        return makeFieldModel(type, std::optional<QString>(value));
    };
    const QDateTime day(QDate(2024, 3, 1), QTime(0, 0), QTimeZone::utc());
    // The expected lists put the edited fields first and then add the currency of each group
    // touched, purchase before value, unless that currency was itself edited. Condition counts as
    // a value field. Editing purchasePlace and condition thus reports four types: the two edits,
    // purchaseCurrency and valuePerCurrency. Editing purchasePrice and purchaseCurrency reports
    // just those two, without a duplicate.
    const Case cases[] = {
        {"condition alone", {{FieldCase::condition, text(FieldCase::condition, "Mint")}}, {FieldCase::condition, FieldCase::valuePerCurrency}},
        {"price and currency",
         {{FieldCase::purchasePrice, makeFieldModel(FieldCase::purchasePrice, std::optional<QVariant>(3.5))},
          {FieldCase::purchaseCurrency, text(FieldCase::purchaseCurrency, "EUR")}},
         {FieldCase::purchasePrice, FieldCase::purchaseCurrency}},
        {"purchase currency and value date",
         {{FieldCase::purchaseCurrency, text(FieldCase::purchaseCurrency, "EUR")}, {FieldCase::valuePerDate, {}}},
         {FieldCase::purchaseCurrency, FieldCase::valuePerDate, FieldCase::valuePerCurrency}},
        {"a purchase and a value field",
         {{FieldCase::purchasePlace, text(FieldCase::purchasePlace, "Shop")}, {FieldCase::condition, text(FieldCase::condition, "Good")}},
         {FieldCase::purchasePlace, FieldCase::condition, FieldCase::purchaseCurrency, FieldCase::valuePerCurrency}},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(step.name);
        // The recorder is shared by all rows of the table, so it is emptied here for the count of
        // one below to hold in each pass.
        owner->calls.clear();
        ScreenHarness harness;
        PersonalDataEditorViewController *screen = show(harness, editor({disc()}));
        for (const auto &[type, model] : step.edits) {
            PersonalDataEditorFieldModelsContainerPtr container = dataOf(screen, type);
            // The date's slot in the table is empty; its model comes from this screen's content
            // provider, which can only be asked once the editor exists.
            if (type == FieldCase::valuePerDate)
                container->updatePersonalDataFieldModel(*screen->personalDataEditorContentProvider().makeFieldModel(type, day));
            else
                container->updatePersonalDataFieldModel(model);
        }
        screen->doneButtonDidPress();
        ASSERT_EQ(owner->calls.size(), 1);
        EXPECT_EQ(owner->calls.first().fieldTypes, step.reported);
    }
}

TEST_F(PersonalDataEditorTest, TypingAPriceEnablesDoneAndReportsItWithItsCurrency)
{
    ScreenHarness harness;
    const CollectionItemPtr item = disc();
    PersonalDataEditorViewController *screen = show(harness, editor({item}));
    EXPECT_FALSE(screen->doneBarButtonItem()->isEnabled()) << "batch editing needs an edited field";

    auto *cell = qobject_cast<DetailsTextFieldTableViewCell *>(cellOf(screen, FieldCase::purchasePrice));
    ASSERT_TRUE(cell);
    cell->titleTextFiled()->becomeFirstResponder();
    // The text is typed into the focused field, and refusing the x must leave the accepted 12.5 in
    // place.
    harness.type(cell->titleTextFiled()->editor(), QStringLiteral("12.5x"));
    EXPECT_EQ(cell->titleTextFiled()->text(), u"12.5") << "the letter is refused";
    EXPECT_TRUE(screen->doneBarButtonItem()->isEnabled());
    screen->doneBarButtonItem()->trigger();
    ASSERT_EQ(owner->calls.size(), 1);
    // Only the price was typed; its currency is reported along with it.
    EXPECT_EQ(owner->calls.first().fieldTypes, (QList<PersonalDataFieldType>{FieldCase::purchasePrice, FieldCase::purchaseCurrency}));
    // The pointer is the one handed to the editor, so this shows that Done wrote into that very
    // record rather than into a copy.
    EXPECT_DOUBLE_EQ(item->data().value(PersonalDataFieldType(FieldCase::purchasePrice).dataKey()).toDouble(), 12.5);

    // Every character can be deleted again, which clears the price.
    for (int i = 0; i < 4; ++i)
        harness.pressKey(cell->titleTextFiled()->editor(), Qt::Key_Backspace);
    // 12.5 has four characters, so four backspaces empty the field. The container then holds no
    // value at all, not a price of zero.
    EXPECT_EQ(cell->titleTextFiled()->text(), QString());
    EXPECT_TRUE(dataOf(screen, FieldCase::purchasePrice)->hasNoValues());
}

// The editor's records used to be freed on the main thread as it closed: with the thousands of
// a batch edit, a stall of the window of its own.
TEST_F(PersonalDataEditorTest, ClosingFreesTheEditedRecordsOffTheMainThread)
{
    // Notes the thread its destructor runs on. The result goes through a pointer to the test's
    // variable, because the record itself no longer exists when it is read.
    struct FreedDisc : DiscItem {
        std::atomic<QThread *> *freedOn = nullptr;
        ~FreedDisc() override { freedOn->store(QThread::currentThread()); }
    };
    // Declared before the harness and therefore destroyed after it. It is atomic because one
    // thread writes it while another polls it.
    std::atomic<QThread *> freedOn{nullptr};
    ScreenHarness harness;
    // The empty controller below the editor gives the navigation bar a back button and leaves
    // something to return to.
    auto *navigation = new platform::NavigationController(new platform::ViewController);
    harness.show(navigation);
    {
        // The inner block ends the test's own reference to the record. Without it the record would
        // survive the editor and be freed here, on the main thread.
        auto record = std::make_shared<FreedDisc>();
        record->freedOn = &freedOn;
        navigation->pushViewController(editor({record}), true);
        harness.settle();
    }
    EXPECT_TRUE(harness.layoutIsSound());
    harness.clickInWindow(navigation->navigationBar()->backButton());
    harness.settle();
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    // The release may come after the pop, so the main queue is drained for up to 30 seconds until
    // a thread is recorded. This has to be asserted first, since a null pointer would also differ
    // from the current thread and pass the next check.
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(30), [&] { return freedOn.load() != nullptr; }));
    EXPECT_NE(freedOn.load(), QThread::currentThread());
}

TEST_F(PersonalDataEditorTest, PriceAndNumberFieldsTakeOnlyWhatTheyCanStore)
{
    struct Case {
        const char *locale;
        FieldCase field;
        QString text;
        bool accepted;
    };
    // Prices take 99999.99 but neither a sixth digit before the separator nor a third after it.
    // The separator follows the locale: 1,234 is refused under de_DE because the comma makes it
    // three decimals, as the point does in 1.234 under en_US. Collection numbers are whole and may
    // be negative, and twenty nines exceed a 64-bit integer, whose largest value has nineteen
    // digits. Empty text is accepted for both kinds, otherwise a field could not be cleared.
    const Case cases[] = {
        {"en_US", FieldCase::purchasePrice, "1234.5", true},   {"en_US", FieldCase::purchasePrice, "99999.99", true},
        {"en_US", FieldCase::purchasePrice, "123456", false},  {"en_US", FieldCase::purchasePrice, "1.234", false},
        {"en_US", FieldCase::purchasePrice, "12a", false},     {"en_US", FieldCase::valuePerPrice, "", true},
        {"de_DE", FieldCase::valuePerPrice, "1234,5", true},   {"de_DE", FieldCase::valuePerPrice, "1,234", false},
        {"de_DE", FieldCase::valuePerPrice, "123456", false},  {"en_US", FieldCase::collectionNumber, "42", true},
        {"en_US", FieldCase::collectionNumber, "-3", true},    {"en_US", FieldCase::collectionNumber, "4.2", false},
        {"en_US", FieldCase::collectionNumber, "x", false},    {"en_US", FieldCase::collectionNumber, "", true},
        {"en_US", FieldCase::collectionNumber, "99999999999999999999", false},
    };
    for (const Case &step : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 \"%3\"").arg(step.locale, PersonalDataFieldType(step.field).caseName(), step.text).toStdString());
        // The default locale is set before the screen is built, so that the editor works with this
        // row's separator from the start.
        QLocale::setDefault(QLocale(QString::fromLatin1(step.locale)));
        ScreenHarness harness;
        PersonalDataEditorViewController *screen = show(harness, editor({disc()}));
        auto *cell = qobject_cast<DetailsTextFieldTableViewCell *>(cellOf(screen, step.field));
        ASSERT_TRUE(cell);
        ASSERT_TRUE(cell->delegate());
        // The delegate is asked directly with the whole proposed text, the question that decides
        // whether a change to the field goes through.
        EXPECT_EQ(cell->delegate()->detailsTextFieldTableViewCellShouldChangeTextTo(cell, cell->titleTextFiled(), step.text),
                  step.accepted);
    }
}

TEST_F(PersonalDataEditorTest, TheNumberRowIsTypedForOneTitleAndAnOptionSheetForTwo)
{
    ScreenHarness harness;
    PersonalDataEditorViewController *one = show(harness, editor({disc()}));
    auto *typed = qobject_cast<DetailsTextFieldTableViewCell *>(cellOf(one, FieldCase::collectionNumber));
    ASSERT_TRUE(typed);
    // The cell class has a static member of the same name that hides the base class method, so the
    // cast is needed to reach the identifier this cell really carries.
    EXPECT_EQ(static_cast<platform::TableViewCell *>(typed)->reuseIdentifier(), DetailsTextFieldTableViewCell::reuseIdentifier);
    EXPECT_TRUE(typed->titleTextFiled()->isEnabled());
    // With one title the number is typed in the cell itself, so asking for an editor opens no
    // sheet.
    one->showEditor(rowOf(one, FieldCase::collectionNumber));
    EXPECT_FALSE(one->currentActionSheet());

    PersonalDataEditorViewController *two = show(harness, editor({disc(), disc()}));
    harness.tap(cellOf(two, FieldCase::collectionNumber));
    harness.settle();
    // A QPointer becomes null when the sheet is deleted, so it cannot be left dangling after a
    // dismissal.
    QPointer<FVActionSheetViewController> sheet = two->currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->actionTitle(), u"Collection Number");
    sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    harness.settle();
    EXPECT_FALSE(two->currentActionSheet()) << "cancel clears the sheet and changes nothing";

    harness.tap(cellOf(two, FieldCase::collectionNumber));
    harness.settle();
    sheet = two->currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), u"Next Number");
    sheet->dismissWithClickedButtonIndex(2, false);
    harness.settle();
    const auto option = typedOptionContainer<CollectionNumberOption>(
        two->personalDataEditorContentProvider().personalDataEditorModel(rowOf(two, FieldCase::collectionNumber))->dataOptionContainer());
    // With several titles the choice is an option, not a number, so it is read from the option
    // container instead of the data container used elsewhere.
    ASSERT_TRUE(option);
    EXPECT_EQ(option->option(), CollectionNumberOption::CollectionNumberOptionNextNumber);
    EXPECT_EQ(option->displayTitle(), u"Next Number");
    EXPECT_TRUE(option->isEdited());
}

TEST_F(PersonalDataEditorTest, NoRatingStoresNoneAndPopsTheRatingScreen)
{
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc({{"_rating", 7.0}})}));
    harness.tap(cellOf(screen, FieldCase::rating));
    harness.settle();
    platform::NavigationController *navigation = screen->navigationController();
    ASSERT_NE(navigation->topViewController(), screen);
    // -1 is how the rating screen says that no rating was chosen. The stored 7.0 is removed rather
    // than replaced by -1, and the removal counts as an edit.
    screen->ratingViewControllerDidSelectRating(-1);
    harness.settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_TRUE(dataOf(screen, FieldCase::rating)->hasNoValues());
    EXPECT_TRUE(dataOf(screen, FieldCase::rating)->isEdited());
}

TEST_F(PersonalDataEditorTest, TheGroupRowPicksAGroupWithItsNameAndIcon)
{
    // The fixture registers just the personal screens, while this row opens the group list, which
    // has a registration of its own.
    registerGroupsScreens();
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc({{"group_name_internal", "owned"}, {"group_name", "Owned"}})}));
    harness.tap(cellOf(screen, FieldCase::group));
    harness.settle();
    platform::NavigationController *navigation = screen->navigationController();
    auto *groups = dynamic_cast<GroupsViewController *>(navigation->topViewController());
    ASSERT_TRUE(groups);
    // The list receives the internal name "owned" to mark the current group, not the displayed
    // "Owned".
    EXPECT_EQ(groups->choosedServiceName(), std::optional<QString>(QStringLiteral("owned")));
    EXPECT_EQ(groups->navigationItem()->title(), PersonalDataFieldType(FieldCase::group).title());

    // Calling the callback stands in for a tap on a group. The one-word name becomes the stored
    // value and the two-word name the displayed title, while the icon name is in lower case,
    // unlike any string passed in here.
    groups->selectionCallback()(std::make_shared<GroupsViewController::GroupModel>(
        QStringLiteral("Wishlist"), QStringLiteral("Wish List"), QStringLiteral("Wish List"), std::nullopt, 3, std::nullopt, false,
        false));
    harness.settle();
    EXPECT_EQ(navigation->topViewController(), screen);
    const auto stored = typedContainer<QString>(dataOf(screen, FieldCase::group))->commonPersonalDataFieldModel();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value, u"Wishlist");
    EXPECT_EQ(stored->displayTitle, u"Wish List");
    EXPECT_EQ(stored->iconName, std::optional<QString>(QStringLiteral("wishlist")));
}

TEST_F(PersonalDataEditorTest, ConfigurationModeAddsRemovesAndKeepsRowsInTheirSections)
{
    // Saved before the editor is made, so it opens with two rows, notes and purchase date, each in
    // a section of its own.
    UserDefaultsManager::sharedManager().savePersonalDataFieldTypes(
        QList<int>{PersonalDataFieldType(FieldCase::notes).rawValue(), PersonalDataFieldType(FieldCase::purchaseDate).rawValue()}, kBatchKey);
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = editor({disc()});
    // The subset limits what may be added. Of these five fields two already have rows, which
    // leaves three to offer.
    screen->setPersonalDataFieldsSubset(PersonalDataFieldsSubset::custom(
        {FieldCase::notes, FieldCase::purchaseDate, FieldCase::valuePerPrice, FieldCase::purchasePlace, FieldCase::condition}));
    show(harness, screen);
    screen->editButtonDidPress();
    platform::TableView *table = screen->tableView();
    ASSERT_TRUE(table->isEditing());
    ASSERT_EQ(table->numberOfSections(), 2);

    // A row dragged onto another section snaps back; within its section it may go anywhere.
    EXPECT_EQ(screen->targetIndexPathForMoveFromRowAtIndexPath(table, {0, 0}, {1, 0}), platform::IndexPath(0, 0));

    ASSERT_TRUE(screen->addBarButtonItem());
    screen->addBarButtonItem()->trigger();
    harness.settle();
    QPointer<FVActionSheetViewController> sheet = screen->currentActionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->actionTitle(), u"Select field to add:");
    // The offers are not in the order of the subset above, which names the price first and the
    // condition last, so the indexes used below depend on this order.
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), u"Condition");
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), u"Estimated Value");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), u"Purchase Place");
    sheet->dismissWithClickedButtonIndex(1, false); // the first value field brings its section
    harness.settle();
    EXPECT_EQ(table->numberOfSections(), 3);
    // One of the three missing fields is in, so two passes remain. Each adds whatever stands
    // first, which works as long as something is left.
    for (int left = 2; left > 0; --left) {
        screen->addButtonDidPress();
        harness.settle();
        ASSERT_TRUE(screen->currentActionSheet());
        screen->currentActionSheet()->dismissWithClickedButtonIndex(0, false);
        harness.settle();
    }
    EXPECT_FALSE(screen->addBarButtonItem()->isEnabled()) << "nothing is left to add";

    // Deleting the only row of the value section removes the section; Add comes back.
    const platform::IndexPath value = rowOf(screen, FieldCase::valuePerPrice);
    // The estimated value and the condition share this section, so it must survive the first
    // deletion and go with the second.
    ASSERT_EQ(table->numberOfRowsInSection(value.section()), 2);
    screen->commitEditingStyle(table, platform::TableViewCell::EditingStyle::Delete, rowOf(screen, FieldCase::condition));
    // The path is looked up again after the first deletion, because removing a row can shift the
    // ones behind it.
    screen->commitEditingStyle(table, platform::TableViewCell::EditingStyle::Delete, rowOf(screen, FieldCase::valuePerPrice));
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_TRUE(screen->addBarButtonItem()->isEnabled());
    EXPECT_EQ(screen->currentPersonalDataFieldTypes(),
              (QList<PersonalDataFieldType>{FieldCase::notes, FieldCase::purchaseDate, FieldCase::purchasePlace}));

    // Done stores the field list and returns to normal mode.
    screen->navigationItem()->rightBarButtonItem()->trigger();
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(UserDefaultsManager::sharedManager().personalDataFieldTypes(kBatchKey)->size(), 3);
}

// A stored list naming a display-only field used to stop the program when the editor opened.
TEST_F(PersonalDataEditorTest, DisplayOnlyFieldsOfAStoredListAreLeftOut)
{
    // The two display-only values stand on either side of notes, so dropping them is checked at
    // the start and at the end of the list.
    UserDefaultsManager::sharedManager().savePersonalDataFieldTypes(QList<int>{18, PersonalDataFieldType(FieldCase::notes).rawValue(), 21},
                                                                    kBatchKey);
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc()}));
    EXPECT_EQ(screen->currentPersonalDataFieldTypes(), QList<PersonalDataFieldType>({FieldCase::notes}));
    // The dropped fields must not leave empty sections behind either.
    EXPECT_EQ(screen->tableView()->numberOfSections(), 1);
}

TEST_F(PersonalDataEditorTest, TheLastRowCannotBeDeleted)
{
    UserDefaultsManager::sharedManager().savePersonalDataFieldTypes(QList<int>{PersonalDataFieldType(FieldCase::notes).rawValue()},
                                                                    kBatchKey);
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc()}));
    screen->editButtonDidPress();
    // Editing mode is on, so the refusal comes from the row count alone: the editor keeps at least
    // one field.
    EXPECT_FALSE(screen->canEditRowAtIndexPath(screen->tableView(), {0, 0}));
}

TEST_F(PersonalDataEditorTest, ConfigurationOnlyDoneReportsNoRecordsAndStaysEditing)
{
    ScreenHarness harness;
    // Built by hand instead of through editor(), because this mode is given item types and no
    // records.
    PersonalDataEditorViewController *screen = PersonalDataEditorViewController::make();
    screen->setOptions(Options::itemDefaultsWithFields());
    screen->setPersonalDataFieldTypesUserDefaultsKey(QStringLiteral("PersonalDataFieldTypesAddDiscItemDefaultsKey"));
    screen->setDone(owner->done());
    screen->setCollectionItemTypes({CollectionItemType::DiscTitle});
    show(harness, screen);
    // Here the table is in editing mode from the start, without a press on Edit.
    ASSERT_TRUE(screen->tableView()->isEditing());
    screen->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_EQ(owner->calls.size(), 1);
    EXPECT_TRUE(owner->calls.first().items.isEmpty());
    // In batch editing Done leaves configuration mode. Here there is no normal mode to return to,
    // so the table stays as it was while the owner still gets its call.
    EXPECT_TRUE(screen->tableView()->isEditing());
}

TEST_F(PersonalDataEditorTest, AMissingSceneStops)
{
    // Takes back the registration made in SetUp, so that make() finds no scene.
    platform::Registry::shared().clear();
    // In this style the death test's child process runs the test binary anew instead of continuing
    // from a plain fork, which matters in a program with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(PersonalDataEditorViewController::make(), "Controller is nil.");
}

TEST_F(PersonalDataEditorTest, SavesScreenshots)
{
    // Each device and theme is captured twice, once with the rows ready for editing and once in
    // configuration mode.
    for (const bool configuring : {false, true}) {
        forEachDeviceAndTheme([&](ScreenHarness &harness) {
            // The two titles share location and rating but differ in price, and only one has
            // notes. The pictures therefore show common values and varying ones side by side.
            PersonalDataEditorViewController *screen =
                editor({disc({{"_location", "Shelf A"}, {"_rating", 8.0}, {"_notes", "Signed by the director"}, {"_purchase_price", 12.5}}),
                        disc({{"_location", "Shelf A"}, {"_rating", 8.0}, {"_purchase_price", 10.0}})});
            auto *navigation = new platform::NavigationController(screen);
            // On a tablet the editor appears as a popover, which needs a screen to be presented
            // from and a source rectangle to point at. Elsewhere it fills the window.
            if (harness.device() == ScreenHarness::Device::Tablet) {
                auto *root = new FVBaseViewController;
                harness.show(new platform::NavigationController(root));
                navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
                navigation->popoverPresentationController()->setSourceView(root->view());
                navigation->popoverPresentationController()->setSourceRect(QRectF(150, 120, 40, 30));
                root->present(navigation, false);
            } else {
                harness.show(navigation);
            }
            harness.settle();
            if (configuring)
                screen->editButtonDidPress();
            harness.settle();
            if (harness.device() == ScreenHarness::Device::Tablet) {
                // A popover takes its size from its content, so the editor has to ask for a height
                // of at least 480 itself.
                EXPECT_GE(screen->preferredContentSize().height(), 480);
            }
            harness.saveScreenshot(configuring ? QStringLiteral("personal-editor-config") : QStringLiteral("personal-editor"));
        });
    }
}

} // namespace
} // namespace filvano::test

namespace filvano::test {
namespace {

TEST_F(PersonalDataEditorTest, AChosenCurrencyBecomesTheDefaultCurrency)
{
    // Starts from another currency, so that the GBP found at the end can only come from the choice
    // made below.
    UserDefaultsManager::sharedManager().setDefaultCurrency(QStringLiteral("USD"));
    ScreenHarness harness;
    PersonalDataEditorViewController *screen = show(harness, editor({disc()}));
    screen->showEditor(rowOf(screen, FieldCase::valuePerCurrency));
    harness.settle();
    auto *chooser = qobject_cast<Chooser *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    const int gbp = int(chooser->items().indexOf(QVariant(QStringLiteral("GBP"))));
    // indexOf gives -1 for a missing entry, which must not be used as a row.
    ASSERT_GE(gbp, 0);
    // The position in items() serves as the row in section 0, and calling the handler directly
    // stands in for the tap.
    chooser->didSelectRowAtIndexPath(chooser->tableView(), {0, gbp});
    harness.settle();
    EXPECT_EQ(screen->navigationController()->topViewController(), screen);
    // The choice has two effects, both without pressing Done: the default currency changes at
    // once, and the row's container takes the new value.
    EXPECT_EQ(UserDefaultsManager::sharedManager().defaultCurrency(), u"GBP");
    const auto value = typedContainer<QString>(dataOf(screen, FieldCase::valuePerCurrency))->commonPersonalDataFieldModel();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value, u"GBP");
}

} // namespace
} // namespace filvano::test
