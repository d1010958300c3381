// The settings tree screen: run-time values, the sync row and its Cancel button, option and
// switch rows, the account footer, and the saved state.
#include "SettingsFixture.h"

#include "personal/FVPersonalizationSettingsViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Switch.h"
#include "settings-ui/ParentalControlSettings.h"
#include "ui/controls/Chooser.h"

#include <QRectF>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// Records the rows whose action would run.
class RecordingSettingsController : public SettingsController {
public:
    // Replaces the real action, so a tap in a test has no effect beyond the screen and the store.
    // Each item is kept as a copy, with the old-value and new-value entries it had at the moment
    // of the call, in tap order.
    void runActionForItem(const QVariantMap &item) override { actions << item; }
    QList<QVariantMap> actions;
};

// A small tree of its own instead of the shipped resource.
class FixtureSettingsController : public RecordingSettingsController {
public:
    // Static because showTree makes the controller with its default constructor and leaves no
    // place to pass a tree in. A test has to assign it before calling showTree, and the value
    // stays until the next assignment.
    static inline QVariantMap fixture;

protected:
    QVariantMap tree() const override { return fixture; }
};

// The helpers are static so that lambdas without a capture can call them, as the screenshot test
// does with setSync.
class SettingsControllerTest : public SettingsFixture {
protected:
    // Plays the part of a running sync. All three values are written before the notification goes
    // out, so an observer never reads a new activity with old counts. An empty activity stands for
    // no sync running.
    static void setSync(const QString &activity, qint64 item, qint64 ofItems)
    {
        SyncRunValues &values = FVNetworkManager::sharedManager().runValues();
        values.setActivity(activity);
        values.setItem(item);
        values.setOfItems(ofItems);
        platform::NotificationCenter::defaultCenter().post(FVNetworkManager::activityChangedNotification);
    }
    // Looks the button up by its tag each time instead of keeping a pointer, since a refresh can
    // add or remove it. The result is null when the table has no such view.
    static platform::Button *cancelButton(SettingsController *screen)
    {
        return dynamic_cast<platform::Button *>(screen->tableView()->viewWithTag(SettingsController::cancelButtonTag));
    }
    // Keeps two outcomes apart: an empty string means the row is there with an empty detail, while
    // the marker text means there is no such row or the cell has no detail label. A misspelt title
    // therefore can't pass as an empty detail.
    static QString detailOf(SettingsController *screen, const QString &title)
    {
        platform::TableViewCell *cell = cellTitled(screen, title);
        return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text() : QStringLiteral("<no cell>");
    }
};

// Takes one sync from idle through counted progress, progress without a count, cancel and end, on
// both devices, because the button's margin differs between them.
TEST_F(SettingsControllerTest, TheSyncRowShowsProgressAndTheHeaderOffersCancel)
{
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        // The manager is shared by both passes. Without a new one the tablet pass would begin with
        // the cancelled state left by the phone pass, and the check after the tap would prove
        // nothing.
        FVNetworkManager::resetSharedManager();
        ScreenHarness harness(device);
        SettingsController *root = showTree(harness);
        EXPECT_FALSE(cancelButton(root));
        setSync(QStringLiteral("Downloading titles..."), 12, 40);
        harness.settle();

        platform::TableViewCell *row = cellTitled(root, QStringLiteral("Synchronize Now"));
        ASSERT_TRUE(row);
        // The row's title is replaced by the activity followed by the counts, here item 12 and
        // ofItems 40.
        EXPECT_EQ(row->textLabel()->text(), QStringLiteral("Downloading titles... 12 of 40"));
        auto *spinner = dynamic_cast<platform::ActivityIndicator *>(row->accessoryView());
        ASSERT_TRUE(spinner);
        EXPECT_TRUE(spinner->isAnimating());

        platform::Button *cancel = cancelButton(root);
        ASSERT_TRUE(cancel);
        // Section 1 is the second section. Its header rectangle and the button's frame can be
        // compared directly because the button is a direct subview of the table, as the count
        // further down relies on.
        const QRectF header = root->tableView()->rectForHeaderInSection(1);
        const double margin = device == ScreenHarness::Device::Tablet ? 25 : 20;
        EXPECT_EQ(cancel->frame().size(), QSizeF(70, 30));
        // The button is placed from the right edge. On the phone it ends 20 points before the
        // header's right edge and, being 70 wide, starts 90 points before it; on the tablet the
        // figures are 25 and 95.
        EXPECT_DOUBLE_EQ(cancel->frame().right(), header.width() - margin);
        EXPECT_TRUE(header.contains(cancel->frame().center())) << "in the second section's header";
        EXPECT_EQ(cancel->titleForState(platform::Button::Normal), QStringLiteral("Cancel"));
        EXPECT_DOUBLE_EQ(cancel->alpha(), 1.0) << "faded in";

        // Activity without a count shows the text alone; the button stays once.
        setSync(QStringLiteral("Checking..."), 0, 0);
        harness.settle();
        EXPECT_EQ(cellTitled(root, QStringLiteral("Synchronize Now"))->textLabel()->text(), QStringLiteral("Checking..."));
        // Counts the tagged children because a lookup by tag returns a single view and would hide
        // a second button stacked on the first by the repeated refresh.
        int buttons = 0;
        for (platform::View *child : root->tableView()->subviews())
            buttons += child->tag() == SettingsController::cancelButtonTag;
        EXPECT_EQ(buttons, 1);

        // The tap only has to raise the cancelled flag. The row and the button go back to normal
        // later, when the activity becomes empty.
        harness.tap(cancelButton(root));
        EXPECT_TRUE(FVNetworkManager::sharedManager().runValues().isCancelled());

        setSync(QString(), 0, 0);
        harness.settle();
        EXPECT_FALSE(cancelButton(root)) << "gone with the refresh after the sync";
        // Fetched again, since the refresh may have put another cell in the place of the earlier
        // one.
        row = cellTitled(root, QStringLiteral("Synchronize Now"));
        EXPECT_EQ(row->textLabel()->text(), QStringLiteral("Synchronize Now"));
        EXPECT_FALSE(dynamic_cast<platform::ActivityIndicator *>(row->accessoryView()));
    }
}

// The account and the running sync are both set up first, so the root screen has a reason to show
// a footer and a Cancel button. Their absence on the sub-screen then comes from its being a
// sub-screen.
TEST_F(SettingsControllerTest, ASubScreenHasNeitherFooterNorCancel)
{
    signIn(QStringLiteral("bob"));
    ScreenHarness harness;
    SettingsController *root = showTree(harness);
    setSync(QStringLiteral("Downloading titles..."), 1, 2);
    harness.settle();
    const platform::IndexPath options = rowTitled(root, QStringLiteral("Synchronization Options"));
    ASSERT_TRUE(harness.tapRow(root->tableView(), options.section(), options.row()));
    // The tap is delivered but the root stays on top, so the sub-screen has to be pushed by hand
    // below.
    EXPECT_EQ(root->navigationController()->topViewController(), root) << "greyed out while syncing";
    // Made through the registry that SetUp filled. The key is set before the push, so the screen
    // already knows its part of the tree when it appears.
    auto *sub = platform::Registry::shared().make<SettingsController>(SettingsController::storyboardIdentifier);
    sub->setPlistKey(QStringLiteral("display"));
    root->navigationController()->pushViewController(sub, false);
    harness.settle();
    EXPECT_FALSE(sub->footerLabel());
    EXPECT_FALSE(sub->tableView()->tableFooterView());
    EXPECT_FALSE(cancelButton(sub));
    EXPECT_FALSE(sub->navigationItem()->leftBarButtonItem());
    EXPECT_TRUE(root->footerLabel());
}

// The account line depends on the login type and on where the name is kept. Type 1 takes it from
// the signed-in user and type 2 from the SocialUserName setting; types 0 and 3 both read as no
// account, even though type 3 has a user with a name.
TEST_F(SettingsControllerTest, TheFooterNamesTheAccount)
{
    struct Case {
        const char *name;
        qint64 loginType;
        QString user;
        QString line;
    };
    const QList<Case> cases{
        {"signed out", 0, QString(), QStringLiteral("No user account")},
        {"throw-away account", 3, QStringLiteral("anon-42"), QStringLiteral("No user account")},
        {"service account", 1, QStringLiteral("bob"), QStringLiteral("Logged in as \"bob\"")},
        {"Facebook without a stored name", 2, QString(), QStringLiteral("Logged in")},
        {"Facebook with a stored name", 2, QStringLiteral("Bob Facebook"), QStringLiteral("Logged in as \"Bob Facebook\"")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the user and the stored name left by the case before. Otherwise the Facebook case
        // without a name could pick up one that an earlier case stored.
        LoginManager::resetSharedManager();
        settings().defs().removeValue(QStringLiteral("SocialUserName"));
        // Types 1 and 3 need a user object, and signIn stores the matching type itself. Types 0
        // and 2 are described by the settings alone.
        if (c.loginType == 1 || c.loginType == 3)
            signIn(c.user, c.loginType == 3);
        else
            settings().setLoginType(c.loginType);
        if (c.loginType == 2 && !c.user.isEmpty())
            settings().defs().setValue(QStringLiteral("SocialUserName"), c.user);
        ScreenHarness harness;
        // The screen is made after the account is in place, so each case checks the footer as
        // first built, not a later update of it.
        SettingsController *root = showTree(harness);
        ASSERT_TRUE(root->footerLabel());
        // The footer is exactly two lines. Only the start of the first is compared, up to the two
        // spaces after the name; the second must match in full.
        const QStringList lines = root->footerLabel()->text().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines.first().startsWith(QStringLiteral("Filvano  "))) << lines.first().toStdString();
        EXPECT_EQ(lines.last(), c.line);
    }
}

// The footer, made before the table had its width, stood 37.5 points left of the middle.
TEST_F(SettingsControllerTest, TheFooterStandsInTheMiddleOfTheScreen)
{
    signIn(QStringLiteral("demo"), false);
    for (const ScreenHarness::Device device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        SCOPED_TRACE(device == ScreenHarness::Device::Phone ? "phone" : "tablet");
        ScreenHarness harness(device);
        SettingsController *root = showTree(harness);
        ASSERT_TRUE(root->footerLabel());
        // The label's bounds are converted out of its parent views so that they can be compared
        // with the window's own middle. The tolerance of 1 point allows for rounding but not for a
        // shift like the one described above.
        const QRectF shown = root->footerLabel()->convertRectTo(root->footerLabel()->bounds(), nullptr);
        EXPECT_NEAR(shown.center().x(), harness.window().bounds().center().x(), 1.0);
        EXPECT_TRUE(harness.layoutIsSound());
    }
}

// Follows one option row from an unknown stored value through the chooser and back, checking the
// store, the detail text, the recorded action and the row's own item.
TEST_F(SettingsControllerTest, OptionRowsShowTheStoredChoiceAndStoreTheNewOne)
{
    // 7 is no option of the row: no detail until the user chooses.
    settings().defs().setValue(QStringLiteral("dMoviesOnDisc"), qint64(7));
    ScreenHarness harness;
    // The recording controller keeps the row's action from running, so only the storing and the
    // call itself are tested.
    auto *lists = showTree<RecordingSettingsController>(harness, QStringLiteral("lists"));
    EXPECT_EQ(detailOf(lists, QStringLiteral("Movies on Discs")), QString());
    const platform::IndexPath path = rowTitled(lists, QStringLiteral("Movies on Discs"));
    ASSERT_TRUE(harness.tapRow(lists->tableView(), path.section(), path.row()));
    auto *chooser = dynamic_cast<Chooser *>(lists->navigationController()->topViewController());
    ASSERT_TRUE(chooser);
    // Because 7 matches no option, the chooser must open with nothing checked instead of falling
    // back to some first entry.
    EXPECT_TRUE(chooser->choosed().isEmpty());
    EXPECT_EQ(chooser->title(), QStringLiteral("Movies on Discs"));
    // The option in row 1 has the value 1. Choosing it closes the chooser without a further step,
    // so the list is on top again in the next check.
    ASSERT_TRUE(harness.tapRow(chooser->tableView(), 0, 1));
    EXPECT_EQ(lists->navigationController()->topViewController(), lists);
    EXPECT_EQ(settings().defs().value(QStringLiteral("dMoviesOnDisc")), QVariant(qint64(1)));
    EXPECT_EQ(detailOf(lists, QStringLiteral("Movies on Discs")), QStringLiteral("As Movies"));
    ASSERT_EQ(lists->actions.size(), 1);
    // The action receives both values, and the old one is the unknown 7 as stored, not an empty
    // value.
    EXPECT_EQ(lists->actions.first().value(QStringLiteral("old-value")), QVariant(qint64(7)));
    EXPECT_EQ(lists->actions.first().value(QStringLiteral("new-value")), QVariant(qint64(1)));
    EXPECT_EQ(lists->itemAt(path).value(QStringLiteral("new-value")), QVariant(qint64(1))) << "kept in the row";
}

// Compares a switch with a defaults-key to one without. Both run their action with the new value,
// but only the first writes to the store.
TEST_F(SettingsControllerTest, SwitchRowsStoreTheirSettingAndRunTheirAction)
{
    const QVariantMap keyed{{QStringLiteral("type"), QStringLiteral("defaults-bool")},
                            {QStringLiteral("title"), QStringLiteral("Keyed")},
                            {QStringLiteral("defaults-key"), QStringLiteral("DisplayBackdrops")},
                            {QStringLiteral("action-selector"), QStringLiteral("displayBackdropsDidChange")}};
    const QVariantMap plain{{QStringLiteral("type"), QStringLiteral("defaults-bool")},
                            {QStringLiteral("title"), QStringLiteral("Plain")},
                            {QStringLiteral("action-selector"), QStringLiteral("useSystemApplicationThemeDidChange:")}};
    // The same nesting that rowTitled walks: a key names a list of sections, and each section
    // holds its rows under items. It has to be assigned before showTree makes the screen.
    FixtureSettingsController::fixture = {
        {QStringLiteral("root"), QVariantList{QVariantMap{{QStringLiteral("items"), QVariantList{keyed, plain}}}}}};
    // Starts at true, so the switch must first show on and the tap must store false. A switch that
    // ignored the store would fail one of the two checks.
    settings().defs().setValue(QStringLiteral("DisplayBackdrops"), true);
    ScreenHarness harness;
    auto *screen = showTree<FixtureSettingsController>(harness);
    auto *keyedSwitch = dynamic_cast<platform::Switch *>(cellTitled(screen, QStringLiteral("Keyed"))->accessoryView());
    auto *plainSwitch = dynamic_cast<platform::Switch *>(cellTitled(screen, QStringLiteral("Plain"))->accessoryView());
    ASSERT_TRUE(keyedSwitch && plainSwitch);
    EXPECT_TRUE(keyedSwitch->isOn());

    harness.tap(keyedSwitch);
    harness.settle();
    EXPECT_EQ(settings().defs().value(QStringLiteral("DisplayBackdrops")), QVariant(false));

    // Taken after the first tap, so a key that appears from here on can only come from the switch
    // without one.
    const QStringList keysBefore = settings().defs().allKeys();
    harness.tap(plainSwitch);
    harness.settle();
    EXPECT_EQ(settings().defs().allKeys(), keysBefore) << "a switch without a key stores nothing";
    // One action for each tap, in the order of the taps: index 0 is the keyed switch turned off,
    // index 1 the plain one turned on.
    ASSERT_EQ(screen->actions.size(), 2);
    EXPECT_EQ(screen->actions.at(0).value(QStringLiteral("new-value")), QVariant(false));
    EXPECT_EQ(screen->actions.at(1).value(QStringLiteral("title")), QStringLiteral("Plain"));
    EXPECT_EQ(screen->actions.at(1).value(QStringLiteral("new-value")), QVariant(true));
}

// The tree holds two rows titled Cover Size, told apart by visibility-retina. At scale 2 the row
// with the flag set remains, at scale 3 the one without it.
TEST_F(SettingsControllerTest, AtThreeTimesScaleTheRetinaRowGoes)
{
    for (double scale : {2.0, 3.0}) {
        SCOPED_TRACE(scale);
        ScreenHarness harness;
        // Set before the tree is built, because the rows are chosen by scale. TearDown puts the
        // scale back to 2 for the tests that follow.
        platform::Device::setScale(scale);
        SettingsController *sync = showTree(harness, QStringLiteral("synchronization"));
        const platform::IndexPath path = rowTitled(sync, QStringLiteral("Cover Size"));
        ASSERT_TRUE(path.isValid());
        // Only one of the two cover-size rows is left: the one for this screen.
        EXPECT_EQ(sync->itemAt(path).value(QStringLiteral("visibility-retina")).toBool(), scale == 2.0);
        // Three rows at either scale shows that one row is removed in both cases. Finding the
        // title alone would not, since rowTitled stops at the first match.
        EXPECT_EQ(sync->tableView()->numberOfRowsInSection(path.section()), 3);
    }
}

// Checks details that are worked out from the current state: first as built, then after a change
// while the screen is open.
TEST_F(SettingsControllerTest, RowsShowTheRunTimeValues)
{
    // Type 1 reads as Group only in the row. The test that opens the personalization screen covers
    // type 2, which reads as Enabled.
    settings().setPersonalizationType(1);
    settings().setSettingsCountry({{QStringLiteral("name_localized"), QStringLiteral("Norway")}});
    settings().setIsRemoteEnabled(true);
    ScreenHarness harness;
    SettingsController *root = showTree(harness);
    EXPECT_EQ(detailOf(root, QStringLiteral("Prompt for Personalization")), QStringLiteral("Group only"));
    EXPECT_EQ(detailOf(root, QStringLiteral("Data Country")), QStringLiteral("Norway"));
    EXPECT_EQ(detailOf(root, QStringLiteral("Parental Controls")), QStringLiteral("Disabled"));
    EXPECT_EQ(detailOf(root, QStringLiteral("Remote Control")), QStringLiteral("Enabled"));
    // Setting a passcode is enough to turn the detail to Enabled. The screen is not reopened, so
    // the new text must come from a redraw of the open one.
    db().parental().setParentalPincode(QStringLiteral("1234"));
    harness.settle();
    EXPECT_EQ(detailOf(root, QStringLiteral("Parental Controls")), QStringLiteral("Enabled")) << "redrawn on the lock's change";
    settings().setIsRemoteEnabled(false);
    harness.settle();
    EXPECT_EQ(detailOf(root, QStringLiteral("Remote Control")), QStringLiteral("Disabled"));
}

// Covers screens opened by a plain tap and one held back by the passcode pad, and that a choice
// made on the opened screen shows in the row afterwards.
TEST_F(SettingsControllerTest, RowsOpenTheParentalAndPersonalizationScreens)
{
    ScreenHarness harness;
    SettingsController *root = showTree(harness);
    platform::IndexPath path = rowTitled(root, QStringLiteral("Prompt for Personalization"));
    ASSERT_TRUE(harness.tapRow(root->tableView(), path.section(), path.row()));
    auto *personalization = dynamic_cast<FVPersonalizationSettingsViewController *>(root->navigationController()->topViewController());
    ASSERT_TRUE(personalization);
    EXPECT_EQ(personalization->title(), QStringLiteral("Prompt for Personalization"));
    // Row 2 stores type 2. The detail is read only after returning and settling, when the root has
    // had the chance to redraw.
    ASSERT_TRUE(harness.tapRow(personalization->tableView(), 0, 2));
    root->navigationController()->popViewController(false);
    harness.settle();
    EXPECT_EQ(detailOf(root, QStringLiteral("Prompt for Personalization")), QStringLiteral("Enabled"));

    // Without a passcode the lock's screen opens at once; with one, only after it.
    path = rowTitled(root, QStringLiteral("Parental Controls"));
    // No passcode has been set at this point, so the screen is pushed directly by the tap.
    ASSERT_TRUE(harness.tapRow(root->tableView(), path.section(), path.row()));
    EXPECT_TRUE(dynamic_cast<ParentalControlSettings *>(root->navigationController()->topViewController()));
    root->navigationController()->popViewController(false);
    harness.settle();

    db().parental().setParentalPincode(QStringLiteral("1234"));
    harness.settle();
    // The path found earlier still holds, because setting a passcode changes the row's detail and
    // not its place.
    ASSERT_TRUE(harness.tapRow(root->tableView(), path.section(), path.row()));
    // The pad is presented over the stack and not pushed onto it, so the root remains the top
    // controller and shownPad has to look for the pad elsewhere.
    EXPECT_EQ(root->navigationController()->topViewController(), root);
    PasscodeChecker *pad = shownPad(root);
    ASSERT_TRUE(pad);
    typeOnPad(harness, pad, QStringLiteral("1234"));
    EXPECT_TRUE(dynamic_cast<ParentalControlSettings *>(root->navigationController()->topViewController()));
    EXPECT_FALSE(db().parental().parentalDeactivated()) << "the row opens the screen without switching the lock off";
}

// The row names SocialSettings, for which SetUp registers no screen. The tap must leave the stack
// as it was, clear the selection and write exactly one log line with that name.
TEST_F(SettingsControllerTest, ARowNamingAScreenNotRegisteredOpensNothingAndLogsOnce)
{
    ScreenHarness harness;
    SettingsController *root = showTree(harness);
    const platform::IndexPath path = rowTitled(root, QStringLiteral("Social Networks"));
    ASSERT_TRUE(harness.tapRow(root->tableView(), path.section(), path.row()));
    EXPECT_EQ(root->navigationController()->topViewController(), root);
    EXPECT_FALSE(root->tableView()->indexPathForSelectedRow().isValid());
    EXPECT_EQ(log().filter(QStringLiteral("SocialSettings")).size(), 1) << log().join(QLatin1Char('\n')).toStdString();
}

// The signed-in user, country and language are set once, because they live outside the harness and
// serve all four pictures.
TEST_F(SettingsControllerTest, SavesScreenshotsDuringASync)
{
    signIn(QStringLiteral("bob"));
    settings().setSettingsCountry({{QStringLiteral("name_localized"), QStringLiteral("United States")}});
    settings().setSettingsLanguage({{QStringLiteral("name_localized"), QStringLiteral("English")}});
    forEachDeviceAndTheme([](ScreenHarness &harness) {
        // Every picture starts with a new manager, so the screen is first built idle and then
        // changes to syncing through the notification, as it would in use.
        FVNetworkManager::resetSharedManager();
        showTree(harness);
        setSync(QStringLiteral("Downloading titles..."), 12, 40);
        harness.settle();
        harness.saveScreenshot(QStringLiteral("settings-syncing"));
    });
}

} // namespace
} // namespace filvano::test
