/*
 * Runs the mouse screen against a fake media-center PC and compares the commands that arrive there
 * with the touches and keys that went in. A test first opens the screen through showMouse, which
 * waits for the tracker to be ready and discards the requests made so far, then acts on the
 * controller or its views, and reads the result through sent(). Since requests travel
 * asynchronously, tests pump until the expected number is there and often drain a little longer to
 * catch surplus ones. Further tests cover the settings page and how it is presented on phones and
 * tablets.
 */
#include "ScreenHarness.h"
#include "WindowInput.h"
#include "RemoteScreensFixture.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/Slider.h"
#include "platform/views/Switch.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "remote-ui/FVMouseSettingsViewController.h"
#include "remote-ui/FVMouseViewController.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-ui/Remote.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SharedWidgetScreens.h"

#include <QLineEdit>
#include <QCoreApplication>
#include <QImage>
#include <QEventPoint>
#include <QPointingDevice>
#include <QTouchEvent>
#include <gtest/gtest.h>
#include <memory>

using namespace filvano::test;

namespace {

// Neighbouring fingers lie 20 apart in both positions, so they all make the same movement. With
// fingers(3, {100, 100}, {102, 100}) they go from x = 100, 120, 140 to 102, 122, 142.
TrackpadTouches fingers(int count, QPointF from = {100, 100}, QPointF to = {100, 100})
{
    TrackpadTouches touches;
    for (int i = 0; i < count; ++i) {
        touches.current.append(to + QPointF(i * 20, 0));
        touches.previous.append(from + QPointF(i * 20, 0));
    }
    return touches;
}

// Sends one touch event of `points` (local to the pad) as the window system would.
void touch(platform::View *pad, const QPointingDevice *device, QEvent::Type type, QEventPoint::State state,
           const QList<QPoint> &points)
{
    QList<QEventPoint> eventPoints;
    // The index is the point's id, so a finger keeps its identity from begin through update to end
    // as long as the callers keep the order of the points. One state applies to all points of the
    // event.
    for (int i = 0; i < points.size(); ++i)
        eventPoints.append(QEventPoint(i, state, QPointF(points.at(i)), pad->mapToGlobal(QPointF(points.at(i)))));
    QTouchEvent event(type, device, Qt::NoModifier, eventPoints);
    QCoreApplication::sendEvent(pad, &event);
}

} // namespace

class MouseTest : public RemoteScreensTest {
protected:
    void SetUp() override
    {
        RemoteScreensTest::SetUp();
        // Options left in the store would change what the touches send. With the keys removed,
        // taps are enabled and the sensitivity is 0.
        for (const char *key : {"MouseSettingsTapDisabled", "MouseSettingsSecondaryTapDisabled",
                                "MouseSettingsTapWithMoveDisabled", "MouseSettingsSensitivity"})
            platform::SettingsStore::standard().removeValue(QString::fromLatin1(key));
    }
    FVMouseViewController *showMouse(FakePeerMediaCenterPC &pc, Harness::Theme theme = Harness::Theme::White)
    {
        tracker().setRemoteServers({target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den PC"))});
        tracker().setCurrentServerIndex(0);
        EXPECT_TRUE(pumpUntil([] { return tracker().status() == RemoteStatusReady; }));
        // The status check sends commands of its own; clearing them after the tracker is ready
        // leaves only what the screen sends.
        pc.clearRequests();
        // The idiom has to be set before the controller is created and shown, since the screen
        // behaves differently on phones and tablets.
        setIdiom(Harness::Device::Phone);
        auto *mouse = new FVMouseViewController;
        showRoot(new FVBaseNavigationController(mouse), Harness::Device::Phone, theme, true);
        return mouse;
    }

    // Turns the recorded requests into comparable lines, such as "MouseClick left true",
    // "MouseMove -3 4" or "TypeKey a". The port is dropped, so a test that cares about it has to
    // look at the requests themselves.
    static QStringList sent(FakePeerMediaCenterPC &pc)
    {
        QStringList lines;
        for (const auto &[port, request] : pc.requests()) {
            const QString command = request.query.value(QStringLiteral("command"));
            if (command == QLatin1String("MouseClick"))
                lines.append(command + QLatin1Char(' ') + request.query.value(QStringLiteral("button")) + QLatin1Char(' ')
                             + request.query.value(QStringLiteral("down")));
            else if (command == QLatin1String("MouseMove"))
                lines.append(command + QLatin1Char(' ') + request.query.value(QStringLiteral("x")) + QLatin1Char(' ')
                             + request.query.value(QStringLiteral("y")));
            else
                lines.append(command + QLatin1Char(' ') + request.query.value(QStringLiteral("key")));
        }
        return lines;
    }
};

TEST_F(MouseTest, SensitivityBendsTheMovement)
{
    struct Case {
        double delta;
        double sensitivity;
        qint64 x;
        qint64 y;
    };
    // The sign survives and the growth is not linear: at 50, a delta of 4 becomes 8 but 3 becomes
    // 5. These numbers fit the size raised to 1 + sensitivity / 100, as 4^1.5 = 8 and 3^1.5 is
    // about 5.2. At 0 the delta is only rounded, with halves going away from zero: -2.5 gives -3.
    const Case cases[] = {{-4, 50, -8, -8}, {3, 50, 5, 5}, {3, 0, 3, 3}, {0, 80, 0, 0}, {-2.5, 0, -3, -3}};
    for (const Case &c : cases) {
        EXPECT_EQ(FVMouseViewController::horizontalMove(c.delta, c.sensitivity), c.x) << c.delta << " " << c.sensitivity;
        EXPECT_EQ(FVMouseViewController::verticalMove(c.delta, c.sensitivity), c.y) << c.delta << " " << c.sensitivity;
    }
}

TEST_F(MouseTest, AOneFingerTapClicksAfterAFifthOfASecondAndAMoveCancelsIt)
{
    FakePeerMediaCenterPC pc;
    FVMouseViewController *mouse = showMouse(pc);
    mouse->trackpadViewDidBeginTouches(fingers(1));
    // Just short of the 200 ms after which a resting finger counts as a click. The drain that
    // follows gives a premature click time to arrive before the check.
    screen->advance(190);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_TRUE(sent(pc).isEmpty());
    // 190 + 20 = 210 ms, now past the limit, so the press and the release are both sent.
    screen->advance(20);
    ASSERT_TRUE(pumpUntil([&] { return sent(pc).size() == 2; }));
    EXPECT_EQ(sent(pc), (QStringList{QStringLiteral("MouseClick left true"), QStringLiteral("MouseClick left false")}));

    pc.clearRequests();
    mouse->trackpadViewDidBeginTouches(fingers(1));
    // From (100, 100) to (97, 104) is -3 across and 4 down, sent unscaled because no sensitivity
    // is stored.
    mouse->trackpadViewDidMoveTouches(fingers(1, {100, 100}, {97, 104}));
    // Far beyond the 200 ms, so a tap that had survived the move would have clicked by now and
    // added lines to the list.
    screen->advance(500);
    ASSERT_TRUE(pumpUntil([&] { return !sent(pc).isEmpty(); }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_EQ(sent(pc), (QStringList{QStringLiteral("MouseMove -3 4")}));
}

TEST_F(MouseTest, TouchesOnThePadAndThreeFingersWithTheSettingOnMovePlainly)
{
    FakePeerMediaCenterPC pc;
    FVMouseViewController *mouse = showMouse(pc);
    QPointingDevice device(QStringLiteral("pad"), 7, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    platform::View *pad = mouse->trackpadController()->view();
    // These events go through the pad view itself, unlike the direct controller calls further
    // down, so the translation from touch points to trackpad calls is tested too. Each finger
    // moves 5 to the right.
    const QList<QPoint> down{{40, 40}, {80, 40}, {120, 40}};
    const QList<QPoint> moved{{45, 40}, {85, 40}, {125, 40}};
    touch(pad, &device, QEvent::TouchBegin, QEventPoint::Pressed, down);
    touch(pad, &device, QEvent::TouchUpdate, QEventPoint::Updated, moved);
    ASSERT_TRUE(pumpUntil([&] { return sent(pc).size() >= 2; }));
    // Three fingers drag: the left button has to be down before the first move goes out, and it
    // comes up again only when the fingers leave the pad.
    EXPECT_EQ(sent(pc).first(), QStringLiteral("MouseClick left true"));
    EXPECT_EQ(sent(pc).at(1), QStringLiteral("MouseMove 5 0"));
    touch(pad, &device, QEvent::TouchEnd, QEventPoint::Released, moved);
    ASSERT_TRUE(pumpUntil([&] { return sent(pc).contains(QStringLiteral("MouseClick left false")); }));

    // Changed while the screen is already open, so the controller has to consult the store during
    // the touch and cannot rely on a value read at creation.
    platform::SettingsStore::standard().setValue(QStringLiteral("MouseSettingsTapWithMoveDisabled"), true);
    pc.clearRequests();
    mouse->trackpadViewDidBeginTouches(fingers(3));
    mouse->trackpadViewDidMoveTouches(fingers(3, {100, 100}, {102, 100}));
    mouse->trackpadViewDidEndTouches(fingers(3));
    ASSERT_TRUE(pumpUntil([&] { return !sent(pc).isEmpty(); }));
    // Leaves time for a button press or release to show up; with the option set, three fingers
    // must produce the move and nothing else.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_EQ(sent(pc), (QStringList{QStringLiteral("MouseMove 2 0")}));
}

TEST_F(MouseTest, KeysTypedIntoTheHiddenFieldGoToTheTray)
{
    FakePeerMediaCenterPC pc;
    FVMouseViewController *mouse = showMouse(pc);
    platform::TextField *field = mouse->textField();
    // The delegate refuses each change, so the field's text stays as it is while the key goes to
    // the PC. An empty replacement of length 1 is a deletion and becomes Backspace. The pasted
    // "abc" is longer than one key and sends nothing, which is why four inputs give three
    // requests.
    for (const QString &replacement : {QStringLiteral("a"), QStringLiteral("\n"), QString(), QStringLiteral("abc")})
        EXPECT_FALSE(mouse->textFieldShouldChangeCharacters(field, 0, replacement.isEmpty() ? 1 : 0, replacement));
    ASSERT_TRUE(pumpUntil([&] { return sent(pc).size() == 3; }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_EQ(sent(pc), (QStringList{QStringLiteral("TypeKey a"), QStringLiteral("SendKey Enter"),
                                     QStringLiteral("SendKey Backspace")}));
    // The field has to keep this one character, as Backspace in an empty field would have nothing
    // to delete and cause no change.
    EXPECT_EQ(field->text(), QStringLiteral("*"));
    for (const auto &[port, request] : pc.requests()) {
        EXPECT_EQ(port, 51414);
    }
}

// Keys as a person presses them: Return used to send nothing and drop the keyboard focus, so
// the next keys were lost.
TEST_F(MouseTest, ReturnFromTheKeyboardSendsEnterAndKeepsTheKeys)
{
    FakePeerMediaCenterPC pc;
    FVMouseViewController *mouse = showMouse(pc);
    ASSERT_EQ(WindowInput::focusWidget(), mouse->textField()->editor()) << "the screen opens with the keyboard up";
    WindowInput::type(QStringLiteral("a"));
    WindowInput::key(Qt::Key_Return);
    // Checked right after Return, because the b typed next reaches the field only if the focus
    // stayed there.
    EXPECT_EQ(WindowInput::focusWidget(), mouse->textField()->editor());
    WindowInput::type(QStringLiteral("b"));
    WindowInput::key(Qt::Key_Backspace);
    ASSERT_TRUE(pumpUntil([&] { return sent(pc).size() == 4; }));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    // The order matters as well as the number: the b and the Backspace after Return show that the
    // keyboard still works.
    EXPECT_EQ(sent(pc), (QStringList{QStringLiteral("TypeKey a"), QStringLiteral("SendKey Enter"), QStringLiteral("TypeKey b"),
                                     QStringLiteral("SendKey Backspace")}));
    EXPECT_EQ(mouse->textField()->text(), QStringLiteral("*"));
    EXPECT_EQ(WindowInput::focusWidget(), mouse->textField()->editor());
}

TEST_F(MouseTest, AClickTheFullQueueRefusesLetsMovesCancelAgainAtOnce)
{
    FakePeerMediaCenterPC pc;
    FVMouseViewController *mouse = showMouse(pc);
    // The status check's command may still hold its place in the queue after its answer came.
    MediaCenterAPI::waitUntilQueueIsIdle();
    // While the gate is held the fake PC leaves requests unanswered, so the first Ping keeps
    // running and the ones after it pile up in the queue.
    pc.gate().hold();
    const RemoteModel server = *tracker().currentServer();
    ASSERT_TRUE(MediaCenterAPI::requestWithCmd(MediaCenterCommand::Ping, {}, server, 51414, true, 3, {}));
    // Only when the first Ping has reached the gate is it certain to be the running command and
    // not a queued one.
    ASSERT_TRUE(pumpUntil([&] { return pc.gate().waiting() == 1; }));
    // The running command counts towards the bound.
    for (int i = 0; i < MediaCenterAPI::queueLimit - 1; ++i)
        ASSERT_TRUE(MediaCenterAPI::requestWithCmd(MediaCenterCommand::Ping, {}, server, 51414, true, 3, {}));
    // One running and queueLimit - 1 waiting commands fill the queue, so this click is refused. A
    // refused click must not leave moves barred from cancelling, hence the flag stays true.
    mouse->setTouchType(FVMouseViewController::LeftDown);
    EXPECT_TRUE(mouse->shouldCancelRequests());
    // The queue is emptied before the gate opens, so the waiting Pings are dropped and do not run
    // on into the second half.
    MediaCenterAPI::cancelAllRequests();
    pc.gate().release();

    // A click cancelled before it ran no longer holds the moves back.
    pc.gate().hold();
    ASSERT_TRUE(MediaCenterAPI::requestWithCmd(MediaCenterCommand::Ping, {}, server, 51414, true, 3, {}));
    ASSERT_TRUE(pumpUntil([&] { return pc.gate().waiting() == 1; }));
    // There is room this time, so the click is queued behind the held Ping. Until it is done,
    // moves may not cancel requests, or they would throw the click away.
    mouse->setTouchType(FVMouseViewController::LeftUp);
    EXPECT_FALSE(mouse->shouldCancelRequests());
    MediaCenterAPI::cancelAllRequests();
    // The next move has to notice that the click is gone and allow cancelling again; otherwise the
    // flag would stay false although nothing is left to protect.
    mouse->trackpadViewDidMoveTouches(fingers(1, {10, 10}, {11, 10}));
    EXPECT_TRUE(mouse->shouldCancelRequests());
    pc.gate().release();
}

TEST_F(MouseTest, MouseSettingsShowTheStoredOptions)
{
    // The slider shows whole numbers by cutting off the fraction: 37.8 appears as 37 and not as
    // 38.
    platform::SettingsStore::standard().setValue(QStringLiteral("MouseSettingsSensitivity"), 37.8f);
    FVMouseSettingsViewController page;
    // The first three rows are switches whose stored keys say "disabled", so the display is
    // inverted: with nothing stored, all three are on.
    for (int type = 0; type < 3; ++type) {
        // The page hands out a view without a parent here, so the test takes ownership and deletes
        // it.
        std::unique_ptr<platform::View> view(page.accessoryViewForCellWithRowType(type));
        auto *control = qobject_cast<platform::Switch *>(view.get());
        ASSERT_TRUE(control);
        EXPECT_TRUE(control->isOn()) << type;
    }
    std::unique_ptr<platform::View> view(page.accessoryViewForCellWithRowType(3));
    auto *slider = qobject_cast<platform::Slider *>(view.get());
    ASSERT_TRUE(slider);
    EXPECT_EQ(slider->value(), 37);
    platform::SettingsStore::standard().removeValue(QStringLiteral("MouseSettingsSensitivity"));
    std::unique_ptr<platform::View> fresh(page.accessoryViewForCellWithRowType(3));
    // Without a stored value the slider stands at 0, and a newly requested view picks up the
    // change in the store.
    EXPECT_EQ(qobject_cast<platform::Slider *>(fresh.get())->value(), 0);

    std::unique_ptr<platform::View> tap(page.accessoryViewForCellWithRowType(0));
    auto *tapSwitch = qobject_cast<platform::Switch *>(tap.get());
    tapSwitch->setOn(false);
    // Fires the action as a person's flip would. Switching off stores true, the reverse of what
    // the switch shows.
    tapSwitch->sendActions(platform::Control::ValueChanged);
    EXPECT_TRUE(platform::SettingsStore::standard().value(QStringLiteral("MouseSettingsTapDisabled")).toBool());
}

// The settings were pushed on tablets too, and left the grouped table's light grey around the
// dark theme's cells.
TEST_F(MouseTest, SettingsArePushedOnPhonesInTheThemeAndAPopoverOnTablets)
{
    FakePeerMediaCenterPC pc;
    FVMouseViewController *mouse = showMouse(pc, Harness::Theme::Black);
    ASSERT_TRUE(mouse->settingsItem() && mouse->settingsItem()->view());
    screen->tap(mouse->settingsItem()->view());
    screen->settle();
    auto *page = qobject_cast<FVMouseSettingsViewController *>(mouse->navigationController()->topViewController());
    ASSERT_TRUE(page);
    // The colour is read from the rendered page, so it reflects what is really painted and not
    // just a property of the table.
    const QImage drawn = page->view()->grab().toImage();
    const QRectF firstRow = page->tableView()->rectForRowAtIndexPath(platform::IndexPath::forRow(0, 0));
    // Between the bar and the first section lies the table's own background.
    const QPoint gap(int(drawn.width() / 2), int(qMax(2.0, firstRow.top() / 2)));
    // Above 4 the halved height exceeds 2, which keeps the sampled point clearly between the top
    // edge and the first row.
    ASSERT_GT(firstRow.top(), 4);
    // A light grey lies far above 80 on the scale from 0 to 255, a dark background below it. On
    // failure the message names the colour found.
    EXPECT_LT(qGray(drawn.pixel(gap)), 80) << qPrintable(QColor(drawn.pixel(gap)).name());
    screen->saveScreenshot(QStringLiteral("remote-mouse-settings"));

    // The tablet part starts with a new tracker, so the server list, the index and the wait for
    // readiness have to be repeated.
    FVRemoteDevicesTracker::resetSharedTracker();
    tracker().setRemoteServers({target(RemoteType::RemoteTypeMediaCenterManual, pc.address(), 51408, 0, QStringLiteral("Den PC"))});
    tracker().setCurrentServerIndex(0);
    ASSERT_TRUE(pumpUntil([] { return tracker().status() == RemoteStatusReady; }));
    platform::Device::setIdiom(platform::Device::Idiom::Pad);
    auto *padMouse = new FVMouseViewController;
    // The phone's screen is destroyed before the tablet's is built, so two harnesses never exist
    // at once.
    screen.reset();
    screen = std::make_unique<Harness>(Harness::Device::Tablet, Harness::Theme::White);
    screen->show(new FVBaseNavigationController(padMouse));
    screen->settle();
    screen->tap(padMouse->settingsItem()->view());
    screen->settle();
    // Still one controller on the stack shows that the settings were not pushed; they have to
    // appear as a presented controller instead.
    EXPECT_EQ(padMouse->navigationController()->viewControllers().size(), 1);
    auto *popover = qobject_cast<FVMouseSettingsViewController *>(padMouse->presentedViewController());
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::Popover);
    EXPECT_TRUE(popover->view()->isVisible());
    screen->saveScreenshot(QStringLiteral("remote-mouse-settings"));
}

TEST_F(MouseTest, Screenshots)
{
    FakePeerMediaCenterPC pc;
    for (const Harness::Theme theme : {Harness::Theme::White, Harness::Theme::Black}) {
        // Both themes use the same fake PC, but each gets a new tracker, so the wait inside
        // showMouse cannot be met by the ready status of the round before.
        FVRemoteDevicesTracker::resetSharedTracker();
        showMouse(pc, theme);
        screen->saveScreenshot(QStringLiteral("remote-mouse"));
    }
}
