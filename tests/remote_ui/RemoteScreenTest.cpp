/*
 * Drives the remote control screen in a window harness and checks what it shows and what it sends.
 * A test first puts targets and a status into the shared tracker, then builds the screen with
 * showRemote, and acts on it through its methods, tracker changes, posted notifications or window
 * input. The results are read back from the screen, from the tracker or, for keys, from the
 * requests a fake device recorded. Tracker and key sender outlive a single screen, so tests reset
 * them where an earlier state would get in the way and cancel running checks once a target has
 * been chosen.
 */
#include "ScreenHarness.h"
#include "WindowInput.h"
#include "RemoteScreensFixture.h"

#include "platform/foundation/Device.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/EventClock.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PageControl.h"
#include "platform/views/Registry.h"
#include "remote-ui/FVCustomButtonsCollectionViewController.h"
#include "remote-ui/Remote.h"
#include "remote-ui/RemoteMenu.h"
#include "remote-ui/RemotePages.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <gtest/gtest.h>
#include <memory>

using namespace filvano::test;

namespace {

// Builds one custom-button entry. A null argument leaves its key out of the map, while an empty
// but non-null string would still be stored; passing {} as the name therefore gives an entry
// without any "Name", as the grouping test needs.
QVariantMap button(const QString &group, const QString &label, const QString &name)
{
    QVariantMap entry;
    if (!group.isNull())
        entry.insert(QStringLiteral("Group"), group);
    if (!label.isNull())
        entry.insert(QStringLiteral("Label"), label);
    if (!name.isNull())
        entry.insert(QStringLiteral("Name"), name);
    return entry;
}

} // namespace

// Adds ready-made targets and the start of the screen to the fixture. A Remote from showRemote is
// good only until the next showRemote, which destroys the harness that shows it.
class RemoteScreenTest : public RemoteScreensTest {
protected:

    // Targets that answer nothing: their checks are cancelled and the status set by hand.
    static void setTargets(const RemoteModelList &servers, qint64 current, int status)
    {
        // The list goes in before the index, because the index counts within this list. A negative
        // current makes no index call at all, which the tests use for "targets, but none chosen".
        tracker().setRemoteServers(servers);
        if (current >= 0)
            tracker().setCurrentServerIndex(current);
        // Cancelling stands between the setters and setStatus: a check started by the new list or
        // index could otherwise finish later and overwrite the status given here.
        FVRemoteDevicesTracker::cancelServerTrackerOperations();
        tracker().setStatus(status);
    }

    static RemoteModel mediaCenter(const QString &name = QStringLiteral("Den PC"))
    {
        // Only the name varies, so a test with two media centers passes a second name to tell them
        // apart in rows and status texts.
        return target(RemoteType::RemoteTypeMediaCenterManual, QStringLiteral("127.0.0.1"), 9, 0, name);
    }
    static RemoteModel dune(quint64 layout, const QString &name = QStringLiteral("Lounge"))
    {
        // The layout is set after construction because target() has no argument for it. It decides
        // which pages the player gets, as the table in the page test shows.
        RemoteModel player = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("127.0.0.1"), 9, 0, name);
        player.setDuneRemoteConfigurationType(layout);
        return player;
    }

    // Makes the registered navigation controller, takes the Remote from its top and shows the
    // whole stack in a new harness. The result is null if the root is no navigation controller or
    // another controller is on top.
    Remote *showRemote(Harness::Device device = Harness::Device::Phone, Harness::Theme theme = Harness::Theme::White,
                       bool animated = false)
    {
        // The idiom has to be set before the controller is made, since phone and tablet get
        // different pages for the same target.
        setIdiom(device);
        platform::ViewController *root = platform::Registry::shared().makeController(Remote::navigationIdentifier);
        auto *navigation = dynamic_cast<platform::NavigationController *>(root);
        auto *remote = navigation ? dynamic_cast<Remote *>(navigation->topViewController()) : nullptr;
        showRoot(root, device, theme, animated);
        return remote;
    }

    // Turns the screen's pages into comparable names, in page order. The custom-buttons page is
    // recognised by its class and given its constant; the others are named by their objectName.
    QStringList pageNames(Remote *remote) const
    {
        QStringList names;
        for (platform::ViewController *page : remote->pageViewControllers())
            names.append(qobject_cast<FVCustomButtonsCollectionViewController *>(page) ? RemotePages::customButtons
                                                                                      : page->objectName());
        return names;
    }
};

// Runs through target kind, layout and device. The tablet gets one page where the phone needs two,
// custom buttons add a page at the end, and Dune layout 2 gives one page on both devices but not
// the same one. Layout 7 matches no page set, so the list is empty.
TEST_F(RemoteScreenTest, PagesFollowTheTargetKindLayoutAndDevice)
{
    RemoteModel withButtons = mediaCenter();
    withButtons.setCustomButtons(QVariantList{button(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("n"))});
    struct Case {
        Harness::Device device;
        RemoteModel target;
        QStringList pages;
    };
    const QList<Case> cases = {
        {Harness::Device::Phone, mediaCenter(), {RemotePages::wmcFirst, RemotePages::wmcSecond}},
        {Harness::Device::Tablet, mediaCenter(), {RemotePages::wmcFirst}},
        {Harness::Device::Phone, withButtons, {RemotePages::wmcFirst, RemotePages::wmcSecond, RemotePages::customButtons}},
        {Harness::Device::Phone, dune(0), {RemotePages::duneFirst, RemotePages::duneSecond}},
        {Harness::Device::Tablet, dune(0), {RemotePages::duneFirst}},
        {Harness::Device::Phone, dune(1), {RemotePages::duneFirstMedium, RemotePages::duneSecondMedium}},
        {Harness::Device::Phone, dune(2), {RemotePages::duneFirstMedium}},
        {Harness::Device::Tablet, dune(2), {RemotePages::duneFirstSimple}},
        {Harness::Device::Phone, dune(7), {}},
    };
    for (const Case &c : cases) {
        // A fresh tracker for each case keeps the target and index of the case before from
        // deciding the pages of this one.
        FVRemoteDevicesTracker::resetSharedTracker();
        setTargets({c.target}, 0, RemoteStatusReady);
        Remote *remote = showRemote(c.device);
        ASSERT_TRUE(remote);
        EXPECT_EQ(pageNames(remote), c.pages) << c.target.name().toStdString() << " layout " << c.target.duneRemoteConfigurationType();
        // The dots must agree with the pages, down to zero dots for the layout without pages.
        EXPECT_EQ(remote->pageViewController()->pageControl()->numberOfPages(), c.pages.size());
    }
}

// Loads the button pages straight from both storyboards, without a Remote or a target, so pages
// that one target would not show together are covered in one run.
TEST_F(RemoteScreenTest, EveryButtonOfEveryPageHasAKeyTableEntry)
{
    for (const bool tablet : {false, true}) {
        const QString storyboard = tablet ? RemotePages::tabletStoryboard : RemotePages::phoneStoryboard;
        for (const QString &identifier : RemotePages::buttonPageIdentifiers()) {
            // No harness takes this page over, so the unique_ptr owns it and frees it after each
            // round.
            std::unique_ptr<platform::ViewController> page(platform::Registry::shared().makeController(identifier, storyboard));
            ASSERT_TRUE(page) << identifier.toStdString();
            const QList<platform::Button *> buttons = Remote::buttonsInView(page->view());
            // Without this check a page whose buttons were not found would pass, as the loop below
            // would have nothing to test.
            EXPECT_FALSE(buttons.isEmpty()) << identifier.toStdString();
            // A tag is accepted when either key table knows it. A button added to a page with a
            // tag in neither table fails here, with the page and tag in the message.
            for (platform::Button *key : buttons)
                EXPECT_TRUE(!KeySender::wmcKeyInfoForTag(key->tag()).isEmpty()
                            || !KeySender::duneKeyInfoForTag(key->tag()).isEmpty())
                    << identifier.toStdString() << " tag " << key->tag();
        }
    }
}

TEST_F(RemoteScreenTest, ClearAndEnterReadInCapitalsAndLabelsGetTheirTexts)
{
    setTargets({mediaCenter()}, 0, RemoteStatusReady);
    Remote *remote = showRemote();
    // Collected by tag, so the checks do not depend on the order of the buttons. A tag that is not
    // there gives an empty string and fails the comparison.
    QMap<int, QString> titles;
    for (platform::Button *key : remote->buttons())
        titles.insert(key->tag(), key->titleForState(platform::Control::Normal));
    EXPECT_EQ(titles.value(52), QStringLiteral("CLEAR"));
    EXPECT_EQ(titles.value(53), QStringLiteral("ENTER"));
    QMap<int, QString> labels;
    for (platform::Label *label : remote->labels())
        labels.insert(label->tag(), label->text());
    EXPECT_EQ(labels.value(122), QStringLiteral("Rec TV"));
    EXPECT_EQ(labels.value(135), QStringLiteral("Video"));
    // Keys follow the status: Info (15) only when ready, Back (9) also in standby.
    QMap<int, bool> enabled;
    // The status changes after the screen is up, so this tests that the keys react to the tracker
    // and not just how they start.
    tracker().setStatus(RemoteStatusStandby);
    for (platform::Button *key : remote->buttons())
        enabled.insert(key->tag(), key->isEnabled());
    EXPECT_FALSE(enabled.value(15));
    // A missing tag would read as false here, so this also proves that the Back key exists.
    EXPECT_TRUE(enabled.value(9));
}

// Works on the page alone, with no window. Two rules meet here: an entry without a name is not
// shown, yet it still counts when the others get their tags.
TEST_F(RemoteScreenTest, CustomButtonsAreGroupedAndTaggedByTheirPlaceInTheList)
{
    FVCustomButtonsCollectionViewController page;
    const QVariantList list{button(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1")),
                            button(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("2")),
                            button(QStringLiteral("A"), QStringLiteral("z"), {}),
                            button(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("4"))};
    page.setCustomButtons(list);
    // Group A occurs before and after B in the list but makes a single section.
    EXPECT_EQ(page.sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // Three entries belong to A, but "z" has no name and drops out, which leaves "x" and "w".
    ASSERT_EQ(page.buttonsInSection(0).size(), 2);
    EXPECT_EQ(page.buttonsInSection(0).at(0).toMap().value(QStringLiteral("Label")), QStringLiteral("x"));
    EXPECT_EQ(page.buttonsInSection(0).at(1).toMap().value(QStringLiteral("Label")), QStringLiteral("w"));
    // The tag is 100000 plus the place in the whole list, not in the section: "w" is second in its
    // section but has index 3 in the list, "z" included, hence 100003.
    EXPECT_EQ(page.tagForEntry(page.buttonsInSection(0).at(1).toMap()), 100003);
    EXPECT_EQ(page.buttonsInSection(1).size(), 1);
}

// Follows the status text through no target, a chosen target and several statuses, with the same
// screen left open throughout.
TEST_F(RemoteScreenTest, StatusTextsAndColoursFollowTheTracker)
{
    // It takes two targets to get a question: with a single one the screen would choose it by
    // itself.
    setTargets({mediaCenter(), mediaCenter(QStringLiteral("Study"))}, -1, RemoteStatusUnreachable);
    Remote *remote = showRemote(Harness::Device::Tablet);
    EXPECT_EQ(remote->currentStatusDescription(), QStringLiteral("Not connected"));
    // Two targets and none current: the screen asks; the connection button closes the chooser.
    ASSERT_TRUE(remote->currentActionSheet());
    remote->connectionButtonDidPress();
    EXPECT_FALSE(remote->currentActionSheet());
    // Lets the chooser finish closing before the targets change under the screen.
    screen->settle();

    // The new index reaches a screen that is already shown; its text has to name the target at
    // index 1 without being rebuilt.
    setTargets({mediaCenter(), mediaCenter(QStringLiteral("Study"))}, 1, RemoteStatusUnreachable);
    EXPECT_EQ(remote->currentStatusDescription(), QStringLiteral("Controlling Study"));
    // Statuses 1 and 2 share one text. Status 4 has to stay last, because the check after the loop
    // presses the connection button while the tracker still has it.
    const struct {
        int status;
        const char *text;
    } cases[] = {{1, "Connected to Study"}, {2, "Connected to Study"}, {4, "Connecting to Study"}};
    for (const auto &c : cases) {
        tracker().setStatus(c.status);
        EXPECT_EQ(remote->currentStatusDescription(), QString::fromUtf8(c.text));
        // The bar button has to carry the same text as the description, so a change that updates
        // only one of them fails here.
        EXPECT_EQ(remote->connectionBBI()->title(), QString::fromUtf8(c.text));
    }
    // While checking, the connection button does nothing.
    remote->connectionButtonDidPress();
    EXPECT_FALSE(remote->currentActionSheet());
}

// The screen's own "Select target" was a popover anchored on its whole view: on the tablet it
// never showed, and the first click on "Not connected" only closed the invisible chooser.
TEST_F(RemoteScreenTest, TheScreensOwnTargetChooserCanBeClickedOnTheTablet)
{
    // No current target, so the screen opens the chooser by itself while it is being shown.
    setTargets({mediaCenter(), mediaCenter(QStringLiteral("Study"))}, -1, RemoteStatusUnreachable);
    // Animations are on here, as for a person using the screen; showRemote leaves them off by
    // default.
    Remote *remote = showRemote(Harness::Device::Tablet, Harness::Theme::White, true);
    ASSERT_TRUE(remote->currentActionSheet());
    platform::TableViewCell *study = reachableSheetRow(remote->currentActionSheet(), QStringLiteral("Study"));
    ASSERT_TRUE(study) << "the chooser shows its targets within the window";
    // A click in the window and not a call on the sheet: the point is that the row can be reached
    // where it is drawn.
    WindowInput::click(study);
    screen->settle();
    // "Study" is the second target, so its index is 1.
    EXPECT_EQ(tracker().currentServerIndex(), 1);
    EXPECT_FALSE(remote->currentActionSheet());
    // The click chose a target at an address that does not answer; work begun for it is stopped
    // before the test ends.
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
}

// On the phone the chooser was placed where the screen stood while the side menu still slid it
// closed: it opened off to the right, with a strip of it left to click.
TEST_F(RemoteScreenTest, APhoneChooserOpenedWhileTheScreenSlidesCoversTheWindow)
{
    setTargets({mediaCenter(), mediaCenter(QStringLiteral("Study"))}, -1, RemoteStatusUnreachable);
    Remote *remote = showRemote(Harness::Device::Phone, Harness::Theme::White, true);
    ASSERT_TRUE(remote->currentActionSheet());
    // Closes the chooser that came up with the screen, so that a second one can be opened in the
    // middle of a slide.
    remote->connectionButtonDidPress();
    screen->settle();
    ASSERT_FALSE(remote->currentActionSheet());
    platform::View *sliding = screen->window().rootViewController()->view();
    // Moving the root view 280 to the right stands in for the side menu's slide. The chooser opens
    // while the view is shifted, and the view goes back before anything settles, so a chooser
    // placed by the view's momentary position would end up off to the right.
    const QRectF rest = sliding->frame();
    sliding->setFrame(rest.translated(280, 0));
    remote->connectionButtonDidPress();
    sliding->setFrame(rest);
    screen->settle();
    ASSERT_TRUE(remote->currentActionSheet());
    // Looks for the row within the window; a chooser left at the shifted place would not offer it.
    platform::TableViewCell *study = reachableSheetRow(remote->currentActionSheet(), QStringLiteral("Study"));
    ASSERT_TRUE(study) << "the chooser lies within the window";
    WindowInput::click(study);
    screen->settle();
    EXPECT_EQ(tracker().currentServerIndex(), 1);
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
}

// The phone's drop-down menu: a row that cannot act now leaves it open, the connection row opens
// the target chooser and closes it, a tap beside the rows closes it.
TEST_F(RemoteScreenTest, ThePhoneMenuOpensTheChooserAndIgnoresAKeyboardThatIsNotThere)
{
    // Index 0 is already chosen, so no chooser opens by itself and the menu can be tested from a
    // quiet screen. The second target gives the chooser something to ask about later.
    setTargets({dune(2), dune(2, QStringLiteral("Study"))}, 0, RemoteStatusReady);
    Remote *remote = showRemote(Harness::Device::Phone, Harness::Theme::White, true);
    ASSERT_TRUE(remote->menu());
    EXPECT_FALSE(remote->isMenuActive());
    // The menu exists from the start but its rows stay hidden until it is opened.
    EXPECT_FALSE(remote->menu()->connectionRow()->isVisible());

    screen->clickInWindow(remote->actionBBI()->view());
    screen->settle();
    ASSERT_TRUE(remote->isMenuActive());
    EXPECT_TRUE(screen->layoutIsSound());
    // The row repeats the status text behind two leading spaces, so both have to change together.
    EXPECT_EQ(remote->menu()->connectionRow()->titleForState(platform::Control::Normal),
              QStringLiteral("  ") + remote->currentStatusDescription());
    // A player has no keyboard.
    screen->clickInWindow(remote->menu()->keyboardRow());
    screen->settle();
    EXPECT_TRUE(remote->isMenuActive());
    // Nothing was presented either: the tap on the keyboard row had no effect beyond leaving the
    // menu open.
    EXPECT_FALSE(remote->presentedViewController());

    screen->clickInWindow(remote->menu()->connectionRow());
    screen->settle();
    EXPECT_FALSE(remote->isMenuActive());
    EXPECT_FALSE(remote->menu()->connectionRow()->isVisible());
    ASSERT_TRUE(remote->currentActionSheet());
    // With the chooser open, the same button closes it, which clears the way for opening the menu
    // again.
    remote->connectionButtonDidPress();
    screen->settle();
    EXPECT_FALSE(remote->currentActionSheet());

    screen->clickInWindow(remote->actionBBI()->view());
    screen->settle();
    ASSERT_TRUE(remote->isMenuActive());
    // Finds a point beside the rows from their own size: the middle of a row across and three row
    // heights down, so 132 for rows 44 high. If the menu gains rows, this point must still lie
    // below the last one.
    const QRectF rows = remote->menu()->keyboardRow()->frame();
    screen->clickInWindow(remote->menu()->dimming(), QPointF(rows.center().x(), 3 * rows.height()));
    screen->settle();
    EXPECT_FALSE(remote->isMenuActive());
    EXPECT_FALSE(remote->menu()->dimming()->isVisible());
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
}

// With one target and none current there is nothing to ask: the screen makes index 0 current while
// it loads and opens no chooser.
TEST_F(RemoteScreenTest, ASingleTargetIsChosenWithoutAsking)
{
    setTargets({dune(2)}, -1, RemoteStatusUnreachable);
    Remote *remote = showRemote();
    EXPECT_FALSE(remote->currentActionSheet());
    EXPECT_EQ(tracker().currentServerIndex(), 0);
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
}

// Posts the tracker's notifications by hand, so no device is needed, and moves the harness clock
// to see when the notice goes.
TEST_F(RemoteScreenTest, ANoticeThatRemovesItselfGoesAfterFiveSeconds)
{
    setTargets({mediaCenter()}, 0, RemoteStatusReady);
    Remote *remote = showRemote();
    // The notices and progress boxes the screen's view holds now.
    const auto shows = [remote](const QString &start) {
        // Searches all labels below the screen's view by their opening words. Visibility counts
        // too, as a hidden label may keep its old text.
        for (platform::Label *label : remote->view()->findChildren<platform::Label *>())
            if (label->text().startsWith(start) && label->isVisibleTo(remote->view()))
                return true;
        return false;
    };
    platform::NotificationCenter::defaultCenter().post(
        FVRemoteDevicesTracker::remoteActionDidStartNotification, nullptr,
        {{QStringLiteral("action"), 4}, {QStringLiteral("removeAfter"), 10}});
    EXPECT_TRUE(shows(QStringLiteral("The remote host in Windows Media Center did not respond.")));
    // The two steps close in on the five seconds: the notice is still there at 4900 ms and gone at
    // 4900 + 400 = 5300 ms, although removeAfter was posted as 10.
    screen->advance(4900);
    EXPECT_TRUE(shows(QStringLiteral("The remote host")));
    screen->advance(400);
    EXPECT_FALSE(shows(QStringLiteral("The remote host")));

    // A waiting text stays until the action stops.
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStartNotification,
                                                       nullptr, {{QStringLiteral("action"), 0}});
    // Twice as long as a notice lasts, and posted without removeAfter, so only the stop
    // notification below may take the text away.
    screen->advance(10000);
    EXPECT_TRUE(shows(QStringLiteral("Waiting for device to wake...")));
    platform::NotificationCenter::defaultCenter().post(FVRemoteDevicesTracker::remoteActionDidStopNotification);
    // Checked without moving the clock: stopping removes the text at once.
    EXPECT_FALSE(shows(QStringLiteral("Waiting")));
}

// One-column keys with the wide key's background (Info, DVD) drew it squeezed into their
// square: their corners came out as tall ovals instead of quarter circles.
TEST_F(RemoteScreenTest, KeysWithTheWideBackgroundKeepRoundCornersInOneColumn)
{
    // Measures the drawn picture, not the layout, because a stretched background shows only in the
    // pixels. Both themes are measured, each with a fresh tracker and screen.
    for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
        SCOPED_TRACE(theme == Harness::Theme::White ? "white" : "black");
        FVRemoteDevicesTracker::resetSharedTracker();
        setTargets({mediaCenter()}, 0, RemoteStatusReady);
        Remote *remote = showRemote(Harness::Device::Phone, theme, true);
        ASSERT_TRUE(remote);
        EXPECT_TRUE(screen->layoutIsSound());
        const QImage shown = screen->shownOnScreen();
        // Views count in points and the picture in pixels, so each distance below is multiplied by
        // this factor.
        const qreal scale = shown.devicePixelRatio();
        platform::View *page = remote->pageViewControllers().first()->view();
        for (const int tag : {15, 16, 38}) { // Info, DVD and, as it always was, "Ch +"
            SCOPED_TRACE(tag);
            platform::View *key = page->viewWithTag(tag);
            ASSERT_TRUE(key);
            // The key's rectangle in picture pixels. At a scale of 2, a key at (10, 20) sized 60
            // by 60 covers the pixels from (20, 40), 120 each way.
            const QRect drawn = QRectF(key->convertRectTo(key->bounds(), &screen->window()).topLeft() * scale,
                                       key->bounds().size() * scale)
                                    .toRect();
            // Each corner seen from its own tip: the page shows as far along the key's top or
            // bottom edge as down or up its side, for a quarter circle; an oval reaches further
            // along the side.
            const QColor pageColour = shown.pixelColor(drawn.left() - int(3 * scale), drawn.center().y());
            // Reads one point inside the key's outline, rounded up to whole pixels, since blended
            // pixels on the outermost line would blur the measure.
            const int inset = int(std::ceil(scale));
            const std::pair<bool, bool> corners[] = {{false, false}, {true, false}, {false, true}, {true, true}};
            for (const auto &corner : corners) {
                const bool fromRight = corner.first; // clang 14 captures no structured binding
                const bool fromBottom = corner.second;
                // Takes distances from the corner's own tip, so the measuring code is the same for
                // all four corners.
                const auto at = [&](int x, int y) {
                    return shown.pixelColor(fromRight ? drawn.right() - x : drawn.left() + x,
                                            fromBottom ? drawn.bottom() - y : drawn.top() + y);
                };
                // Counts the pixels from the corner tip that still look like the page, down the
                // side or along the edge. A lightness difference of up to 6 passes as page colour,
                // and the count ends at half the key's height, so it stops even if the key never
                // differs from the page.
                const auto pageRun = [&](bool alongSide) {
                    int run = 0;
                    while (run < drawn.height() / 2
                           && std::abs((alongSide ? at(inset, run) : at(run, inset)).lightness() - pageColour.lightness()) <= 6)
                        ++run;
                    return run;
                };
                // For a quarter circle both counts are nearly equal. At a scale of 2 the limit is
                // 4 pixels: 12 against 10 passes, 24 against 10 is an oval and fails.
                EXPECT_LE(std::abs(pageRun(true) - pageRun(false)), int(2 * scale))
                    << "corner " << fromRight << fromBottom << ": " << pageRun(true) << " down the side, " << pageRun(false)
                    << " along the edge";
            }
        }
    }
}

// Saves pictures of the three media center pages on the phone and of the full Dune page on the
// tablet, in both themes.
TEST_F(RemoteScreenTest, Screenshots)
{
    RemoteModel pc = mediaCenter();
    pc.setCustomButtons(QVariantList{button(QStringLiteral("Lights"), QStringLiteral("Dim"), QStringLiteral("dim")),
                                     button(QStringLiteral("Lights"), QStringLiteral("Bright"), QStringLiteral("bright")),
                                     button(QStringLiteral("Screen"), QStringLiteral("Down"), QStringLiteral("down"))});
    for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
        FVRemoteDevicesTracker::resetSharedTracker();
        setTargets({pc}, 0, RemoteStatusReady);
        Remote *remote = showRemote(Harness::Device::Phone, theme);
        // Showing the screen can start new checks after setTargets cancelled the first ones, so
        // they are cancelled again and the status is put back before the picture.
        FVRemoteDevicesTracker::cancelServerTrackerOperations();
        tracker().setStatus(RemoteStatusReady);
        screen->saveScreenshot(QStringLiteral("remote-wmc-first"));
        // The pages are stepped through in order, and each step is asserted because the picture
        // saved after it carries that page's name.
        ASSERT_TRUE(remote->pageViewController()->showNeighbour(platform::PageViewController::Direction::Forward));
        screen->settle();
        EXPECT_EQ(remote->pageViewControllerCurrentIndex(), 1);
        screen->saveScreenshot(QStringLiteral("remote-wmc-second"));
        ASSERT_TRUE(remote->pageViewController()->showNeighbour(platform::PageViewController::Direction::Forward));
        screen->settle();
        screen->saveScreenshot(QStringLiteral("remote-custom"));

        // Drops the media center with its custom buttons, so the tablet's picture depends on the
        // Dune player alone.
        FVRemoteDevicesTracker::resetSharedTracker();
        setTargets({dune(0)}, 0, RemoteStatusReady);
        showRemote(Harness::Device::Tablet, theme);
        // The poll found nothing at the made-up address; the picture shows a ready player.
        FVRemoteDevicesTracker::cancelServerTrackerOperations();
        tracker().setStatus(RemoteStatusReady);
        screen->saveScreenshot(QStringLiteral("remote-dune-full"));
    }
}

namespace {

// The keys a media center got, in order.
QStringList sentKeys(const FakePeerMediaCenterPC &pc)
{
    // Requests with another command are skipped, so they cannot shift the list that the keyboard
    // test compares.
    QStringList keys;
    for (const auto &[port, request] : pc.requests())
        if (request.query.value(QStringLiteral("command")) == QLatin1String("SendKey"))
            keys.append(request.query.value(QStringLiteral("key")));
    return keys;
}

} // namespace

// The remote had no keys: a person at a keyboard expects the arrows, Return or Enter and Escape or
// Backspace to press its direction, select and back buttons, holding them while held; not while a
// menu or a chooser lies over the buttons, where Escape closes that instead.
TEST_F(RemoteScreenTest, TheKeyboardPressesTheDirectionSelectAndBackButtons)
{
    // This target really answers, unlike those of the helpers, so the test can follow a key from
    // the keyboard to the request that arrives.
    FakePeerMediaCenterPC pc;
    setTargets({target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), RemoteModel::mediaCenterPort)}, 0,
               RemoteStatusReady);
    // The sender is shared between tests; a key still held from before would spoil the checks on
    // heldTag.
    KeySender::sharedSender().reset();
    // Counts sends as they are announced. That happens within the key press itself, so it can be
    // checked at once, while the request at the fake PC has to be waited for.
    int sends = 0;
    const platform::NotificationToken token = platform::NotificationCenter::defaultCenter().addObserver(
        KeySender::remoteWillSendKeyNotification, nullptr, [&sends](const platform::Notification &) { ++sends; });
    Remote *remote = showRemote(Harness::Device::Phone, Harness::Theme::White, true);
    ASSERT_TRUE(remote->takesKeys());
    EXPECT_TRUE(screen->layoutIsSound());

    const struct {
        int key;
        const char *sent;
    } keys[] = {{Qt::Key_Up, "Up"},     {Qt::Key_Down, "Down"},    {Qt::Key_Left, "Left"},   {Qt::Key_Right, "Right"},
                {Qt::Key_Return, "Ok"}, {Qt::Key_Enter, "Ok"},     {Qt::Key_Escape, "Back"}, {Qt::Key_Backspace, "Back"}};
    QStringList expected;
    // Each key is a full press and release, giving one send. Return and Enter both press Ok,
    // Escape and Backspace both press Back, so eight keys make eight entries.
    for (const auto &k : keys) {
        SCOPED_TRACE(k.sent);
        WindowInput::key(k.key);
        expected.append(QString::fromLatin1(k.sent));
        EXPECT_EQ(sends, expected.size());

        // Waits for this key to arrive before pressing the next, so the order in the list is the
        // order of the presses.
        ASSERT_TRUE(pumpUntil([&] { return sentKeys(pc).size() == expected.size(); }));
    }
    EXPECT_EQ(sentKeys(pc), expected);
    EXPECT_EQ(KeySender::sharedSender().heldTag(), -1) << "each key was let go";

    // Held, an arrow holds its button: the sender repeats it, not the window system's repeats.
    platform::Button *up = nullptr;
    // Tag 11 is the Up button; it is needed itself to see whether it looks pressed while the key
    // is down.
    for (platform::Button *button : remote->buttons())
        if (button->tag() == 11)
            up = button;
    ASSERT_TRUE(up);
    WindowInput::keyDown(Qt::Key_Up);
    EXPECT_TRUE(up->isHighlighted());
    EXPECT_EQ(KeySender::sharedSender().heldTag(), 11);
    // Taken after the press, so the comparison below sees just what the window system's repeats
    // add, which must be nothing.
    const int held = sends;
    WindowInput::keyRepeat(Qt::Key_Up);
    WindowInput::keyRepeat(Qt::Key_Up);
    EXPECT_EQ(sends, held);
    // The first repeat is due after the delay and the next an interval later, so this step is long
    // enough for at least one.
    screen->advance(KeySender::repeatDelayMs + KeySender::repeatIntervalMs);
    EXPECT_GT(sends, held);
    WindowInput::keyUp(Qt::Key_Up);
    EXPECT_FALSE(up->isHighlighted());
    EXPECT_EQ(KeySender::sharedSender().heldTag(), -1);

    // The phone's menu over the buttons: Escape closes it, the arrows press nothing.
    screen->clickInWindow(remote->actionBBI()->view());
    screen->settle();
    ASSERT_TRUE(remote->isMenuActive());
    // Neither the menu nor the chooser may add to this count: Down is swallowed and Escape closes
    // what lies on top. The same number is compared again after the chooser.
    const int beforeMenu = sends;
    WindowInput::key(Qt::Key_Down);
    WindowInput::key(Qt::Key_Escape);
    screen->settle();
    EXPECT_FALSE(remote->isMenuActive());
    EXPECT_EQ(sends, beforeMenu);

    // The target chooser: Escape closes it and sends nothing.
    remote->connectionButtonDidPress();
    screen->settle();
    ASSERT_TRUE(remote->currentActionSheet());
    // The screen gives up the keys while the chooser is open and has them again once it is closed.
    EXPECT_FALSE(remote->takesKeys());
    WindowInput::key(Qt::Key_Escape);
    screen->settle();
    EXPECT_FALSE(remote->currentActionSheet());
    EXPECT_EQ(sends, beforeMenu);
    EXPECT_TRUE(remote->takesKeys());
    EXPECT_TRUE(screen->layoutIsSound());
    // Lets requests still on their way arrive before the fake PC goes: the eight keys, the held
    // arrow's first send and at least one repeat, so ten or more.
    ASSERT_TRUE(pumpUntil([&] { return sentKeys(pc).size() >= expected.size() + 2; }));
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
}

// A Dune player's pad answers the same keys with its own codes: Return is the player's Return.
TEST_F(RemoteScreenTest, TheKeyboardPressesADunePlayersPadToo)
{
    FakePeerDunePlayer player(QStringLiteral("127.0.0.4"), quint16(8080));
    // The port is read back from the fake player and set in the configuration too, before the
    // target is made, so that both name the port it listens on.
    RemoteConfiguration::setDunePort(player.peer().port());
    // Built with target() because the fixture's dune() has a fixed address; the local name hides
    // that helper within this test.
    RemoteModel dune = target(RemoteType::RemoteTypeDunePlayer, player.address(), player.peer().port());
    dune.setDuneRemoteConfigurationType(0);
    setTargets({dune}, 0, RemoteStatusReady);
    showRemote(Harness::Device::Tablet, Harness::Theme::Black, true);
    // Joined with line breaks, so a code cannot be found by accident across the end of one command
    // and the start of the next.
    const auto commands = [&player] { return player.state().commands.join(QLatin1Char('\n')); };
    // The pad has its own tags: Up is 111 here but 11 on the media center page. The log keeps
    // growing, which is why each key is looked for with contains and not compared with the whole.
    for (const auto &[key, tag] : {std::pair{Qt::Key_Up, 111}, std::pair{Qt::Key_Return, 110}, std::pair{Qt::Key_Escape, 115}}) {
        SCOPED_TRACE(tag);
        WindowInput::key(key);
        const QString code = QStringLiteral("ir_code=") + KeySender::duneIrCodeForTag(tag);
        EXPECT_TRUE(pumpUntil([&] { return commands().contains(code); })) << commands().toStdString();
    }
    EXPECT_TRUE(screen->layoutIsSound());
    FVRemoteDevicesTracker::cancelServerTrackerOperations();
}
