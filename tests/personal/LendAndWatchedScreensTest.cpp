/*
 * Covers the screens used to lend a title, record a watching, pick a contact and change the
 * personalization defaults, along with the store that supplies the contacts. The tests show a
 * screen in a harness, drive it by keys, clicks and bar buttons, and judge it by what its callback
 * received and which controller is on top afterwards. The registry, lookups, log sink and contacts
 * store are shared by the whole process, so the fixture sets up its own and clears them after each
 * test. Access to contacts is answered later on the main queue, so the harness has to settle
 * before a chooser can be expected.
 */
#include "PersonalScreenFixture.h"

#include "personal/FVAddWatchedViewController.h"
#include "personal/FVLentToViewController.h"
#include "personal/FVPersonalizationSettingsViewController.h"
#include "personal/ItemsEditor.h"
#include "personal/PersonalLookups.h"
#include "personal/PersonalScreens.h"
#include "personal/ContactChooserViewController.h"
#include "platform/devices/ContactsStore.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "settings/DateCustoms.h"
#include "ui/controls/ChooserWithTextField.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/controls/FVCustomDatePicker.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace filvano::test {
namespace {

// Grants or refuses access and holds the user's contacts.
class FakeContactsStore : public platform::ContactsStore {
public:
    FakeContactsStore(bool grants, QList<platform::ContactName> contacts) : m_grants(grants), m_contacts(std::move(contacts)) {}
    // The answer is queued on the main queue, so the handler runs after this call has returned. A
    // refusal brings an error with it, a grant brings none.
    void requestAccess(AccessHandler handler) override
    {
        // Copied to a local so that the queued block does not reach through `this`: the store may
        // have been replaced by the time the block runs.
        const bool grants = m_grants;
        platform::DispatchQueue::main().async([handler, grants] {
            handler(grants, grants ? std::nullopt
                                   : std::optional<platform::Error>(platform::Error(QStringLiteral("Contacts"), 1, QStringLiteral("denied"))));
        });
    }
    // Hands out the contacts even when access is refused, so a screen that ignored the refusal
    // would still find names to show.
    QList<platform::ContactName> contacts() override { return m_contacts; }
    QString location() const override { return QStringLiteral("/home/anna/.local/share/contacts"); }

private:
    bool m_grants;
    QList<platform::ContactName> m_contacts;
};

// The order is by neither first nor last name, so a sorted list can be told from one passed
// through unchanged. Sean has a middle name and a suffix, which the display name has to put in
// their places.
const QList<platform::ContactName> someContacts{{QStringLiteral("Zoe"), {}, QStringLiteral("Quill"), {}},
                                                {QStringLiteral("Anna"), {}, QStringLiteral("Berg"), {}},
                                                {QStringLiteral("Sean"), QStringLiteral("Patrick"), QStringLiteral("Brien"), QStringLiteral("Jr.")}};

// Gives each test the registered personal screens, known lookup values and a record of the log
// lines. Tests that need contacts install their own store, and TearDown drops it for them.
class LendAndWatchedTest : public PersonalScreenTest {
protected:
    void SetUp() override
    {
        // The base is set up first and taken down last, so what this class adds is gone before the
        // base clears its own state.
        PersonalScreenTest::SetUp();
        platform::Registry::shared().clear();
        registerPersonalScreens();
        // A lower-case twin, an empty string and a value of its own: the test of the offered ways
        // relies on these to check filtering and sorting.
        PersonalLookups::shared().howWatchedValues = [] { return QStringList{"Cinema", "cinema", "", "Laptop"}; };
        PersonalLookups::shared().categories = [] { return QVariantList{QVariantMap{{"name_localized", "Drama"}}}; };
        platform::setLogSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override
    {
        // The sink captures the fixture, so it must go before the fixture does; a later log line
        // would otherwise write into a destroyed list.
        platform::setLogSink({});
        platform::ContactsStore::setShared(nullptr);
        PersonalLookups::reset();
        platform::Registry::shared().clear();
        PersonalScreenTest::TearDown();
    }
    // Counts in calendar days and then cuts the time off, so the result is the start of a day even
    // when the clocks change in between.
    static QDateTime startOfDay(int daysAhead)
    {
        return DateCustoms::dateByRemovingTime(QDateTime::currentDateTime().addDays(daysAhead));
    }
    // Works for both the lend and the add-watched screen, whose name fields carry the button as
    // their right view. The settle lets the queued access answer run and the chooser open. A
    // missing button ends this helper alone, not the test.
    static void pressContactsButton(ScreenHarness &harness, platform::TextField *field)
    {
        auto *button = qobject_cast<platform::Button *>(field->rightView());
        ASSERT_TRUE(button);
        harness.clickInWindow(button);
        harness.settle();
    }
    // Null when nothing is presented and also when something other than the chooser is on top, so
    // callers assert the result before using it.
    static ContactChooserViewController *shownChooser(platform::ViewController *screen)
    {
        auto *navigation = dynamic_cast<platform::NavigationController *>(screen->presentedViewController());
        return navigation ? dynamic_cast<ContactChooserViewController *>(navigation->topViewController()) : nullptr;
    }
    QStringList logged;
};

TEST_F(LendAndWatchedTest, LendKeepsNameAndDueDateThroughARebuildAndReportsThem)
{
    QList<QVariantMap> results;
    ScreenHarness harness;
    auto *screen = new FVLentToViewController([&results](const QVariantMap &result) { results.append(result); });
    harness.show(new platform::NavigationController(screen));
    platform::TableView *table = screen->tableView();
    EXPECT_EQ(screen->sections(), (QList<QStringList>{{"NameRow"}, {"ValueRow", "DateRow"}}));
    EXPECT_FALSE(table->cellForRowAtIndexPath({1, 0})->detailTextLabel()->text().isEmpty()) << "the due date shows from the start";
    // The picker starts at today, so a loan cannot be given a due date in the past.
    EXPECT_EQ(screen->datePicker()->minimumDate(), startOfDay(0));
    // The name field fills its row, placeholder and contacts button showing.
    platform::TableViewCell *nameCell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(nameCell);
    platform::TextField *field = screen->nameTextField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    // The field starts at 15 and is 20 narrower than the row, which leaves 5 free on the right.
    EXPECT_EQ(field->frame(), QRectF(15, 5, nameCell->contentView()->bounds().width() - 20, 34));
    EXPECT_EQ(field->placeholder(), u"(name)");

    // Triggered while the field is still empty: the callback must not run without a name.
    screen->navigationItem()->rightBarButtonItem()->trigger();
    EXPECT_TRUE(results.isEmpty()) << "no name, no loan";

    harness.type(screen->nameTextField()->editor(), QStringLiteral("Anna"));
    // The reload asks for the rows again, so the name has to be held by the screen and not just by
    // the cell that showed it.
    table->reloadData(); // as a theme change does
    harness.settle();
    EXPECT_EQ(screen->nameTextField()->text(), u"Anna");
    // Nothing has touched the picker, so this is the default due date, two weeks ahead at the
    // start of the day.
    EXPECT_EQ(screen->datePicker()->date(), startOfDay(14));

    screen->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().value("_lent_to").toString(), u"Anna");
    const QVariant due = results.first().value("_lent_due");
    // The type is checked apart from the value because the number alone would compare equal as an
    // integer too. The due date is a double here, while the add-watched screen reports its date as
    // a 64-bit integer.
    EXPECT_EQ(due.typeId(), QMetaType::Double);
    EXPECT_EQ(due.toDouble(), startOfDay(14).toSecsSinceEpoch());
}

// The contacts button used to open the desktop's plain file dialog: now the themed list of the
// user's contacts, picked by a click or by typing and Return, and left by Escape with the name kept.
TEST_F(LendAndWatchedTest, TheContactsButtonOpensTheThemedChooserThatPicksByClickOrKeysAndCancelsByEscape)
{
    ScreenHarness harness;
    platform::ContactsStore::setShared(std::make_unique<FakeContactsStore>(true, someContacts));
    auto *lend = new FVLentToViewController([](const QVariantMap &) {});
    harness.show(new platform::NavigationController(lend));
    // With a name already there, a cancel that cleared or replaced the field would be noticed.
    harness.type(lend->nameTextField()->editor(), QStringLiteral("Kept"));

    pressContactsButton(harness, lend->nameTextField());
    ContactChooserViewController *chooser = shownChooser(lend);
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->navigationController()->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
    QStringList shown;
    for (const platform::ContactName &contact : chooser->listedContacts())
        shown << contact.displayName();
    EXPECT_EQ(shown, (QStringList{"Anna Berg", "Sean Patrick Brien Jr.", "Zoe Quill"}));
    EXPECT_TRUE(harness.layoutIsSound());
    harness.pressKeyInWindow(Qt::Key_Escape);
    harness.settle();
    EXPECT_FALSE(lend->presentedViewController());
    EXPECT_EQ(lend->name(), u"Kept") << "cancelling leaves the loan as it was";

    pressContactsButton(harness, lend->nameTextField());
    chooser = shownChooser(lend);
    ASSERT_TRUE(chooser);
    // Row 1 is Sean in the sorted list, but Anna in the store's own order. A pick that mixed up
    // the two indexes would return the wrong person.
    platform::TableViewCell *sean = ScreenHarness::cellAt(chooser->tableView(), 0, 1);
    ASSERT_TRUE(sean);
    harness.clickInWindow(sean);
    harness.settle();
    EXPECT_FALSE(lend->presentedViewController());
    EXPECT_EQ(lend->nameTextField()->text(), u"Sean Patrick Brien Jr.");
    EXPECT_EQ(lend->name(), u"Sean Patrick Brien Jr.");

    // The search holds the keys from the start.
    pressContactsButton(harness, lend->nameTextField());
    chooser = shownChooser(lend);
    ASSERT_TRUE(chooser);
    harness.typeInWindow(QStringLiteral("quil"));
    // "quil" matches Zoe Quill and nobody else, so the search ignores case and looks at the family
    // name as well. Return then picks the one row left.
    ASSERT_EQ(chooser->listedContacts().size(), 1);
    harness.pressKeyInWindow(Qt::Key_Return);
    harness.settle();
    EXPECT_FALSE(lend->presentedViewController());
    EXPECT_EQ(lend->name(), u"Zoe Quill");

    // This store refuses access but still holds the contacts, so it is the refusal, not an empty
    // list, that must bring up the message.
    platform::ContactsStore::setShared(std::make_unique<FakeContactsStore>(false, someContacts));
    auto *watched = new FVAddWatchedViewController([] { return QVariantList(); }, [](const QVariantMap &) {});
    harness.show(new platform::NavigationController(watched));
    pressContactsButton(harness, watched->nameTextField());
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Address Book Permissions not Granted")));
    EXPECT_TRUE(logged.join(u'\n').contains(u"Error requesting permissions to users adress book: "));
    EXPECT_EQ(watched->nameTextField()->text(), u"Me") << "the name stays and can still be typed";
}

// The chooser takes the theme's colours, and says where contacts come from when there are none.
TEST_F(LendAndWatchedTest, TheContactChooserFollowsBothThemesAndTellsWhereContactsComeFrom)
{
    for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
        SCOPED_TRACE(int(theme));
        // The empty list is a case of its own: it has no cell whose colours could be checked, and
        // the footer must name the store's location instead.
        for (const QList<platform::ContactName> &contacts : {someContacts, QList<platform::ContactName>()}) {
            ScreenHarness harness(ScreenHarness::Device::Phone, theme);
            platform::ContactsStore::setShared(std::make_unique<FakeContactsStore>(true, contacts));
            auto *lend = new FVLentToViewController([](const QVariantMap &) {});
            harness.show(new platform::NavigationController(lend));
            pressContactsButton(harness, lend->nameTextField());
            ContactChooserViewController *chooser = shownChooser(lend);
            ASSERT_TRUE(chooser);
            const FVThemeManager &themes = FVThemeManager::sharedManager();
            EXPECT_EQ(chooser->tableView()->backgroundColor(), themes.colorForKey(ThemeKey::MainBackgroundColor));
            // Typed text on the search field's own colour: white on white once hid it.
            platform::TextField *search = chooser->searchBar()->textField();
            // Lightness runs from 0 to 255. A gap above 100 keeps the text readable without fixing
            // the exact colours; white on white would give 0.
            EXPECT_GT(std::abs(search->backgroundColor().lightness() - themes.colorForKey(ThemeKey::MainTitleColor).lightness()), 100);
            if (contacts.isEmpty()) {
                EXPECT_TRUE(chooser->titleForFooterInSection(chooser->tableView(), 0).contains(u"/home/anna/.local/share/contacts"));
                EXPECT_TRUE(harness.layoutIsSound());
                continue;
            }
            platform::TableViewCell *cell = ScreenHarness::cellAt(chooser->tableView(), 0, 0);
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->backgroundColor(), themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
            EXPECT_EQ(cell->textLabel()->textColor(), themes.colorForKey(ThemeKey::MainTitleColor));
            harness.saveScreenshot(QStringLiteral("contact-chooser"));
        }
    }
}

TEST_F(LendAndWatchedTest, VCardNamesAreReadFromTheFirstCardWithAName)
{
    // `shown` is empty where no name can be found. The cases also settle that an N holding nothing
    // but semicolons counts as no name, so FN takes over, and that a card cut off before its END
    // line still gives its name.
    struct Case {
        const char *name;
        QByteArray vcard;
        std::optional<QString> shown;
    };
    // The first case joins several rules: N is recognised with a parameter behind it, the escaped
    // semicolon stays inside the family name, and the folded line turns "Se" and "an" into "Sean".
    // N wins over FN, the prefix "Dr." is left out of the display name, and the second card is not
    // used.
    const Case cases[] = {
        {"structured name with escapes and a suffix",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nN;CHARSET=UTF-8:O\\;Brien;Se\r\n an;Patrick;Dr.;Jr.\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nN:Other;Person;;;\r\nEND:VCARD\r\n",
         QStringLiteral("Sean Patrick O;Brien Jr.")},
        {"formatted name only", "BEGIN:VCARD\nFN:Anna Berg\nEND:VCARD\n", QStringLiteral("Anna Berg")},
        {"grouped property", "BEGIN:VCARD\nitem1.N:Berg;Anna;;;\nEND:VCARD\n", QStringLiteral("Anna Berg")},
        {"empty structured name beside a formatted one", "BEGIN:VCARD\nN:;;;;\nFN:Mira Holloway\nEND:VCARD\n",
         QStringLiteral("Mira Holloway")},
        {"cut off inside the card", "BEGIN:VCARD\nN:Berg;Anna;;;", QStringLiteral("Anna Berg")},
        {"a card without a name before one with", "BEGIN:VCARD\nTEL:1\nEND:VCARD\nBEGIN:VCARD\nFN:Theo\nEND:VCARD\n",
         QStringLiteral("Theo")},
        {"no card", "hello", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto name = platform::ContactsStore::nameFromVCard(c.vcard);
        // Whether there is a name is compared first, and the branch below then keeps an empty
        // result from being dereferenced.
        ASSERT_EQ(name.has_value(), c.shown.has_value());
        if (name) {
            EXPECT_EQ(name->displayName(), *c.shown);
        }
    }
}

// The store reads every card of every vCard file under its folder, or of the one file named.
TEST_F(LendAndWatchedTest, TheContactsStoreReadsEveryCardOfTheFolderOrFileItIsGiven)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(QDir(folder.path()).mkpath(QStringLiteral("family")));
    // The file is closed when the lambda returns, so its bytes are on disk before the store reads
    // them. The assert leaves the lambda alone, not the test.
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(QStringLiteral("two.vcf"), "BEGIN:VCARD\nN:Berg;Anna;;;\nEND:VCARD\nBEGIN:VCARD\nFN:Theo Marsh\nEND:VCARD\n");
    write(QStringLiteral("family/mira.vcard"), "BEGIN:VCARD\nN:Holloway;Mira;;;\nEND:VCARD\n");
    // The content is a proper card, so the file's suffix is what has to keep it out of the list.
    write(QStringLiteral("notes.txt"), "BEGIN:VCARD\nFN:Not a card file\nEND:VCARD\n");
    // An unset variable comes back as a null array, which differs from an empty one. The end of
    // the test uses this to unset the variable again rather than leave it set to nothing.
    const QByteArray previous = qgetenv("FILVANO_CONTACTS");
    for (const QString &given : {folder.path(), QDir(folder.path()).filePath(QStringLiteral("two.vcf"))}) {
        SCOPED_TRACE(given.toStdString());
        qputenv("FILVANO_CONTACTS", given.toUtf8());
        // Drops the current store so that shared() starts afresh with the path just set. Otherwise
        // the second pass could still be reading the folder of the first.
        platform::ContactsStore::setShared(nullptr);
        platform::ContactsStore &store = platform::ContactsStore::shared();
        EXPECT_EQ(store.location(), given);
        QStringList names;
        for (const platform::ContactName &contact : store.contacts())
            names << contact.displayName();
        // The test is about which cards are read, not in what order, so the names are sorted
        // before they are compared.
        names.sort();
        const QStringList expected = given == folder.path() ? QStringList{"Anna Berg", "Mira Holloway", "Theo Marsh"}
                                                            : QStringList{"Anna Berg", "Theo Marsh"};
        EXPECT_EQ(names, expected);
    }
    if (previous.isNull())
        qunsetenv("FILVANO_CONTACTS");
    else
        qputenv("FILVANO_CONTACTS", previous);
}

TEST_F(LendAndWatchedTest, AddWatchedDoneAtOnceGivesMeTodayAndRefusesASecond)
{
    QVariantList events;
    ScreenHarness harness;
    // A plain screen at the bottom of the stack gives the add-watched screen something to go back
    // to.
    auto *root = new FVBaseViewController;
    harness.show(new platform::NavigationController(root));
    // Both callbacks share the one list: the screen looks there for a clash and adds its entry
    // there, so the second screen opened sees what the first one stored.
    const auto open = [&] {
        auto *screen = new FVAddWatchedViewController([&events] { return events; },
                                                      [&events](const QVariantMap &entry) { events.append(entry); });
        root->navigationController()->pushViewController(screen, false);
        harness.settle();
        return screen;
    };
    FVAddWatchedViewController *screen = open();
    ASSERT_TRUE(screen->datePicker());
    EXPECT_EQ(screen->datePicker()->maximumDate()->date(), QDate::currentDate());
    screen->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    ASSERT_EQ(events.size(), 1);
    const QVariantMap entry = events.first().toMap();
    // The map returns its keys sorted, hence date before name. There is no "how" key because no
    // way was chosen.
    EXPECT_EQ(entry.keys(), (QStringList{"date", "name"}));
    EXPECT_EQ(entry.value("name").toString(), u"Me");
    EXPECT_EQ(entry.value("date").typeId(), QMetaType::LongLong);
    // The date is cut to the start of the day, unlike the quick add in the items editor, which
    // keeps the current second.
    EXPECT_EQ(entry.value("date").toLongLong(), startOfDay(0).toSecsSinceEpoch());
    EXPECT_EQ(root->navigationController()->topViewController(), root) << "the screen goes back by itself";

    screen = open();
    screen->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Filvano")));
    EXPECT_EQ(events.size(), 1);
    // After a refusal the screen stays open, so the name or date can still be changed.
    EXPECT_EQ(root->navigationController()->topViewController(), screen);
}

TEST_F(LendAndWatchedTest, AddWatchedOffersEachWayOnceAndRaisesTheInsetOnce)
{
    ScreenHarness harness;
    auto *screen = new FVAddWatchedViewController([] { return QVariantList(); }, [](const QVariantMap &) {});
    harness.show(new platform::NavigationController(screen));
    const QStringList offered = screen->howChoices();
    EXPECT_EQ(offered.count(QStringLiteral("Cinema")), 1) << "a used value equal to a default is offered once";
    EXPECT_TRUE(offered.contains(QStringLiteral("cinema")));
    EXPECT_TRUE(offered.contains(QStringLiteral("Laptop")));
    EXPECT_FALSE(offered.contains(QString()));
    // QString compares by character code, so capitals sort before small letters and "Laptop"
    // stands ahead of "cinema".
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));

    harness.tap(screen->tableView()->cellForRowAtIndexPath({1, 0}));
    harness.settle();
    auto *chooser = qobject_cast<ChooserWithTextField *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    // The choice is made by index, and the place of "Laptop" depends on the whole sorted list, so
    // the index is looked up first.
    chooser->chooseFixedValue(int(chooser->fixedValues().indexOf(QStringLiteral("Laptop"))));
    harness.settle();
    EXPECT_EQ(screen->howValue(), u"Laptop");
    EXPECT_FALSE(screen->howChoices().contains(QStringLiteral("Laptop"))) << "the current way stands in the text field";
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({1, 0})->textLabel()->text(), u"Laptop");

    const double before = screen->tableView()->contentInset().bottom();
    // Two show notices without a hide between them must raise the inset once. Adding 300 each time
    // would give 600 and break the limit of 300 below.
    platform::Keyboard::postWillShow(QRectF(0, 544, 390, 300), 0.25);
    platform::Keyboard::postWillShow(QRectF(0, 544, 390, 300), 0.25);
    harness.settle();
    EXPECT_TRUE(screen->isKeyboardOnScreen());
    const double raised = screen->tableView()->contentInset().bottom();
    EXPECT_GT(raised, before);
    EXPECT_LE(raised - before, 300);
    // The keyboard covered 544 to 844; its frame now starts at 844. The inset must return to
    // exactly the value it had before, with nothing left over from the second show.
    platform::Keyboard::postWillHide(QRectF(0, 844, 390, 300), 0.25);
    harness.settle();
    EXPECT_EQ(screen->tableView()->contentInset().bottom(), before);
}

TEST_F(LendAndWatchedTest, TheItemsEditorAddsThroughItsScreens)
{
    ScreenHarness harness;
    QList<QVariantList> saved;
    auto *categories = new ItemsEditor({QVariantMap{{"name", "Drama"}}}, std::nullopt, ItemsEditorMode::ItemsEditorModeCategories,
                                       [&saved](const QVariantList &list) { saved.append(list); });
    harness.show(new platform::NavigationController(categories));
    // Row 0 is "Drama", so row 1 is the add row, and tapping it opens the chooser.
    harness.tap(categories->tableView()->cellForRowAtIndexPath({0, 1}));
    harness.settle();
    auto *chooser = qobject_cast<ChooserWithTextField *>(categories->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->fixedValues(), QStringList{"Drama"});
    EXPECT_EQ(chooser->fixedValuesTitle(), u"Existing categories");
    // Picks "Drama", which the title already has, so the editor refuses it and its list stays as
    // it was.
    chooser->chooseFixedValue(0);
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("This category already assigned to title")));
    harness.tapOverlayButton();
    EXPECT_EQ(categories->navigationController()->topViewController(), chooser) << "the chooser stays after a refusal";
    // Differs from "Drama" in case alone, which is enough to be accepted as a second category.
    harness.type(chooser->textField()->editor(), QStringLiteral("drama"));
    chooser->donePressed();
    harness.settle();
    EXPECT_EQ(categories->navigationController()->topViewController(), categories);
    EXPECT_EQ(categories->items().size(), 2);

    auto *events = new ItemsEditor({}, std::nullopt, ItemsEditorMode::ItemsEditorModeWatchedEvents, [](const QVariantList &) {});
    harness.show(new platform::NavigationController(events));
    // Row 0 is the quick add when there are no events. A tap on it adds an entry at once, but its
    // insert control opens the full screen instead.
    events->commitEditingStyle(events->tableView(), platform::TableViewCell::EditingStyle::Insert, {0, 0});
    harness.settle();
    auto *add = qobject_cast<FVAddWatchedViewController *>(events->navigationController()->topViewController());
    ASSERT_TRUE(add) << "the quick-add row's insert control opens the add-watched screen";
    add->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    EXPECT_EQ(events->items().size(), 1);
    // The new event and the two add rows.
    EXPECT_EQ(events->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(LendAndWatchedTest, PersonalizationTypeOneOpensTheDefaultsWithoutFieldChanges)
{
    // Type 1 opens the defaults with a fixed set of fields: no add button, and rows that cannot be
    // moved. Type 2 allows both, and everything else checked here is the same for the two.
    struct Case {
        qint64 personalizationType;
        PersonalDataEditorViewControllerOptions options;
    };
    for (const Case &c : {Case{1, PersonalDataEditorViewControllerOptions::itemDefaults()},
                          Case{2, PersonalDataEditorViewControllerOptions::itemDefaultsWithFields()}}) {
        SCOPED_TRACE(c.personalizationType);
        // Set before the settings screen is made and its row tapped, since this value decides
        // which options the editor gets.
        UserDefaultsManager::sharedManager().setPersonalizationType(c.personalizationType);
        ScreenHarness harness;
        auto *settings = new FVPersonalizationSettingsViewController;
        harness.show(new platform::NavigationController(settings));
        // This row leads to the movie defaults, as the key and the item type checked below
        // confirm.
        harness.tap(settings->tableView()->cellForRowAtIndexPath({1, 1}));
        harness.settle();
        auto *editor = qobject_cast<PersonalDataEditorViewController *>(settings->navigationController()->topViewController());
        ASSERT_TRUE(editor);
        EXPECT_EQ(editor->options(), c.options);
        EXPECT_EQ(editor->personalDataFieldTypesUserDefaultsKey(), u"PersonalDataFieldTypesAddMovieItemDefaultsKey");
        EXPECT_EQ(editor->collectionItemTypes(), QList<CollectionItemType>{CollectionItemType::Movie});
        EXPECT_TRUE(editor->tableView()->isEditing());
        EXPECT_EQ(editor->addBarButtonItem() != nullptr, c.personalizationType == 2);
        EXPECT_EQ(editor->canMoveRowAtIndexPath(editor->tableView(), {0, 0}), c.personalizationType == 2);
        editor->navigationItem()->rightBarButtonItem()->trigger();
        harness.settle();
        EXPECT_EQ(settings->navigationController()->topViewController(), settings) << "finishing pops the editor";
    }
}

TEST_F(LendAndWatchedTest, SavesScreenshots)
{
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        auto *lend = new FVLentToViewController([](const QVariantMap &) {});
        harness.show(new platform::NavigationController(lend));
        // A name is typed so that the picture shows a filled field; the add-watched screen needs
        // none, as it starts with "Me".
        harness.type(lend->nameTextField()->editor(), QStringLiteral("Anna Berg"));
        harness.settle();
        harness.saveScreenshot(QStringLiteral("lend"));
        // The callbacks return no events and ignore the result, because this test never finishes
        // either screen.
        auto *watched = new FVAddWatchedViewController([] { return QVariantList(); }, [](const QVariantMap &) {});
        harness.show(new platform::NavigationController(watched));
        harness.settle();
        harness.saveScreenshot(QStringLiteral("add-watched"));
    });
}

} // namespace
} // namespace filvano::test
