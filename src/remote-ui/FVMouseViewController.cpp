/*
 * Turns touches, mouse input and typed text into requests to the tracker's current server.
 * TrackpadView reports each gesture as begin, move and end to its controller's delegate, the mouse
 * screen, which schedules taps, sends pointer moves and handles drags. Button changes from the pad
 * and the on-screen buttons meet in setTouchType(), which remembers the last state and sends only
 * real changes. Clicks and moves share m_shouldCancelRequests: it is false while a click is
 * outstanding, so that moves do not cancel it. An invisible text field summons the keyboard, and
 * its edits become key requests.
 */
#include "remote-ui/FVMouseViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/DelayedCalls.h"
#include "platform/views/Keyboard.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ViewController.h"
#include "platform/views/View.h"
#include "remote-ui/FVMouseSettingsViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-control/KeySender.h"
#include "remote-control/MediaCenterAPI.h"
#include "remote-ui/RemoteThemeKeys.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QHash>
#include <QMouseEvent>
#include <QTouchEvent>
#include <cmath>

namespace {

const QString tapName = QStringLiteral("tap");

// A setting never written reads as false, so the gestures checked through their "Disabled" keys
// are on by default.
bool mouseSetting(const QString &key)
{
    return platform::SettingsStore::standard().value(key).toBool();
}

// The pad's surface: touches as they come, a mouse as one finger (left) or a two-finger tap (right).
class TrackpadView : public platform::View {
public:
    explicit TrackpadView(FVTrackpadViewController *owner) : m_owner(owner)
    {
        // Without this attribute Qt does not deliver touch events to the widget, and several
        // fingers could not be told apart.
        setAttribute(Qt::WA_AcceptTouchEvents);
    }

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd: {
            auto *touch = static_cast<QTouchEvent *>(event);
            TrackpadTouches touches;
            // Positions left from an earlier gesture, a cancelled one included, would otherwise
            // give a point with the same id a false jump.
            if (event->type() == QEvent::TouchBegin)
                m_lastById.clear();
            for (const QEventPoint &point : touch->points()) {
                // From the global position: events delivered directly leave the local one unset.
                const QPointF position = mapFromGlobal(point.globalPosition());
                // A finger seen for the first time has itself as its previous position, so its
                // first delta is zero.
                const QPointF before = m_lastById.value(point.id(), position);
                m_lastById.insert(point.id(), position);
                // A finger lifted while others stay down is left out, so the count covers only
                // those still touching: three fingers with one lifted are reported as two. In the
                // final event the released points are kept.
                if (point.state() == QEventPoint::Released && event->type() != QEvent::TouchEnd) {
                    m_lastById.remove(point.id());
                    continue;
                }
                touches.current.append(position);
                touches.previous.append(before);
            }
            // The phases are 0 for begin, 1 for move and 2 for end, as report() expects.
            report(event->type() == QEvent::TouchBegin ? 0 : event->type() == QEvent::TouchUpdate ? 1 : 2, touches);
            event->accept();
            return true;
        }
        case QEvent::TouchCancel:
            event->accept();
            return true;
        default:
            return platform::View::event(event);
        }
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        m_last = event->position();
        TrackpadTouches touches;
        touches.current = {m_last};
        touches.previous = {m_last};
        // The same point is listed twice, so the count is 2 and the delegate takes its two-finger
        // path.
        if (event->button() == Qt::RightButton) {
            touches.current.append(m_last);
            touches.previous.append(m_last);
        }
        m_buttons = int(touches.current.size());
        report(0, touches);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        // Only a press that stood for one finger moves the pointer; after a right press, or with
        // no press at all, moves are ignored.
        if (m_buttons != 1)
            return;
        TrackpadTouches touches{{event->position()}, {m_last}};
        m_last = event->position();
        report(1, touches);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        report(2, TrackpadTouches{{event->position()}, {m_last}});
        m_buttons = 0;
    }

private:
    void report(int phase, const TrackpadTouches &touches)
    {
        // Asked for on each report, so a delegate set or changed later is respected; the guarded
        // pointer turns null if the controller goes before its view.
        FVTrackpadViewControllerDelegate *delegate = m_owner ? m_owner->delegate() : nullptr;
        if (!delegate)
            return;
        if (phase == 0)
            delegate->trackpadViewDidBeginTouches(touches);
        else if (phase == 1)
            delegate->trackpadViewDidMoveTouches(touches);
        else
            delegate->trackpadViewDidEndTouches(touches);
    }

    QPointer<FVTrackpadViewController> m_owner;
    QPointF m_last;
    // How many fingers the current mouse press stands for, 0 when none is held.
    int m_buttons = 0;
    // The last position of each touch point by its id, which gives the next event its previous
    // position.
    QHash<int, QPointF> m_lastById;
};

} // namespace

// --- Pad ----------------------------------------------------------------------------------------

FVTrackpadViewController::FVTrackpadViewController(QObject *parent) : FVBaseViewController(parent) {}

void FVTrackpadViewController::loadView()
{
    setView(new TrackpadView(this));
}

void FVTrackpadViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::trackpad);
}

void FVTrackpadViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme may change before the view is loaded, when there is nothing to style yet.
    if (!isViewLoaded())
        return;
    view()->setCornerRadius(7);
    // One device pixel wide: a ratio of 2 gives 0.5. The lower limit of 1 keeps the line from
    // growing thicker than one unit.
    view()->setBorderWidth(1.0 / qMax(1.0, view()->devicePixelRatioF()));
    view()->setBorderColor(screenThemeColor(RemoteThemeKey::TrackpadBorderColor));
    view()->setBackgroundColor(screenThemeColor(RemoteThemeKey::TrackpadBackgroundColor));
}

// --- Screen -------------------------------------------------------------------------------------

FVMouseViewController::FVMouseViewController(QObject *parent) : FVBaseViewController(parent)
{
    setTitle(platform::localized(QStringLiteral("Mouse")));
}

FVMouseViewController::~FVMouseViewController() = default;

// Raises the distance to the power 1 + sensitivity/100 and puts the sign back. At 0 a delta of 4
// stays 4, at 50 it becomes 8 and at 100 it becomes 16; -4 gives the same with a minus. Distances
// below 1 shrink instead: 0.5 at 100 is 0.25, which rounds to 0.
qint64 FVMouseViewController::horizontalMove(double delta, double sensitivity)
{
    const float exponent = float(sensitivity) / 100.0f + 1.0f;
    const float magnitude = std::pow(std::fabs(float(delta)), exponent);
    // A zero delta is treated apart because dividing it by itself would give NaN.
    const float sign = delta == 0 ? 1.0f : float(delta / std::fabs(delta));
    return qint64(std::roundf(float(sign * magnitude)));
}

// The same curve as horizontalMove(), with the final product and rounding done in double. A delta
// of -3 at sensitivity 100 gives -9.
qint64 FVMouseViewController::verticalMove(double delta, double sensitivity)
{
    const float exponent = float(sensitivity) / 100.0f + 1.0f;
    const float magnitude = std::pow(std::fabs(float(delta)), exponent);
    const double sign = delta == 0 ? 1.0 : delta / std::fabs(delta);
    return qint64(std::round(sign * double(magnitude)));
}

void FVMouseViewController::loadView()
{
    setView(new platform::View);
}

void FVMouseViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_taps = new platform::DelayedCalls(this);
    // No click is outstanding at the start, so the first move may already cancel pending requests.
    m_shouldCancelRequests = true;
    mouseSensitivityDidChange();

    m_textField = new platform::TextField;
    m_textField->setAutocorrectionType(platform::TextField::AutocorrectionType::No);
    m_textField->setKeyboardAppearance(platform::TextField::KeyboardAppearance::Dark);
    // The field needs some text for a backspace to delete. The delegate refuses each edit, so the
    // star stays there for the next one.
    m_textField->setText(QStringLiteral("*"));
    m_textField->setDelegate(this);
    // Invisible, as the field exists only to bring up the keyboard and receive its edits.
    m_textField->setAlpha(0);
    view()->addSubview(m_textField);

    m_trackpad = new FVTrackpadViewController(this);
    m_trackpad->setDelegate(this);
    addChildViewController(m_trackpad);
    view()->addSubview(m_trackpad->view());

    const auto makeButton = [this] {
        auto *button = new platform::Button(platform::Button::Type::Custom);
        platform::View::Shadow shadow;
        shadow.color = Qt::black;
        shadow.opacity = 1;
        shadow.radius = 1;
        shadow.offset = QPointF(0, 1);
        button->setShadow(shadow);
        view()->addSubview(button);
        return button;
    };
    m_leftButton = makeButton();
    // Down and up are sent separately, so holding this button while a finger moves on the pad
    // drags on the server.
    m_leftButton->addAction(platform::Control::TouchDown, [this](platform::Control *) { setTouchType(LeftDown); });
    m_leftButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { setTouchType(LeftUp); });
    m_centerButton = makeButton();
    m_centerButton->setTitle(QStringLiteral("↑"));
    m_centerButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { centerButtonPressed(); });
    m_rightButton = makeButton();
    m_rightButton->addAction(platform::Control::TouchDown, [this](platform::Control *) { setTouchType(RightDown); });
    m_rightButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) { setTouchType(RightUp); });

    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
        platform::localized(QStringLiteral("Close")), platform::BarButtonItem::Style::Plain,
        [this](platform::BarButtonItem *) { closePressed(); }, this));
    m_settingsItem = new platform::BarButtonItem(
        platform::localized(QStringLiteral("Settings")), platform::BarButtonItem::Style::Plain,
        [this](platform::BarButtonItem *) { settingsPressed(); }, this);
    navigationItem()->setRightBarButtonItem(m_settingsItem);

    auto &center = platform::NotificationCenter::defaultCenter();
    m_tokens.append(center.addObserver(platform::Keyboard::willShowNotification(), nullptr,
                                       [this](const platform::Notification &n) { keyboardWillChange(true, n.userInfo); }));
    m_tokens.append(center.addObserver(platform::Keyboard::willHideNotification(), nullptr,
                                       [this](const platform::Notification &n) { keyboardWillChange(false, n.userInfo); }));
    // Posted by the settings screen's slider after it has stored the new value.
    m_tokens.append(center.addObserver(sensitivityDidChangeNotification, nullptr,
                                       [this](const platform::Notification &) { mouseSensitivityDidChange(); }));
    // Comes last because it styles the three buttons and the pad, which must exist by now.
    applicationThemeDidChange();
}

// Stacks the pad above a row of three buttons that sits on top of the keyboard. With bounds of 320
// by 480, a space of 10 and no keyboard, the buttons start at 410 and the pad is 300 by 390. The
// side buttons are then (320 - 40 - 60) / 2 = 110 wide, at 10 and 200, with the centre one at 130.
void FVMouseViewController::viewDidLayoutSubviews()
{
    const QRectF bounds = view()->bounds();
    const double space = Toolbox::isIPad() ? 25 : 10;
    const double buttonsHeight = 60;
    const double centerWidth = 60;
    const double buttonsTop = bounds.height() - m_bottomOffset - space - buttonsHeight;
    // A tall keyboard in a low window could make the height negative, so it stops at zero.
    m_trackpad->view()->setFrame(QRectF(space, space, bounds.width() - 2 * space, qMax(0.0, buttonsTop - 2 * space)));
    const double sideWidth = qMax(0.0, (bounds.width() - 4 * space - centerWidth) / 2);
    m_leftButton->setFrame(QRectF(space, buttonsTop, sideWidth, buttonsHeight));
    m_centerButton->setFrame(QRectF(bounds.center().x() - centerWidth / 2, buttonsTop, centerWidth, buttonsHeight));
    m_rightButton->setFrame(QRectF(bounds.width() - space - sideWidth, buttonsTop, sideWidth, buttonsHeight));
    m_textField->setFrame(QRectF(0, 0, 1, 1));
}

void FVMouseViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // Must be cleared before the next call, which may bring the keyboard notification: the
    // keyboard that comes with the screen then moves the layout without animation.
    m_shouldAnimateKeyboardAppearance = false;
    // Works as a toggle, so it opens the keyboard when the field does not have the focus yet.
    centerButtonPressed();
}

void FVMouseViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::mouse);
}

void FVMouseViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    view()->setBackgroundColor(screenThemeColor(RemoteThemeKey::MouseBackgroundColor));
    m_centerButton->setTitleColor(screenThemeColor(RemoteThemeKey::MouseArrowButtonTitleColor), platform::Control::Normal);
    for (platform::Button *button : {m_leftButton.data(), m_centerButton.data(), m_rightButton.data()}) {
        button->setBackgroundImage(theme.imageForKey(QStringLiteral("kFVMouseViewControllerButtonBackgroundImage"), applicationTheme()),
                                   platform::Control::Normal);
        button->setBackgroundImage(
            theme.imageForKey(QStringLiteral("kFVMouseViewControllerButtonBackgroundImagePressed"), applicationTheme()),
            platform::Control::Highlighted);
    }
    m_trackpad->applicationThemeDidChange();
}

// Records the new state and sends a click request if that state presses or releases a button.
// Repeating the current state does nothing, so a held drag sends a single press. Dragging counts
// as pressing the left button; states outside the switch, such as Moving, are only recorded.
void FVMouseViewController::setTouchType(int type)
{
    if (type == m_touchType)
        return;
    // Recorded before the server is looked up, so the state advances even when there is nobody to
    // send to.
    m_touchType = type;
    QString button;
    bool down = false;
    switch (type) {
    case LeftDown:
    case Dragging: button = QStringLiteral("left"); down = true; break;
    case LeftUp: button = QStringLiteral("left"); break;
    case RightDown: button = QStringLiteral("right"); down = true; break;
    case RightUp: button = QStringLiteral("right"); break;
    default: return;
    }
    const std::optional<RemoteModel> server = FVRemoteDevicesTracker::sharedTracker().currentServer();
    if (!server)
        return;
    // While this is false, moves leave pending requests alone. Cleared before the request is made,
    // so that a completion arriving at once can still set it back.
    m_shouldCancelRequests = false;
    // The answer may come after the screen is gone; the guarded pointer is then null and the
    // completion does nothing.
    QPointer<FVMouseViewController> self(this);
    const auto click = MediaCenterAPI::requestWithCmd(
        MediaCenterCommand::MouseClick,
        {{QStringLiteral("button"), button},
         {QStringLiteral("down"), down ? QStringLiteral("true") : QStringLiteral("false")},
         {QStringLiteral("up"), down ? QStringLiteral("false") : QStringLiteral("true")}},
        *server, RemoteModel::trayPort, true, 3, [self](const QVariant &, const platform::Error &) {
            if (self)
                self->m_shouldCancelRequests = true;
        });
    // A click the full queue refused never completes: moves must not wait for it.
    if (!click)
        m_shouldCancelRequests = true;
    // Lets trackpadViewDidMoveTouches() notice a click that was cancelled or no longer exists, for
    // which it would otherwise wait.
    m_click = click;
}

// A tap is a press and a release sent as two requests in this order, and the state is LeftUp
// afterwards.
void FVMouseViewController::leftButtonDidTap()
{
    setTouchType(LeftDown);
    setTouchType(LeftUp);
}

void FVMouseViewController::rightButtonDidTap()
{
    setTouchType(RightDown);
    setTouchType(RightUp);
}

void FVMouseViewController::trackpadViewDidBeginTouches(const TrackpadTouches &touches)
{
    // Starts the gesture from a neutral state, so whatever click or drag follows counts as a
    // change and is sent.
    setTouchType(TouchBegan);
    // A finger on the pad while a button is held belongs to a drag, so it must not produce a click
    // of its own.
    if (m_leftButton->isHighlighted() || m_rightButton->isHighlighted())
        return;
    // The click waits for tapDelay so that a movement can still cancel it. Lifting the finger does
    // not cancel it, and three or more fingers schedule nothing.
    if (touches.count() == 1 && !mouseSetting(QStringLiteral("MouseSettingsTapDisabled")))
        m_taps->perform(tapName, tapDelay, [this] { leftButtonDidTap(); });
    else if (touches.count() == 2 && !mouseSetting(QStringLiteral("MouseSettingsSecondaryTapDisabled")))
        m_taps->perform(tapName, tapDelay, [this] { rightButtonDidTap(); });
}

void FVMouseViewController::trackpadViewDidMoveTouches(const TrackpadTouches &touches)
{
    // Any movement means the gesture is not a tap, so the click still waiting is dropped.
    m_taps->cancelAll();
    // A click cancelled by someone else never completes either.
    if (!m_shouldCancelRequests) {
        // The operation may already be gone, in which case lock() gives null and there is nothing
        // left to protect.
        const auto click = m_click.lock();
        if (!click || click->isCancelled())
            m_shouldCancelRequests = true;
    }
    // Drops earlier requests so that moves do not pile up behind a slow server. This has to come
    // before setTouchType() below, or it would cancel the press that begins a drag.
    if (m_shouldCancelRequests)
        MediaCenterAPI::cancelAllRequests();
    if (touches.count() == 3 && !mouseSetting(QStringLiteral("MouseSettingsTapWithMoveDisabled"))) {
        if (m_touchType != Dragging)
            setTouchType(Dragging);
    } else if (m_touchType != Moving) {
        setTouchType(Moving);
    }
    // first() must not be called on an empty list.
    if (touches.current.isEmpty())
        return;
    // Only the first finger steers, even with three down. Going from (10, 10) to (14, 7) gives (4,
    // -3), sent unchanged at sensitivity 0.
    const QPointF delta = touches.current.first() - touches.previous.first();
    const std::optional<RemoteModel> server = FVRemoteDevicesTracker::sharedTracker().currentServer();
    if (!server)
        return;
    // No completion is given, so a move that fails is not reported to the user.
    MediaCenterAPI::requestWithCmd(MediaCenterCommand::MouseMove,
                                   {{QStringLiteral("x"), horizontalMove(delta.x(), m_mouseSensitivity)},
                                    {QStringLiteral("y"), verticalMove(delta.y(), m_mouseSensitivity)}},
                                   *server, RemoteModel::trayPort, true, 3, {});
}

void FVMouseViewController::trackpadViewDidEndTouches(const TrackpadTouches &)
{
    // Releases the left button that the three-finger drag pressed; after other gestures there is
    // nothing to release.
    if (m_touchType == Dragging)
        setTouchType(LeftUp);
}

bool FVMouseViewController::textFieldShouldChangeCharacters(platform::TextField *, int, int, const QString &replacement)
{
    // Tested before the length, since a line break is also one character and would otherwise be
    // typed as text. An empty replacement means a deletion. Anything longer than one UTF-16 unit
    // matches no branch and sends nothing.
    if (replacement == QLatin1String("\n"))
        sendKey(false, QStringLiteral("Enter"));
    else if (replacement.size() == 1)
        sendKey(true, replacement);
    else if (replacement.isEmpty())
        sendKey(false, QStringLiteral("Backspace"));
    // Refusing the edit keeps the field's placeholder text, whatever was typed.
    return false;
}

bool FVMouseViewController::textFieldShouldReturn(platform::TextField *field)
{
    // Return takes the same path as a typed line break, so both send Enter from one place.
    textFieldShouldChangeCharacters(field, int(field->text().size()), 0, QStringLiteral("\n"));
    return false;
}

void FVMouseViewController::sendKey(bool typed, const QString &key)
{
    const std::optional<RemoteModel> server = FVRemoteDevicesTracker::sharedTracker().currentServer();
    // Posted before the server check, so observers hear of the key press even when no server is
    // selected.
    platform::NotificationCenter::defaultCenter().post(KeySender::remoteWillSendKeyNotification);
    if (!server)
        return;
    // Typed characters and named keys such as Enter go out as different commands with the same
    // parameter.
    MediaCenterAPI::requestWithCmd(typed ? MediaCenterCommand::TypeKey : MediaCenterCommand::SendKey,
                                   {{QStringLiteral("key"), key}}, *server, RemoteModel::trayPort, true, 3,
                                   [](const QVariant &, const platform::Error &error) {
                                       if (error.isNull())
                                           return;
                                       ErrorAlert::showInAlertView(error);
                                       // The old tracker work and pending requests are cancelled
                                       // before the new status check starts; in the reverse order
                                       // the check itself could be cancelled.
                                       FVRemoteDevicesTracker::cancelServerTrackerOperations();
                                       MediaCenterAPI::cancelAllRequests();
                                       FVRemoteDevicesTracker &tracker = FVRemoteDevicesTracker::sharedTracker();
                                       tracker.setStatus(RemoteStatusChecking);
                                       tracker.updateCurrentServerStatusForced(true);
                                   });
}

// Toggles the focus only. The arrow on the button changes in keyboardWillChange(), so it also
// follows a keyboard opened or closed in another way.
void FVMouseViewController::centerButtonPressed()
{
    if (m_textField->isFirstResponder())
        m_textField->resignFirstResponder();
    else
        m_textField->becomeFirstResponder();
}

void FVMouseViewController::keyboardWillChange(bool showing, const QVariantMap &userInfo)
{
    m_centerButton->setTitle(showing ? QStringLiteral("↓") : QStringLiteral("↑"));
    const QRectF frame = userInfo.value(platform::Keyboard::frameEndUserInfoKey()).toRectF();
    // The keyboard's frame is converted into this view's coordinates, and its height lifts the
    // buttons and shortens the pad. Hiding sets the offset back to zero.
    m_bottomOffset = showing ? view()->convertRectFrom(frame, nullptr).height() : 0;
    const double duration = userInfo.value(platform::Keyboard::animationDurationUserInfoKey()).toDouble();
    if (m_shouldAnimateKeyboardAppearance)
        platform::View::animate(duration, [this] { viewDidLayoutSubviews(); });
    else
        viewDidLayoutSubviews();
    // Only the first change after viewWillAppear() goes without animation; the later ones use the
    // keyboard's own duration.
    m_shouldAnimateKeyboardAppearance = true;
}

void FVMouseViewController::settingsPressed()
{
    auto *settingsScreen = new FVMouseSettingsViewController;
    if (Toolbox::isIPad()) {
        // The style is set before the popover object is asked for, and the popover gets its anchor
        // before the screen is presented.
        settingsScreen->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = settingsScreen->popoverPresentationController();
        popover->setBarButtonItem(m_settingsItem);
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        present(settingsScreen, true);
        return;
    }
    // Without a navigation controller nobody would take over the new screen, so it is deleted
    // here.
    if (navigationController())
        navigationController()->pushViewController(settingsScreen, true);
    else
        delete settingsScreen;
}

void FVMouseViewController::closePressed()
{
    dismiss(true);
}

void FVMouseViewController::mouseSensitivityDidChange()
{
    // Kept in a member so that the many moves of a gesture need no store lookup. A value never
    // stored reads as 0, which leaves distances unscaled.
    m_mouseSensitivity = platform::SettingsStore::standard().value(QStringLiteral("MouseSettingsSensitivity")).toDouble();
}
