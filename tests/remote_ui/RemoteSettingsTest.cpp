/*
 * Checks the remote settings page and the two editors that add or change a target, a media center
 * or a Dune player. Tests set the settings and the tracker's target list first, then show a
 * controller in a navigation stack and act on it by direct calls, by the harness's typing and
 * tapping, or by input sent to the window. What was stored is read back from the tracker, what is
 * drawn from pictures of the window. Saving and adding can go on after the call returns, so those
 * tests wait, or drain the main queue before claiming that nothing happened.
 */
#include "ScreenHarness.h"
#include "TintedPixels.h"
#include "WindowInput.h"
#include "RemoteScreensFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Control.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TextField.h"
#include "platform/views/NavigationBar.h"
#include "platform/views/Registry.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/Label.h"
#include "remote-ui/DuneAddServer.h"
#include "remote-ui/MediaCenterAddServer.h"
#include "remote-ui/Remote.h"
#include "remote-ui/RemoteSettings.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace filvano::test;

// Adds ways to show a settings page or an editor inside a navigation controller. The harness from
// the base class is replaced at each show, so pages from an earlier show must not be used
// afterwards.
class RemoteSettingsTest : public RemoteScreensTest {
protected:

    // Wraps the controller in a navigation stack, shows it and returns it with its own type, so a
    // test can create and show an editor in one expression.
    template <typename T>
    T *showInNavigation(T *controller, Harness::Theme theme = Harness::Theme::White, bool animated = false,
                        Harness::Device device = Harness::Device::Phone)
    {
        // The idiom goes first because showRoot makes the screens load, and they read it then.
        setIdiom(device);
        navigation = new FVBaseNavigationController(controller);
        showRoot(navigation, device, theme, animated);
        return controller;
    }

    // The page comes from the registry by its storyboard identifier, so this also relies on the
    // screens registered in SetUp. It is shown on the phone without animation.
    RemoteSettings *showSettings(Harness::Theme theme = Harness::Theme::White)
    {
        auto *settingsScreen = platform::Registry::shared().make<RemoteSettings>(RemoteSettings::storyboardIdentifier);
        return showInNavigation(settingsScreen, theme);
    }

    // A row that has no cell gives an empty string, so a missing row shows up as a failed
    // comparison and not as a crash.
    static QString rowText(platform::TableView *table, int section, int row)
    {
        platform::TableViewCell *cell = ScreenHarness::cellAt(table, section, row);
        return cell ? cell->textLabel()->text() : QString();
    }

    // The stack shown last, null until showInNavigation has run. Tests look at its top to see
    // which editor was pushed.
    platform::NavigationController *navigation = nullptr;
};

// Follows the sections from switched off to switched on and in and out of edit mode, with no
// targets stored, so the row counts come from the "Add" row alone.
TEST_F(RemoteSettingsTest, SwitchingRemoteControlOnInsertsTheTargetSectionAndEditModeHidesTheAddRow)
{
    settings().setIsRemoteEnabled(false);
    RemoteSettings *page = showSettings();
    platform::TableView *table = page->tableView();
    EXPECT_EQ(table->numberOfSections(), 2);
    // With remote control off there is no target list, hence nothing to edit and no button on the
    // right.
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);

    page->remoteEnabledSwitch()->setOn(true);
    // The test sends ValueChanged itself, as a flip by a person would; the page's reaction hangs
    // on that action.
    page->remoteEnabledSwitch()->sendActions(platform::Control::ValueChanged);
    screen->settle();
    EXPECT_TRUE(settings().isRemoteEnabled());
    // The target section goes between the two that were there, so the last section moves from
    // index 1 to 2.
    EXPECT_EQ(page->sections(), (QStringList{QStringLiteral("senabled"), QStringLiteral("sservers"), QStringLiteral("ssettings")}));
    ASSERT_EQ(table->numberOfSections(), 3);
    ASSERT_EQ(table->numberOfRowsInSection(1), 1);
    EXPECT_EQ(rowText(table, 1, 0), QStringLiteral("Add host or player"));
    ASSERT_TRUE(page->navigationItem()->rightBarButtonItem());

    // Edit mode takes the "Add" row away; without targets the section is left with 0 rows, and it
    // returns to 1 when editing ends.
    page->setEditing(true, false);
    screen->settle();
    EXPECT_EQ(table->numberOfRowsInSection(1), 0);
    page->setEditing(false, false);
    screen->settle();
    EXPECT_EQ(table->numberOfRowsInSection(1), 1);
}

// Uses one target of each kind, in rows 0 to 2 of section 1, and calls the table's delegate
// methods directly in place of a drag.
TEST_F(RemoteSettingsTest, BonjourTargetsCannotBeDeletedAndMovesKeepTheCurrentTarget)
{
    settings().setIsRemoteEnabled(true);
    RemoteModel manual = target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("10.1.1.1"), 51408, 0, QStringLiteral("Den"));
    RemoteModel found = target(RemoteType::RemoteTypeMediaCenterBonjour, QStringLiteral("10.1.1.2"), 51408, 0, QStringLiteral("Study"));
    RemoteModel player = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.1.1.3"), 80, 0, QStringLiteral("Lounge"));
    tracker().setRemoteServers({manual, found, player});
    tracker().setCurrentServerIndex(0);
    // The addresses are made up, so checks started by the new list are stopped before they can
    // matter.
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
    RemoteSettings *page = showSettings();
    platform::TableView *table = page->tableView();
    page->setEditing(true, false);
    screen->settle();
    EXPECT_EQ(page->editingStyleForRowAtIndexPath(table, platform::IndexPath::forRow(0, 1)),
              platform::TableViewCell::EditingStyle::Delete);
    // A target found by Bonjour offers no delete, yet the check below shows that it may still be
    // moved.
    EXPECT_EQ(page->editingStyleForRowAtIndexPath(table, platform::IndexPath::forRow(1, 1)),
              platform::TableViewCell::EditingStyle::None);
    EXPECT_TRUE(page->canMoveRowAtIndexPath(table, platform::IndexPath::forRow(1, 1)));
    // A drop on the "Enabled" section lands first among the targets.
    EXPECT_EQ(page->targetIndexPathForMoveFromRowAtIndexPath(table, platform::IndexPath::forRow(2, 1),
                                                             platform::IndexPath::forRow(0, 0)),
              platform::IndexPath::forRow(0, 1));

    // Moves "Den" from row 0 to row 2: Den, Study, Lounge becomes Study, Lounge, Den.
    page->moveRowAtIndexPath(table, platform::IndexPath::forRow(0, 1), platform::IndexPath::forRow(2, 1));
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
    QStringList names;
    for (const RemoteModel &server : tracker().remoteServersWithoutDuplicates())
        names.append(server.name());
    EXPECT_EQ(names, (QStringList{QStringLiteral("Study"), QStringLiteral("Lounge"), QStringLiteral("Den")}));
    // The current target is kept by identity, not by place: "Den" was current at index 0 and has
    // to be current at index 2 after the move. Keeping the index would have switched to "Study".
    ASSERT_TRUE(tracker().currentServer());
    EXPECT_EQ(tracker().currentServer()->name(), QStringLiteral("Den"));
    EXPECT_EQ(tracker().currentServerIndex(), 2);
}

// Goes from the type chooser to the editor it opens and checks the kind and port the new target
// starts with.
TEST_F(RemoteSettingsTest, TheBridgeChoiceOpensTheMediaCenterEditorWithTheServersBackTitle)
{
    settings().setIsRemoteEnabled(true);
    RemoteSettings *page = showSettings();
    page->addServerPressed();
    screen->settle();
    ASSERT_TRUE(page->currentActionSheet());
    EXPECT_EQ(page->currentActionSheet()->buttonTitleAtIndex(0), QStringLiteral("Filvano for WMC"));
    // Picks by index, without animation. Index 2 has to stay the bridge's place in the chooser; a
    // new entry before it changes which editor opens.
    page->currentActionSheet()->dismissWithClickedButtonIndex(2, false);
    screen->settle();
    auto *editor = dynamic_cast<MediaCenterAddServer *>(navigation->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->newServer().remoteType(), 3u);
    EXPECT_EQ(editor->newServer().port(), 51415);
    // The back title belongs to the settings page and not to the editor, because the bar takes it
    // from the page beneath the one shown.
    ASSERT_TRUE(page->navigationItem()->backBarButtonItem());
    EXPECT_EQ(page->navigationItem()->backBarButtonItem()->title(), QStringLiteral("Servers"));
}

// On the tablet the type chooser was a popover anchored on the whole screen, which left it no
// room: it never showed, and no target could be added. A click on the row opens it in reach.
TEST_F(RemoteSettingsTest, AddHostOrPlayerOpensAChooserAPersonCanClick)
{
    // Both devices run through the same steps, with animations on, as the chooser is presented
    // differently on each.
    for (const auto device : {Harness::Device::Tablet, Harness::Device::Phone}) {
        SCOPED_TRACE(device == Harness::Device::Tablet ? "tablet" : "phone");
        settings().setIsRemoteEnabled(true);
        auto *settingsScreen = platform::Registry::shared().make<RemoteSettings>(RemoteSettings::storyboardIdentifier);
        RemoteSettings *page = showInNavigation(settingsScreen, Harness::Theme::White, true, device);
        // No targets are stored, so the "Add" row is the first one in section 1; the text check
        // below makes sure of it.
        platform::TableViewCell *add = ScreenHarness::cellAt(page->tableView(), 1, 0);
        ASSERT_TRUE(add);
        ASSERT_EQ(add->textLabel()->text(), u"Add host or player");
        WindowInput::click(add);
        screen->settle();
        ASSERT_TRUE(page->currentActionSheet());
        // Searches for a row that lies within the window, so a chooser that exists but has no room
        // fails here and not at the click.
        platform::TableViewCell *option = reachableSheetRow(page->currentActionSheet(), QStringLiteral("Filvano for WMC"));
        ASSERT_TRUE(option) << "the chooser shows its choices within the window";
        WindowInput::click(option);
        screen->settle();
        // It is enough that something else is on top; which editor belongs to which choice is
        // checked in the bridge test.
        EXPECT_NE(navigation->topViewController(), page) << "the chosen kind's editor opens";
    }
}

// The port depends on the kind given to the constructor, and for an extender on its number as
// well.
TEST_F(RemoteSettingsTest, NewTargetsStartOnTheirPortsAndAnExtenderMovesIt)
{
    // Needs no window: the new target is filled in by the constructor, before any view exists.
    EXPECT_EQ(MediaCenterAddServer(std::nullopt, 3).newServer().port(), 51415);
    MediaCenterAddServer *editor = showInNavigation(new MediaCenterAddServer(std::nullopt, 0));
    EXPECT_EQ(editor->newServer().port(), 51408);
    // Selecting row 3 makes it extender 3 and moves the port along by the same number: 51408 + 3 =
    // 51411.
    editor->didSelectRowAtIndexPath(editor->tableView(), platform::IndexPath::forRow(3, 1));
    EXPECT_EQ(editor->newServer().extender(), 3);
    EXPECT_EQ(editor->newServer().port(), 51411);
}

// Goes through the whole life of the option: switched on, stopped by the missing MAC address, the
// address typed, and switched off again.
TEST_F(RemoteSettingsTest, WakeOnLanOffersATimeoutAndTheMacPromptFormatsWhatIsTyped)
{
    MediaCenterAddServer *editor = showInNavigation(new MediaCenterAddServer(std::nullopt, 0));
    editor->wakeOnLanEnabledSwitch()->setOn(true);
    editor->wakeOnLanEnabledSwitch()->sendActions(platform::Control::ValueChanged);
    screen->settle();
    EXPECT_EQ(editor->textField(MediaCenterAddServer::TimeoutField)->text(), QStringLiteral("120"));
    // The timeout gets its own row, so the section grows from one row to two and shrinks again
    // below.
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(2), 2);

    // Name and address are filled in first, so that the missing MAC address is what validation
    // stops at. It returns false and opens the prompt in the same call.
    screen->type(editor->textField(MediaCenterAddServer::NameField)->editor(), QStringLiteral("Den"));
    screen->type(editor->textField(MediaCenterAddServer::IpField)->editor(), QStringLiteral("10.0.0.9"));
    EXPECT_FALSE(editor->validateData());
    screen->settle();
    ASSERT_TRUE(editor->macPrompt());
    ASSERT_EQ(editor->macPrompt()->textFields().size(), 1);
    platform::TextField *mac = editor->macPrompt()->textFields().first();
    screen->type(mac->editor(), QStringLiteral("aa"));
    // The colon is added as soon as a pair is complete, without waiting for the next digit.
    EXPECT_EQ(mac->text(), QStringLiteral("AA:"));
    screen->type(mac->editor(), QStringLiteral("bbccddeeff"));
    // Ten more digits make five more pairs. The sixth pair is the last, so no colon follows it.
    EXPECT_EQ(mac->text(), QStringLiteral("AA:BB:CC:DD:EE:FF"));
    screen->type(mac->editor(), QStringLiteral("1"));
    // Twelve digits are the limit; a thirteenth leaves the text as it was.
    EXPECT_EQ(mac->text(), QStringLiteral("AA:BB:CC:DD:EE:FF"));

    editor->wakeOnLanEnabledSwitch()->setOn(false);
    editor->wakeOnLanEnabledSwitch()->sendActions(platform::Control::ValueChanged);
    screen->settle();
    // Switching off also clears the timeout in the target, so 0 stands for "no waiting" and the
    // earlier 120 is not kept.
    EXPECT_EQ(editor->newServer().timeout(), 0);
    EXPECT_EQ(editor->tableView()->numberOfRowsInSection(2), 1);
}

// The prompt's field is white in every theme; the dark theme's white text used to vanish on it.
TEST_F(RemoteSettingsTest, TheMacPromptIsReadableInTheDarkTheme)
{
    // Takes the same way to the prompt as the test above, but in the dark theme, and then judges
    // the drawn pixels.
    MediaCenterAddServer *editor = showInNavigation(new MediaCenterAddServer(std::nullopt, 0), Harness::Theme::Black);
    editor->wakeOnLanEnabledSwitch()->setOn(true);
    editor->wakeOnLanEnabledSwitch()->sendActions(platform::Control::ValueChanged);
    screen->type(editor->textField(MediaCenterAddServer::NameField)->editor(), QStringLiteral("Den"));
    screen->type(editor->textField(MediaCenterAddServer::IpField)->editor(), QStringLiteral("10.0.0.9"));
    EXPECT_FALSE(editor->validateData());
    screen->settle();
    ASSERT_TRUE(editor->macPrompt());
    platform::TextField *mac = editor->macPrompt()->textFields().value(0);
    ASSERT_TRUE(mac);
    // The field gets the focus before typing, so it is drawn in the state a person sees while
    // entering the address.
    mac->becomeFirstResponder();
    screen->type(mac->editor(), QStringLiteral("aabbcc"));
    screen->settle();
    screen->saveScreenshot(QStringLiteral("remote-mac-prompt"));
    // A picture of the field alone, so the dark surroundings of the prompt cannot count as ink.
    const QImage drawn = mac->grab().toImage();
    int ink = 0;
    int paper = 0;
    // The text's side of the field, left of its clear button.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width() * 6 / 10; ++x) {
            // Below 100 counts as text, above 200 as background. Values in between, such as the
            // soft edges of letters, count as neither.
            const int grey = qGray(drawn.pixel(x, y));
            ink += grey < 100;
            paper += grey > 200;
        }
    // Just six tenths of the width are looked at, but the limit is a third of the whole field. In
    // a field of 200 by 30, 3600 of 6000 pixels are read and more than 2000 must be light.
    EXPECT_GT(paper, drawn.width() * drawn.height() / 3) << "the field is drawn white";
    EXPECT_GT(ink, 60) << "its text is drawn dark on it (the caret alone is a few pixels)";
}

// A port past 65535 used to be taken and then failed as "Media Center address has not been set".
TEST_F(RemoteSettingsTest, APortAbove65535IsRefusedAsAnInvalidPort)
{
    // Name and address are valid, so the port is the one thing left that can be refused.
    MediaCenterAddServer *editor = showInNavigation(new MediaCenterAddServer(std::nullopt, 3));
    screen->type(editor->textField(MediaCenterAddServer::NameField)->editor(), QStringLiteral("Bridge"));
    screen->type(editor->textField(MediaCenterAddServer::IpField)->editor(), QStringLiteral("10.0.0.9"));
    platform::TextField *port = editor->textField(MediaCenterAddServer::PortField);
    port->becomeFirstResponder();
    // A new target already has a port in this field; selecting it makes the typed digits replace
    // it instead of joining it.
    port->editor()->selectAll();
    screen->type(port->editor(), QStringLiteral("65536"));
    // The value is taken as typed, one past the highest port, and refused only when "Add" is
    // pressed. Storing it in 16 bits would turn it into 0 and hide the mistake.
    EXPECT_EQ(editor->newServer().port(), 65536);
    platform::BarButtonItem *add = nullptr;
    for (platform::BarButtonItem *item : editor->toolbarButtons())
        if (item->title() == QLatin1String("Add"))
            add = item;
    // An item has a view only while it stands in a bar, and the tap below needs one.
    ASSERT_TRUE(add && add->view());
    screen->tap(add->view());
    screen->settle();
    EXPECT_TRUE(screen->overlayShows(QStringLiteral("Please, enter a valid port (1 to 65535)"))) << screen->overlayTexts().join(u'|').toStdString();
    // The refusal has to come before the target is stored, not just show a message.
    EXPECT_TRUE(tracker().remoteServers().isEmpty());
}

// With "Remote Control" as the back button's title the Dune editor's title was cut to "Add ...".
TEST_F(RemoteSettingsTest, TheDuneEditorsTitleFitsThePhonesBarBehindTheSettings)
{
    settings().setIsRemoteEnabled(true);
    RemoteSettings *page = showSettings();
    // Opens the editor directly by type, past the chooser. The settings page has to be beneath it,
    // because its back title takes the room the editor's title needs.
    page->addServerOfType(5);
    screen->settle();
    ASSERT_TRUE(qobject_cast<DuneAddServer *>(navigation->topViewController()));
    platform::NavigationBar *bar = navigation->navigationBar();
    EXPECT_EQ(bar->titleText(), QStringLiteral("Add Player"));
    // The bar may hold several labels, for instance for the back button, so the title is found by
    // its text and by being visible.
    platform::Label *shown = nullptr;
    for (platform::Label *label : bar->findChildren<platform::Label *>())
        if (label->text() == bar->titleText() && label->isVisible())
            shown = label;
    ASSERT_TRUE(shown);
    // Compares the width the text asks for with the width it got; a title cut short asks for more
    // than its frame has.
    EXPECT_LE(shown->sizeThatFits(QSizeF()).width(), shown->frame().width());
    screen->saveScreenshot(QStringLiteral("remote-dune-editor-pushed"));
}

// Covers two actions that must change nothing: saving a found PC under the name it already has,
// and pressing the trash a second time.
TEST_F(RemoteSettingsTest, SavingABonjourPcWithItsNameSendsNothingAndTheTrashTwiceRemovesNothing)
{
    FakePeerMediaCenterPC pc;
    RemoteModel found = target(RemoteType::RemoteTypeMediaCenterBonjour, pc.address(), 51408, 0, QStringLiteral("Den PC"));
    RemoteModel manual = target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("10.1.1.1"), 51408, 0, QStringLiteral("Den"));
    tracker().setRemoteServers({found, manual});
    // Setting the list may itself have reached the fake PC, so its log is emptied and what follows
    // can only come from the editor.
    pc.clearRequests();
    MediaCenterAddServer *editor = showInNavigation(new MediaCenterAddServer(found, 1));
    editor->savePressed();
    screen->settle();
    // A request could still be on its way after savePressed returns. The short wait gives it time
    // to arrive before the log is expected to be empty.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(pc.requests().isEmpty());

    MediaCenterAddServer *manualEditor = showInNavigation(new MediaCenterAddServer(manual, 0));
    manualEditor->removePressed();
    screen->settle();
    ASSERT_TRUE(manualEditor->actionSheet());
    // The first press opens the question, the second closes it again without an answer, so both
    // targets are still stored.
    manualEditor->removePressed();
    screen->settle();
    EXPECT_FALSE(manualEditor->actionSheet());
    EXPECT_EQ(tracker().remoteServers().size(), 2);
}

// The editor's Save and trash stood right beside the back button, as if they were its title: the
// flexible space before them was left out of the bar.
TEST_F(RemoteSettingsTest, TheEditorsButtonsStandAtTheRightEndOfTheBar)
{
    settings().setIsRemoteEnabled(true);
    const RemoteModel manual = target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("10.1.1.1"), 51408, 0, QStringLiteral("Den"));
    tracker().setRemoteServers({manual});
    // The settings page goes beneath the editor, so that the bar has a back button on its left as
    // in real use.
    showSettings();
    auto *editor = new MediaCenterAddServer(manual, 0);
    navigation->pushViewController(editor, true);
    screen->settle();
    // The push is animated; the frames below are final only once the editor has settled on top.
    ASSERT_EQ(navigation->topViewController(), editor);

    platform::BarButtonItem *save = nullptr;
    platform::BarButtonItem *trash = nullptr;
    for (platform::BarButtonItem *item : editor->toolbarButtons()) {
        // Save is known by its title, but the trash has only a picture and is found by its system
        // item.
        if (item->title() == QLatin1String("Save"))
            save = item;
        if (item->systemItem() == platform::BarButtonItem::SystemItem::Trash)
            trash = item;
    }
    ASSERT_TRUE(save && save->view() && trash && trash->view());
    // The frames are read against the bar's own bounds: Save must end within 12 of the right edge,
    // the trash must lie wholly left of Save and still in the right half.
    const QRectF bar = navigation->navigationBar()->bounds();
    const QRectF saveFrame = save->view()->frame();
    const QRectF trashFrame = trash->view()->frame();
    EXPECT_NEAR(saveFrame.right(), bar.right(), 12) << "Save ends the bar";
    EXPECT_LT(trashFrame.right(), saveFrame.left());
    EXPECT_GT(trashFrame.left(), bar.center().x()) << "the trash stands with Save, away from Back";
    // Being drawn in the right place is not enough; the widget found at the middle of Save must be
    // Save itself, not something lying over it.
    EXPECT_EQ(WindowInput::widgetAt(save->view(), save->view()->bounds().center()), save->view())
        << "a click where Save is drawn reaches it";
    EXPECT_TRUE(screen->layoutIsSound());
}

namespace {

// Whether one row of the picture's tinted pixels runs unbroken across most of their width in
// the top third: a trash can's lid does, an "x" has two strokes apart there.
bool hasLidAcrossTheTop(const QImage &drawn, const QColor &tint)
{
    // Adds up the differences of the three colour channels. With each channel off by 15 the sum is
    // 45 and the pixel counts; with each off by 20 it is 60 and does not.
    const auto inTint = [&](int x, int y) {
        const QColor c = drawn.pixelColor(x, y);
        return qAbs(c.red() - tint.red()) + qAbs(c.green() - tint.green()) + qAbs(c.blue() - tint.blue()) < 60;
    };
    // Grows to the smallest rectangle around the tinted pixels, so the test does not depend on
    // where in the picture the icon is or how large.
    QRect box;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (inTint(x, y))
                box |= QRect(x, y, 1, 1);
    // Without any tinted pixel there is no icon to judge, and the answer is no.
    if (box.isEmpty())
        return false;
    // Looks at the top third of the box. The longest unbroken run in a row decides, and a gap sets
    // the run back to 0. In a box 14 wide, 0.7 asks for 9.8, so a run of 10 is a lid.
    for (int y = box.top(); y <= box.top() + box.height() / 3; ++y) {
        int longest = 0;
        for (int x = box.left(), run = 0; x <= box.right(); ++x) {
            run = inTint(x, y) ? run + 1 : 0;
            longest = qMax(longest, run);
        }
        if (longest >= box.width() * 0.7)
            return true;
    }
    return false;
}

} // namespace

// The system Trash item was drawn as an "x", which reads as Close. It is a trash can in the
// bar's tint like the other items, grey while disabled, in both themes; a click on it asks
// before the target goes.
TEST_F(RemoteSettingsTest, TheEditorsTrashIsATrashCanInTheBarsTint)
{
    settings().setIsRemoteEnabled(true);
    const RemoteModel manual = target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("10.1.1.1"), 51408, 0, QStringLiteral("Den"));
    for (const auto theme : {Harness::Theme::White, Harness::Theme::Black}) {
        SCOPED_TRACE(theme == Harness::Theme::White ? "white" : "black");
        // The list is set again for each theme, so both rounds start from the same stored target.
        tracker().setRemoteServers({manual});
        auto *editor = showInNavigation(new MediaCenterAddServer(manual, 0), theme, true);
        platform::BarButtonItem *trash = nullptr;
        for (platform::BarButtonItem *item : editor->toolbarButtons())
            if (item->systemItem() == platform::BarButtonItem::SystemItem::Trash)
                trash = item;
        ASSERT_TRUE(trash);
        auto *button = dynamic_cast<platform::Button *>(trash->view());
        ASSERT_TRUE(button);
        // An icon drawn as a letter or sign in the title would count as tinted pixels too; the
        // empty title rules that out.
        EXPECT_TRUE(button->currentTitle().isEmpty());
        // The icon's place in the window. Both pictures are cut out with it, so enabled and
        // disabled are compared on the same spot.
        const QRect area = button->convertRectTo(button->bounds(), &screen->window()).toRect();
        const QColor tint = button->tintColor();
        const QImage enabled = screen->shownOnScreen().copy(area);
        EXPECT_GT(countTintedPixels(enabled, tint).tinted, 20) << "drawn in the bar's tint";
        EXPECT_TRUE(hasLidAcrossTheTop(enabled, tint)) << "a trash can, not an x";
        EXPECT_TRUE(screen->layoutIsSound());

        trash->setEnabled(false);
        const QImage disabled = screen->shownOnScreen().copy(area);
        // Disabled, nothing may be left in the tint, but the same shape has to be found in the
        // disabled colour: it turns grey and does not vanish.
        EXPECT_EQ(countTintedPixels(disabled, tint).tinted, 0);
        EXPECT_TRUE(hasLidAcrossTheTop(disabled, button->titleColorForState(platform::Control::Disabled)));
        // A disabled button would not react, so it is switched on again before the click.
        trash->setEnabled(true);
        screen->settle();

        screen->clickInWindow(button);
        screen->settle();
        EXPECT_TRUE(editor->actionSheet()) << "the click asks before the target goes";
    }
}

// The editor makes its name field first responder as it opens; the keyboard focus used to stay
// elsewhere, so the name a person typed went nowhere.
TEST_F(RemoteSettingsTest, TheDuneEditorTakesTheNameAsItOpens)
{
    // Does not focus the field itself, because the editor's own focus as it opens is what is
    // tested.
    auto *editor = showInNavigation(new DuneAddServer(std::nullopt), Harness::Theme::White, true);
    EXPECT_EQ(WindowInput::focusWidget(), editor->nameTextField()->editor());
    // This typing goes to whatever has the keyboard focus. The harness's type is handed an editor,
    // so it could not show that the focus is wrong.
    WindowInput::type(QStringLiteral("Den"));
    EXPECT_EQ(editor->nameTextField()->text(), u"Den");
}

// Keys typed while "Please, enter server name" was up went into the name field behind it; they
// go to the alert now, and the field has the keyboard back once the alert is closed.
TEST_F(RemoteSettingsTest, AnAlertTakesTheKeysFromTheFieldBehindItAndGivesThemBack)
{
    // Opens the editor with an empty name and presses Done, the shortest way to an alert with a
    // field behind it.
    auto *editor = showInNavigation(new DuneAddServer(std::nullopt), Harness::Theme::White, true);
    ASSERT_EQ(WindowInput::focusWidget(), editor->nameTextField()->editor());
    platform::BarButtonItem *done = editor->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(done && done->view());
    screen->clickInWindow(done->view());
    screen->settle();
    ASSERT_TRUE(screen->overlayShows(QStringLiteral("Please, enter server name"))) << screen->overlayTexts().join(u'|').toStdString();
    // Typed while the alert is up. The field must stay empty and must no longer count as being
    // edited.
    WindowInput::type(QStringLiteral("Lounge"));
    EXPECT_EQ(editor->nameTextField()->text(), QString()) << "nothing typed reaches the field behind the alert";
    EXPECT_FALSE(editor->nameTextField()->isEditing());

    ASSERT_TRUE(screen->tapOverlayButton());
    screen->settle();
    // The alert has to be gone before the focus is looked at, since the focus returns with its
    // closing.
    EXPECT_FALSE(screen->window().topOverlay());
    EXPECT_EQ(WindowInput::focusWidget(), editor->nameTextField()->editor());
    // The same word again: the field must hold it once, so keys typed during the alert were
    // dropped and not kept for later.
    WindowInput::type(QStringLiteral("Lounge"));
    EXPECT_EQ(editor->nameTextField()->text(), u"Lounge");
}

// Two cases around an add that takes time: a player deleted while its editor is open, and an
// editor deleted while its add is under way.
TEST_F(RemoteSettingsTest, TheDuneEditorAddsAgainAPlayerRemovedMeanwhileAndLeavingDropsOnlyItsAdd)
{
    FakePeerDunePlayer player(QStringLiteral("127.0.0.4"), quint16(8080));
    // Port and configuration must name the same fake player, because the add asks the player
    // before storing it.
    RemoteConfiguration::setDunePort(player.peer().port());
    RemoteModel stored = target(RemoteType::RemoteTypeDunePlayer, player.address(), 8080, 0, QStringLiteral("Lounge"));
    // Layout 7 is none of the editor's choices, so the editor falls back to the first one, index
    // 0.
    stored.setDuneRemoteConfigurationType(7);
    tracker().setRemoteServers({stored});
    auto *editor = showInNavigation(new DuneAddServer(stored));
    EXPECT_EQ(editor->selectedConfiguration(), 0);
    // The editor still holds its copy of the player when the tracker no longer does. Done has to
    // add it again instead of looking for an entry to change.
    tracker().removeServers({stored});
    editor->donePressed();
    // The player is stored only after it has answered, so the list is waited for and not read at
    // once.
    ASSERT_TRUE(pumpUntil([] { return !tracker().duneManualServers().isEmpty(); }));
    EXPECT_GE(player.peer().requestCount(), 1);
    EXPECT_EQ(tracker().duneManualServers().first().ipAdres(), player.address());

    // An add left behind by a closed editor is dropped; the tracker's other work is not.
    tracker().removeServers(tracker().duneManualServers());
    player.peer().clearRequests();
    // This editor is never shown, so the test owns it and deletes it. Loading the view first is
    // needed for the text fields to exist.
    auto *leaving = new DuneAddServer(std::nullopt);
    leaving->loadViewIfNeeded();
    leaving->nameTextField()->setText(QStringLiteral("Den"));
    leaving->ipTextField()->setText(player.address());
    leaving->donePressed();
    bool otherDone = false;
    // Unrelated work for the tracker, started after the add and before the editor goes. Were the
    // editor to cancel everything on its way out, this callback would not come.
    tracker().reloadBridgeDevicesForServer(stored, [&](const RemoteModelList &, const platform::Error &) { otherDone = true; });
    // Deleted with the add still open, as when a person leaves the editor before the player has
    // answered.
    delete leaving;
    EXPECT_TRUE(pumpUntil([&] { return otherDone; }));
    // Gives a late answer time to arrive; if the dropped add still stored its player, the check
    // below would see it.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(tracker().duneManualServers().isEmpty());
}

// Saves pictures of the settings in edit mode and of both editors, in both themes, without
// checking anything itself.
TEST_F(RemoteSettingsTest, Screenshots)
{
    settings().setIsRemoteEnabled(true);
    for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
        FVRemoteDevicesTracker::resetSharedTracker();
        // One target of each kind, so the picture shows rows with and without a delete control
        // side by side.
        tracker().setRemoteServers(
            {target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("10.1.1.1"), 51408, 0, QStringLiteral("Den PC")),
             target(RemoteType::RemoteTypeMediaCenterBonjour, QStringLiteral("10.1.1.2"), 51408, 0, QStringLiteral("Study")),
             target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.1.1.3"), 80, 0, QStringLiteral("Lounge"))});
        RemoteSettings *page = showSettings(theme);
        page->setEditing(true, false);
        screen->settle();
        screen->saveScreenshot(QStringLiteral("remote-settings-editing"));

        // Changes a copy of the first target, so the editor's picture shows the Wake on LAN rows
        // filled in while the tracker's list stays as it was.
        RemoteModel pc = tracker().remoteServers().first();
        pc.setIsWakeOnLanEnabled(true);
        pc.setTimeout(120);
        pc.setMacAdres(QStringLiteral("AA:BB:CC:DD:EE:FF"));
        showInNavigation(new MediaCenterAddServer(pc, 0), theme);
        screen->saveScreenshot(QStringLiteral("remote-wmc-editor"));
        showInNavigation(new DuneAddServer(std::nullopt), theme);
        screen->saveScreenshot(QStringLiteral("remote-dune-editor"));
    }
}
