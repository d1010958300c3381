/*
 * Runs an action's callback directly when no parental lock applies, and otherwise after the
 * passcode pad has answered. The typed entries look up the switch for their kind of action, the
 * next step checks whether the lock is already deactivated, and showParentalPincodeCheckerFrom
 * stores the callback and presents the pad. The pad reports to a ControllerAnswers object, kept
 * per controller in a side table, which dismisses it and passes on the result. The stored callback
 * doubles as the mark of a pending check and is taken out before it is called.
 */
#include "ui/services/LockForEditing.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Log.h"
#include "platform/views/EventClock.h"
#include "platform/views/ViewController.h"
#include "ui/containers/PasscodeChecker.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <cmath>
#include <memory>

namespace LockForEditing {
namespace {

// The controller's answers to the pad. One per controller that asked, kept in a side table
// that forgets a controller when it is destroyed.
class ControllerAnswers : public PinCodeCheckDelegate {
public:
    explicit ControllerAnswers(platform::ViewController *controller) : m_controller(controller) {}

    void pinCodeCheckerDidSuccesss(PasscodeChecker *checker) override;
    void pinCodeCheckerDidCancel(PasscodeChecker *checker) override;

    // Becomes null by itself when the controller is destroyed, which is why both answers test it
    // before dismissing.
    QPointer<platform::ViewController> m_controller;
    // Non-empty while a check waits for its answer; hasPendingCheck reads exactly this.
    PincodeCheckCallback pincodeCheckCallback;
    double pincodeCheckDelay = 0;
    bool deactivatesOnSuccess = true;
};

QHash<const platform::ViewController *, std::shared_ptr<ControllerAnswers>> &propertiesContainers()
{
    static QHash<const platform::ViewController *, std::shared_ptr<ControllerAnswers>> table;
    return table;
}

std::shared_ptr<ControllerAnswers> propertiesContainer(platform::ViewController *controller)
{
    auto &table = propertiesContainers();
    auto found = table.constFind(controller);
    if (found != table.constEnd())
        return *found;
    // Created once per controller and reused by later checks, so the destroyed signal is connected
    // once as well. Without the removal, a new controller allocated at the same address would find
    // the answers of the old one.
    auto answers = std::make_shared<ControllerAnswers>(controller);
    table.insert(controller, answers);
    QObject::connect(controller, &QObject::destroyed, [controller] { propertiesContainers().remove(controller); });
    return answers;
}

// Calls once and forgets the callback, at once or after the delay on the event clock.
void callBack(const std::shared_ptr<ControllerAnswers> &answers, int result)
{
    // Emptying the field first lets the callback start another check on the same controller
    // without its new callback being wiped afterwards. It also makes a second answer to the same
    // check do nothing.
    PincodeCheckCallback callback = std::exchange(answers->pincodeCheckCallback, {});
    if (!callback)
        return;
    const double delay = answers->pincodeCheckDelay;
    if (delay <= 0) {
        callback(result);
        return;
    }
    // The delay is in seconds, so 0.35 waits 350 ms. The context object is a static rather than
    // the controller, and the lambda owns the callback, so neither relies on the controller or its
    // answers staying alive.
    static QObject keeper;
    platform::EventClock::singleShot(int(std::lround(delay * 1000)), &keeper,
                                     [callback = std::move(callback), result] { callback(result); });
}

// Finds the shared owner of an object that knows only its own address. Holding the result keeps
// the object alive while dismissing or calling back, even if the controller's table entry is
// removed meanwhile. It is empty when that entry has already gone, and the answer is then dropped.
std::shared_ptr<ControllerAnswers> answersOf(const ControllerAnswers *raw)
{
    for (const auto &answers : std::as_const(propertiesContainers()))
        if (answers.get() == raw)
            return answers;
    return {};
}

void ControllerAnswers::pinCodeCheckerDidSuccesss(PasscodeChecker *checker)
{
    const auto self = answersOf(this);
    if (!self)
        return;
    VOVovazuduZeridav &manager = VOVovazuduZeridav::sharedManager();
    // Set before the callback runs, so a further check made from inside it finds the lock
    // deactivated and gets NotNeeded.
    if (deactivatesOnSuccess && !manager.parental().parentalDeactivated())
        manager.parental().setParentalDeactivated(true);
    // What the check let through often presents a screen of its own: that waits until the pad
    // has gone, since a controller still dismissing one cannot present another.
    if (checker && m_controller) {
        m_controller->dismiss(true, [self] { callBack(self, Passed); });
        return;
    }
    // Reached without a pad to dismiss, as when no passcode is enabled and the checker is null, or
    // when the controller no longer exists.
    callBack(self, Passed);
}

void ControllerAnswers::pinCodeCheckerDidCancel(PasscodeChecker *)
{
    const auto self = answersOf(this);
    if (!self)
        return;
    // Unlike the success path, the callback does not wait for the dismissal to finish, so the pad
    // may still be closing when Cancelled arrives.
    if (m_controller)
        m_controller->dismiss(true);
    callBack(self, Cancelled);
}

} // namespace

void showPincodeCheckerIfLockedForEditingWithCallback(platform::ViewController *controller,
                                                      PincodeCheckCallback callback, double delay)
{
    showPincodeCheckerWithParentalType(controller, int(ParentalLockType::CollectionEditing), std::move(callback), delay);
}

void showPincodeCheckerIfLockedForWatchedMarkingWithCallback(platform::ViewController *controller,
                                                             PincodeCheckCallback callback, double delay)
{
    showPincodeCheckerWithParentalType(controller, int(ParentalLockType::WatchedMarking), std::move(callback), delay);
}

void showPincodeCheckerIfLockedSettingsWithCallback(platform::ViewController *controller,
                                                    PincodeCheckCallback callback, double delay)
{
    showPincodeCheckerWithParentalType(controller, int(ParentalLockType::Settings), std::move(callback), delay);
}

void showPincodeCheckerWithParentalType(platform::ViewController *controller, int type,
                                        PincodeCheckCallback callback, double delay)
{
    VOVovazuduZeridav &manager = VOVovazuduZeridav::sharedManager();
    bool switchedOn = false;
    switch (type) {
    case int(ParentalLockType::CollectionEditing): switchedOn = manager.parental().parentalDisallowCollectionEditing(); break;
    case int(ParentalLockType::WatchedMarking): switchedOn = manager.parental().parentalDisallowWatchedMarking(); break;
    case int(ParentalLockType::Settings): switchedOn = manager.parental().parentalDisallowSettingsEditing(); break;
    // An unknown type leaves the switch off and so counts as not locked.
    default: break;
    }
    if (!switchedOn) {
        // NotNeeded is reported synchronously, before this function returns, and the delay is not
        // applied.
        if (callback)
            callback(NotNeeded);
        return;
    }
    showPincodeCheckerIfLockedWithCallback(controller, std::move(callback), delay);
}

void showPincodeCheckerIfLockedWithCallback(platform::ViewController *controller, PincodeCheckCallback callback,
                                            double delay)
{
    // An earlier correct passcode may have set this flag, and it covers all lock types, not just
    // the one that was asked about then.
    if (VOVovazuduZeridav::sharedManager().parental().parentalDeactivated()) {
        if (callback)
            callback(NotNeeded);
        return;
    }
    platform::View *view = controller ? controller->view() : nullptr;
    showParentalPincodeCheckerFrom(controller, view ? view->bounds() : QRectF(), view, std::move(callback), delay, true);
}

void showParentalPincodeCheckerFrom(platform::ViewController *controller, const QRectF &, platform::View *,
                                    PincodeCheckCallback callback, double delay, bool deactivateOnSuccess)
{
    if (!controller)
        return;
    // This test comes before the stored answers are touched, so a second request made while the
    // pad is up cannot replace the callback that is waiting. The callback of the refused request
    // is not called.
    if (controller->presentedViewController()) {
        platform::logLine(QStringLiteral("\n\nAlready presenting view controller!\n\n"));
        return;
    }
    const auto answers = propertiesContainer(controller);
    // All three values must be in place before either path below, since the success answer reads
    // them and may come immediately.
    answers->pincodeCheckCallback = std::move(callback);
    answers->pincodeCheckDelay = delay;
    answers->deactivatesOnSuccess = deactivateOnSuccess;
    if (!VOVovazuduZeridav::sharedManager().parental().parentalEnabled()) {
        // With no passcode enabled the check passes as if the code had been entered: the lock is
        // deactivated if asked for, the delay applies and the result is Passed. The null checker
        // says that no pad needs dismissing.
        answers->pinCodeCheckerDidSuccesss(nullptr);
        return;
    }
    auto *checker = new PasscodeChecker;
    checker->setIsSettingNewCode(false);
    checker->setDelegate(answers);
    auto *navigation = new FVBaseNavigationController(checker);
    navigation->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                   : platform::ViewController::ModalPresentationStyle::FullScreen);
    controller->present(navigation, true);
}

bool hasPendingCheck(const platform::ViewController *controller)
{
    const auto found = propertiesContainers().constFind(controller);
    // An entry outlives its checks, so finding one is not enough. The answer is already false
    // during the delay after a passcode, because the callback has been taken out by then.
    return found != propertiesContainers().constEnd() && bool((*found)->pincodeCheckCallback);
}

} // namespace LockForEditing
