/*
 * Raises the ready-made alerts about anonymous accounts, a newly created account and unsuitable
 * covers. Each show method supplies a text and buttons to showPlain and returns an alert that is
 * already on screen. What a button does runs later, from its handler, so handlers that need the
 * screen hold it by QPointer and test it first. Leaving the screen by a segue goes through
 * perform, which needs a controller that implements SeguePerforming.
 */
#include "ui/containers/AlertMessages.h"

#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/SeguePerforming.h"

#include <QDebug>
#include <QPointer>

namespace {

using platform::localized;

// The empty title makes the alert hide its title label and start with the message. The list is
// passed as it stands, so makeWithTitle doesn't add its default OK button, and an empty list would
// give an alert without buttons.
CustomAlertController *showPlain(const QString &message, const QList<AlertAction> &actions)
{
    CustomAlertController *alert = CustomAlertController::makeWithTitle({}, message, actions);
    alert->show();
    return alert;
}

void perform(platform::ViewController *controller, const QString &segue, QObject *sender)
{
    // Segue support is found at run time. A controller without it, or a null one, gives a null
    // cast, and the request ends as a warning in the log.
    if (auto *performer = dynamic_cast<SeguePerforming *>(controller))
        performer->performSegueWithIdentifier(segue, sender);
    else
        qWarning().noquote() << "No segue" << segue << "from this screen";
}

} // namespace

std::optional<AlertTypeForAnonymousUser> AlertMessages::alertTypeFromRawValue(int rawValue)
{
    // The bounds are the first and last values of the enum: 3 gives pdfReport, while -1 and 4 give
    // none. A new case needs the upper bound raised, or its raw value is refused.
    if (rawValue < 0 || rawValue > 3)
        return std::nullopt;
    return static_cast<AlertTypeForAnonymousUser>(rawValue);
}

QString AlertMessages::message(AlertTypeForAnonymousUser type)
{
    // Without a default label, compilers can warn about a case that has no text. The empty string
    // after the switch is reached just by a value outside the enum.
    switch (type) {
    case AlertTypeForAnonymousUser::onlineCollection:
        return localized("The online collection requires a user account. Would you like to create a user account now?");
    case AlertTypeForAnonymousUser::serverConnection:
        return localized("Connecting to a Filvano server requires a user account. Would you like to create a user account now?");
    case AlertTypeForAnonymousUser::newsletters:
        return localized("Subscribing to our newsletters requires a user account. Would you like to create a user account now?");
    case AlertTypeForAnonymousUser::pdfReport:
        return localized("Creating a PDF report requires a user account. Would you like to create a user account now?");
    }
    return {};
}

CustomAlertController *AlertMessages::showAlertMessage(AlertTypeForAnonymousUser type, platform::ViewController *from,
                                                       std::function<void()> completion)
{
    // The alert outlives this call, so the handler gets a pointer that turns null if the screen is
    // destroyed meanwhile; "Yes" then merely closes the alert.
    QPointer<platform::ViewController> screen(from);
    return showPlain(message(type),
                     {{localized("Yes"), AlertAction::Style::Default,
                       [screen](const AlertAction &) {
                           if (screen)
                               perform(screen, editProfileSegue, nullptr);
                       }},
                      {localized("No"), AlertAction::Style::Cancel, [completion](const AlertAction &) {
                           // Calling an empty std::function throws, and the completion is empty by
                           // default.
                           if (completion)
                               completion();
                       }}});
}

CustomAlertController *AlertMessages::showAlertAccountWasCreatedFromViewController(platform::ViewController *controller)
{
    QPointer<platform::ViewController> screen(controller);
    return showPlain(localized("Congratulations. Your account was created, and your existing collection will now follow your user "
                          "account at all times."),
                     {{localized("OK"), AlertAction::Style::Default, [screen](const AlertAction &) {
                           if (!screen)
                               return;
                           platform::NavigationController *navigation = screen->navigationController();
                           if (!navigation)
                               return;
                           // value(0) copes with an empty stack. In a stack of A and B, screen B
                           // is popped, but A has nothing beneath it to go back to, so it unwinds
                           // and passes itself as the sender.
                           if (navigation->viewControllers().value(0) == screen)
                               perform(screen, unwindSegue, screen);
                           else
                               navigation->popViewController(true);
                       }}});
}

CustomAlertController *AlertMessages::showAlertCoverContributionWithViewController(platform::ViewController *)
{
    // The controller isn't needed, as the alert finds its window itself. The empty handler means
    // that "OK" does nothing beyond closing.
    return showPlain(localized("The selected image(s) is taken with the camera on your device. You may not contribute camera photos "
                          "as covers - covers must be scans or studio material. If you contribute camera photos, you may loose "
                          "your access to contribute."),
                     {{localized("OK"), AlertAction::Style::Default, {}}});
}

CustomAlertController *AlertMessages::showAlertFullCoverScanContributionWithViewController(platform::ViewController *)
{
    return showPlain(localized("The selected cover must be a full cover scan, including both the front and back cover part, which "
                          "the application will then split into separate front and back covers"),
                     {{localized("OK"), AlertAction::Style::Default, {}}});
}
