/*
 * Shows how the current target is doing and lets the user pick one. Status text, tint and keyboard
 * button are worked out from the shared devices tracker whenever updateUI() redraws, so no status
 * is cached here. A repeating poll asks the tracker for a check, and statusDidChange() brings the
 * screen in line with the result. Choosing goes through openChooser(), whose sheet reports an
 * index that is handed to the tracker. The pan methods share a drag between the pager and the side
 * menu.
 */
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/DelayedCalls.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/View.h"
#include "remote-ui/FVMouseViewController.h"
#include "remote-control/FVRemoteDevicesTracker.h"
#include "remote-ui/Remote.h"
#include "remote-ui/RemoteSettings.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/controls/ProgressView.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVSlidingViewControllerTransition.h"

// The remote's connection status and its target choice.

namespace {

// The pattern is translated with its %1 still in place and the name goes in afterwards, so one
// lookup key serves all targets and a translation may put the name anywhere.
QString statusFormat(const QString &format, const QString &name)
{
    return platform::localized(format).arg(name);
}

// These texts are untranslated keys; remoteActionDidStart() localizes the one it gets and takes
// the empty string of an unknown number as nothing to show.
QString remoteActionText(int action)
{
    switch (action) {
    case 0: return QStringLiteral("Waiting for device to wake...");
    case 1: return QStringLiteral("Waiting for Windows Media Center to start...");
    case 2: return QStringLiteral("Waiting for device to power on...");
    case 3: return QStringLiteral("Suspending...");
    case 4: return QStringLiteral("The remote host in Windows Media Center did not respond.");
    case 5: return QStringLiteral("The player did not respond.");
    default: return {};
    }
}

} // namespace

// --- Status -------------------------------------------------------------------------------------

QString Remote::currentStatusDescription() const
{
    const std::optional<RemoteModel> server = FVRemoteDevicesTracker::sharedTracker().currentServer();
    const QString name = server ? server->name() : QString();
    switch (FVRemoteDevicesTracker::sharedTracker().status()) {
    case RemoteStatusUnreachable:
        return server ? statusFormat(QStringLiteral("Controlling %1"), name)
                      : platform::localized(QStringLiteral("Not connected"));
    case RemoteStatusReady:
    case RemoteStatusStandby:
        return statusFormat(QStringLiteral("Connected to %1"), name);
    default:
        return statusFormat(QStringLiteral("Connecting to %1"), name);
    }
}

QColor Remote::currentActionButtonTintColor() const
{
    switch (FVRemoteDevicesTracker::sharedTracker().status()) {
    case RemoteStatusUnreachable:
        return screenThemeColor(FVRemoteDevicesTracker::sharedTracker().currentServer() ? ThemeKey::MainOrangeColor : ThemeKey::MainTintColor);
    case RemoteStatusReady:
    case RemoteStatusStandby:
        return screenThemeColor(ThemeKey::MainGreenColor);
    default:
        return screenThemeColor(ThemeKey::MainTintColor);
    }
}

bool Remote::isKeyboardAvailable() const
{
    const std::optional<RemoteModel> server = FVRemoteDevicesTracker::sharedTracker().currentServer();
    const int status = FVRemoteDevicesTracker::sharedTracker().status();
    return server && server->isMediaCenter() && (status == RemoteStatusReady || status == RemoteStatusStandby)
        && !platform::SettingsStore::standard().value(QStringLiteral("RemoteTypeMusic")).toBool();
}

// The screen has two forms: with a connection item, title and tint go there; without it,
// m_actionBBI must exist, and the menu, if there is one, redraws its rows.
void Remote::updateUI()
{
    if (!isViewLoaded())
        return;
    if (m_connectionBBI) {
        m_connectionBBI->setTitle(currentStatusDescription());
        m_connectionBBI->setTintColor(currentActionButtonTintColor());
        // The list is built anew so that the keyboard item goes away again once
        // isKeyboardAvailable() turns false.
        QList<platform::BarButtonItem *> left{m_mainMenuButton};
        if (isKeyboardAvailable())
            left.append(m_keyboardBBI);
        navigationItem()->setLeftBarButtonItems(left);
    } else {
        m_actionBBI->setTintColor(currentActionButtonTintColor());
        if (m_menu)
            m_menu->updateRows();
    }
}

void Remote::setReloadingEnabled(bool enabled)
{
    // The flag is stored before polling is scheduled because the poll re-arms itself only while it
    // is set.
    m_reloadingEnabled = enabled;
    if (enabled)
        schedulePoll();
    else if (m_delayed)
        m_delayed->cancel(QStringLiteral("poll"));
}

// A one-shot delay that re-arms itself: pollSeconds pass, a status check is requested, and the
// next round is scheduled. The flag is read after the check, so switching polling off during it
// ends the chain.
void Remote::schedulePoll()
{
    if (!m_delayed)
        return;
    m_delayed->perform(QStringLiteral("poll"), pollSeconds, [this] {
        FVRemoteDevicesTracker::sharedTracker().updateCurrentServerStatus();
        if (m_reloadingEnabled)
            schedulePoll();
    });
}

void Remote::serversDidChange()
{
    updatePageViewControllersAnimated(true);
    updateButtonsLock();
    applicationThemeDidChange();
    updateUI();
}

void Remote::statusDidChange()
{
    const int status = FVRemoteDevicesTracker::sharedTracker().status();
    // Whatever is presented over the remote, such as the mouse screen, needs a connected target,
    // so it closes in any state but ready and standby; a mere check in progress counts as not
    // connected.
    if (status != RemoteStatusReady && status != RemoteStatusStandby && presentedViewController())
        dismiss(true);
    updateUI();
    updateButtonsLock();
}

void Remote::remoteWillSendKey()
{
    if (!m_signal)
        return;
    m_signal->setHidden(false);
    m_delayed->perform(QStringLiteral("signal"), 0.1, [this] {
        if (m_signal)
            m_signal->setHidden(true);
    });
}

void Remote::remoteActionDidStart(const QVariantMap &userInfo)
{
    // A missing action must stop here: toInt() on an absent value gives 0, and 0 is the valid
    // "Waiting for device to wake..." text.
    if (!userInfo.contains(QStringLiteral("action")))
        return;
    const QString text = remoteActionText(userInfo.value(QStringLiteral("action")).toInt());
    if (text.isEmpty())
        return;
    // The previous notice goes first so that two do not overlap. An unknown action has already
    // returned above and leaves the present notice in place.
    ProgressView::removeFromView(view());
    // "removeAfter" only chooses the self-removing form; the notice always stays 5 seconds.
    if (userInfo.value(QStringLiteral("removeAfter")).toInt() >= 1)
        ProgressView::showNoticeInView(view(), platform::localized(text), 5);
    else
        ProgressView::showInView(view(), platform::localized(text));
}

void Remote::remoteActionDidStop()
{
    ProgressView::removeFromView(view());
}

// --- Target choice ------------------------------------------------------------------------------

void Remote::chooseTargetIfNeeded()
{
    if (FVRemoteDevicesTracker::sharedTracker().currentServer() || !FVRemoteDevicesTracker::sharedTracker().isServersFound())
        return;
    const RemoteModelList targets = FVRemoteDevicesTracker::sharedTracker().remoteServersWithoutDuplicatesAndWithBridgeDevices();
    // A single target is taken without asking. None or several both lead to the chooser, which
    // offers manual entry when the list is empty.
    if (targets.size() == 1) {
        FVRemoteDevicesTracker::sharedTracker().setCurrentServerIndex(0);
        return;
    }
    openChooser();
}

void Remote::openChooser()
{
    const RemoteModelList targets = FVRemoteDevicesTracker::sharedTracker().remoteServersWithoutDuplicatesAndWithBridgeDevices();
    QStringList names;
    // Names keep the order of the target list, since the index of the pressed button is passed
    // straight to setCurrentServerIndex().
    for (const RemoteModel &target : targets)
        names.append(target.name());
    const bool none = targets.isEmpty();
    const QString title = none ? statusFormat(QStringLiteral("There were no %1 hosts or players found"), QStringLiteral("Filvano"))
                               : platform::localized(QStringLiteral("Select target"));
    // With no targets the sheet has one button, so count below is 1 and index 0 means adding
    // manually, not target 0.
    if (none)
        names = QStringList{platform::localized(QStringLiteral("Add Manually"))};
    QPointer<Remote> self(this);
    auto *sheet = new FVActionSheetViewController(
        title, platform::localized(QStringLiteral("Cancel")), QString(), names, FVActionSheetMode::FVActionSheetModeDefault,
        [self, none, count = names.size()](qint64 index) {
            if (!self)
                return;
            // Cleared before anything else, so the next press on the connection item opens a new
            // chooser instead of dismissing an old one.
            self->m_currentActionSheet = nullptr;
            // Three targets accept 0 to 2; -1 or 3 leaves the current target unchanged.
            if (index < 0 || index >= count)
                return;
            if (!none) {
                FVRemoteDevicesTracker::sharedTracker().setCurrentServerIndex(index);
                return;
            }
            RemoteSettings::openFromScreen(self);
        });
    m_currentActionSheet = sheet;
    // Asked by the screen itself too, the chooser points at the connection item, which names
    // what is chosen; a whole view leaves a popover nothing to point at.
    if (m_connectionBBI)
        sheet->showFromController(this, m_connectionBBI, true);
    else
        sheet->showFromController(this, view(), view()->bounds(), true);
}

void Remote::connectionButtonDidPress()
{
    if (FVRemoteDevicesTracker::sharedTracker().status() == RemoteStatusChecking)
        return;
    if (m_currentActionSheet) {
        // The pointer is copied and the member cleared before dismissing, because the sheet's
        // handler clears the same member when it runs.
        FVActionSheetViewController *sheet = m_currentActionSheet;
        m_currentActionSheet = nullptr;
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), true);
        return;
    }
    openChooser();
}

void Remote::keyboardButtonDidPress()
{
    auto *navigation = new FVBaseNavigationController(new FVMouseViewController);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

void Remote::menuButtonDidPress()
{
    SideMenu::open();
}

// --- Gestures -----------------------------------------------------------------------------------

void Remote::handlePanGesture(platform::PanGestureRecognizer *recognizer)
{
    platform::PanGestureRecognizer *pagerPan = m_pager ? m_pager->panGestureRecognizer() : nullptr;
    if (pagerPan) {
        // The direction at the start decides who gets the drag. A leftward start, say -200 in x,
        // keeps the pager's recognizer on; 0 or above turns it off, so the pages stay still while
        // the side menu follows.
        if (recognizer->state() == platform::GestureRecognizer::State::Began)
            pagerPan->setEnabled(recognizer->velocityInView(view()).x() < 0);
        else if (recognizer->state() == platform::GestureRecognizer::State::Ended)
            pagerPan->setEnabled(true);
    }
    if (FVSlidingViewControllerTransition *transition = SideMenu::transition())
        transition->handlePanGesture(recognizer);
}

bool Remote::gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer *recognizer,
                                                            platform::GestureRecognizer *)
{
    auto *pan = qobject_cast<platform::PanGestureRecognizer *>(recognizer);
    if (!pan || !m_pager)
        return false;
    // Both gestures may run together only for a rightward drag with page 0 current and the pager
    // exactly one view width in. On a 375-wide view the offset must be 375; at 380, in mid-scroll,
    // the answer is false.
    return m_pager->contentOffsetX() == view()->bounds().width() && m_currentIndex == 0
        && pan->velocityInView(view()).x() > 0;
}
