#include "PersonalScreenFixture.h"

#include "personal/FVAddWatchedViewController.h"
#include "personal/FVLentToViewController.h"
#include "personal/FVPersonalizationSettingsViewController.h"
#include "personal/ItemsEditor.h"
#include "personal/PersonalLookups.h"
#include "personal/PersonalScreens.h"
#include "platform/devices/ContactsPicker.h"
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
#include "ui/controls/FVCustomDatePicker.h"

#include <QDateTime>
#include <QLineEdit>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace filvano::test {
namespace {

// Grants or refuses access and hands over one contact, as the user's choice would.
class FakeContactsPicker : public platform::ContactsPicker {
public:
    FakeContactsPicker(bool grants, std::optional<platform::ContactName> contact) : m_grants(grants), m_contact(std::move(contact)) {}
    void requestAccess(AccessHandler handler) override
    {
        const bool grants = m_grants;
        platform::DispatchQueue::main().async([handler, grants] {
            handler(grants, grants ? std::nullopt
                                   : std::optional<platform::Error>(platform::Error(QStringLiteral("Contacts"), 1, QStringLiteral("denied"))));
        });
    }
    void pickContact(QWidget *, PickHandler handler) override
    {
        const auto contact = m_contact;
        platform::DispatchQueue::main().async([handler, contact] { handler(contact); });
    }

private:
    bool m_grants;
    std::optional<platform::ContactName> m_contact;
};

class LendAndWatchedTest : public PersonalScreenTest {
protected:
    void SetUp() override
    {
        PersonalScreenTest::SetUp();
        platform::Registry::shared().clear();
        registerPersonalScreens();
        PersonalLookups::shared().howWatchedValues = [] { return QStringList{"Cinema", "cinema", "", "Laptop"}; };
        PersonalLookups::shared().categories = [] { return QVariantList{QVariantMap{{"name_localized", "Drama"}}}; };
        platform::setLogSink([this](const QString &line) { logged << line; });
    }
    void TearDown() override
    {
        platform::setLogSink({});
        platform::ContactsPicker::setShared(nullptr);
        PersonalLookups::reset();
        platform::Registry::shared().clear();
        PersonalScreenTest::TearDown();
    }
    static QDateTime startOfDay(int daysAhead)
    {
        return DateCustoms::dateByRemovingTime(QDateTime::currentDateTime().addDays(daysAhead));
    }
    static void pressContactsButton(ScreenHarness &harness, platform::TextField *field)
    {
        auto *button = qobject_cast<platform::Button *>(field->rightView());
        ASSERT_TRUE(button);
        harness.tap(button);
        harness.settle();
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
    EXPECT_EQ(screen->datePicker()->minimumDate(), startOfDay(0));
    // The name field fills its row, placeholder and contacts button showing.
    platform::TableViewCell *nameCell = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(nameCell);
    platform::TextField *field = screen->nameTextField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->isVisible());
    EXPECT_EQ(field->frame(), QRectF(15, 5, nameCell->contentView()->bounds().width() - 20, 34));
    EXPECT_EQ(field->placeholder(), u"(name)");

    screen->navigationItem()->rightBarButtonItem()->trigger();
    EXPECT_TRUE(results.isEmpty()) << "no name, no loan";

    harness.type(screen->nameTextField()->editor(), QStringLiteral("Anna"));
    table->reloadData(); // as a theme change does
    harness.settle();
    EXPECT_EQ(screen->nameTextField()->text(), u"Anna");
    EXPECT_EQ(screen->datePicker()->date(), startOfDay(14));

    screen->navigationItem()->rightBarButtonItem()->trigger();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().value("_lent_to").toString(), u"Anna");
    const QVariant due = results.first().value("_lent_due");
    EXPECT_EQ(due.typeId(), QMetaType::Double);
    EXPECT_EQ(due.toDouble(), startOfDay(14).toSecsSinceEpoch());
}

TEST_F(LendAndWatchedTest, ContactNamesJoinTheirPartsAndARefusalIsTold)
{
    ScreenHarness harness;
    platform::ContactsPicker::setShared(
        std::make_unique<FakeContactsPicker>(true, platform::ContactName{QStringLiteral("Anna"), {}, QStringLiteral("Berg"), {}}));
    auto *lend = new FVLentToViewController([](const QVariantMap &) {});
    harness.show(new platform::NavigationController(lend));
    pressContactsButton(harness, lend->nameTextField());
    EXPECT_EQ(lend->nameTextField()->text(), u"Anna Berg");
    EXPECT_EQ(lend->name(), u"Anna Berg");

    platform::ContactsPicker::setShared(std::make_unique<FakeContactsPicker>(false, std::nullopt));
    auto *watched = new FVAddWatchedViewController([] { return QVariantList(); }, [](const QVariantMap &) {});
    harness.show(new platform::NavigationController(watched));
    pressContactsButton(harness, watched->nameTextField());
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Address Book Permissions not Granted")));
    EXPECT_TRUE(logged.join(u'\n').contains(u"Error requesting permissions to users adress book: "));
    EXPECT_EQ(watched->nameTextField()->text(), u"Me") << "the name stays and can still be typed";
}

TEST_F(LendAndWatchedTest, VCardNamesAreReadFromTheFirstCard)
{
    struct Case {
        const char *name;
        QByteArray vcard;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        {"structured name with escapes and a suffix",
         "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:x\r\nN;CHARSET=UTF-8:O\\;Brien;Se\r\n an;Patrick;Dr.;Jr.\r\nEND:VCARD\r\n"
         "BEGIN:VCARD\r\nN:Other;Person;;;\r\nEND:VCARD\r\n",
         QStringLiteral("Sean Patrick O;Brien Jr.")},
        {"formatted name only", "BEGIN:VCARD\nFN:Anna Berg\nEND:VCARD\n", QStringLiteral("Anna Berg")},
        {"grouped property", "BEGIN:VCARD\nitem1.N:Berg;Anna;;;\nEND:VCARD\n", QStringLiteral("Anna Berg")},
        {"no card", "hello", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto name = platform::ContactsPicker::nameFromVCard(c.vcard);
        ASSERT_EQ(name.has_value(), c.shown.has_value());
        if (name) {
            EXPECT_EQ(name->displayName(), *c.shown);
        }
    }
}

TEST_F(LendAndWatchedTest, AddWatchedDoneAtOnceGivesMeTodayAndRefusesASecond)
{
    QVariantList events;
    ScreenHarness harness;
    auto *root = new FVBaseViewController;
    harness.show(new platform::NavigationController(root));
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
    EXPECT_EQ(entry.keys(), (QStringList{"date", "name"}));
    EXPECT_EQ(entry.value("name").toString(), u"Me");
    EXPECT_EQ(entry.value("date").typeId(), QMetaType::LongLong);
    EXPECT_EQ(entry.value("date").toLongLong(), startOfDay(0).toSecsSinceEpoch());
    EXPECT_EQ(root->navigationController()->topViewController(), root) << "the screen goes back by itself";

    screen = open();
    screen->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("Filvano")));
    EXPECT_EQ(events.size(), 1);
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
    EXPECT_TRUE(std::is_sorted(offered.begin(), offered.end()));

    harness.tap(screen->tableView()->cellForRowAtIndexPath({1, 0}));
    harness.settle();
    auto *chooser = qobject_cast<ChooserWithTextField *>(screen->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    chooser->chooseFixedValue(int(chooser->fixedValues().indexOf(QStringLiteral("Laptop"))));
    harness.settle();
    EXPECT_EQ(screen->howValue(), u"Laptop");
    EXPECT_FALSE(screen->howChoices().contains(QStringLiteral("Laptop"))) << "the current way stands in the text field";
    EXPECT_EQ(screen->tableView()->cellForRowAtIndexPath({1, 0})->textLabel()->text(), u"Laptop");

    const double before = screen->tableView()->contentInset().bottom();
    platform::Keyboard::postWillShow(QRectF(0, 544, 390, 300), 0.25);
    platform::Keyboard::postWillShow(QRectF(0, 544, 390, 300), 0.25);
    harness.settle();
    EXPECT_TRUE(screen->isKeyboardOnScreen());
    const double raised = screen->tableView()->contentInset().bottom();
    EXPECT_GT(raised, before);
    EXPECT_LE(raised - before, 300);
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
    harness.tap(categories->tableView()->cellForRowAtIndexPath({0, 1}));
    harness.settle();
    auto *chooser = qobject_cast<ChooserWithTextField *>(categories->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    EXPECT_EQ(chooser->fixedValues(), QStringList{"Drama"});
    EXPECT_EQ(chooser->fixedValuesTitle(), u"Existing categories");
    chooser->chooseFixedValue(0);
    harness.settle();
    EXPECT_TRUE(harness.overlayShows(QStringLiteral("This category already assigned to title")));
    harness.tapOverlayButton();
    EXPECT_EQ(categories->navigationController()->topViewController(), chooser) << "the chooser stays after a refusal";
    harness.type(chooser->textField()->editor(), QStringLiteral("drama"));
    chooser->donePressed();
    harness.settle();
    EXPECT_EQ(categories->navigationController()->topViewController(), categories);
    EXPECT_EQ(categories->items().size(), 2);

    auto *events = new ItemsEditor({}, std::nullopt, ItemsEditorMode::ItemsEditorModeWatchedEvents, [](const QVariantList &) {});
    harness.show(new platform::NavigationController(events));
    events->commitEditingStyle(events->tableView(), platform::TableViewCell::EditingStyle::Insert, {0, 0});
    harness.settle();
    auto *add = qobject_cast<FVAddWatchedViewController *>(events->navigationController()->topViewController());
    ASSERT_TRUE(add) << "the quick-add row's insert control opens the add-watched screen";
    add->navigationItem()->rightBarButtonItem()->trigger();
    harness.settle();
    EXPECT_EQ(events->items().size(), 1);
    EXPECT_EQ(events->tableView()->numberOfRowsInSection(0), 3);
}

TEST_F(LendAndWatchedTest, PersonalizationTypeOneOpensTheDefaultsWithoutFieldChanges)
{
    struct Case {
        qint64 personalizationType;
        PersonalDataEditorViewControllerOptions options;
    };
    for (const Case &c : {Case{1, PersonalDataEditorViewControllerOptions::itemDefaults()},
                          Case{2, PersonalDataEditorViewControllerOptions::itemDefaultsWithFields()}}) {
        SCOPED_TRACE(c.personalizationType);
        UserDefaultsManager::sharedManager().setPersonalizationType(c.personalizationType);
        ScreenHarness harness;
        auto *settings = new FVPersonalizationSettingsViewController;
        harness.show(new platform::NavigationController(settings));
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
        harness.type(lend->nameTextField()->editor(), QStringLiteral("Anna Berg"));
        harness.settle();
        harness.saveScreenshot(QStringLiteral("lend"));
        auto *watched = new FVAddWatchedViewController([] { return QVariantList(); }, [](const QVariantMap &) {});
        harness.show(new platform::NavigationController(watched));
        harness.settle();
        harness.saveScreenshot(QStringLiteral("add-watched"));
    });
}

} // namespace
} // namespace filvano::test
