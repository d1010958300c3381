#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class ViewController;
}
class CustomAlertController;

// Why a user with a throw-away account is asked to make a real one.
enum class AlertTypeForAnonymousUser { onlineCollection = 0, serverConnection = 1, newsletters = 2, pdfReport = 3 };

// The fixed alerts a screen raises from itself. Each shows at once and returns the alert.
class AlertMessages {
public:
    static inline const QString editProfileSegue = QStringLiteral("FVUserInputEditProfileViewControllerSegueIdentifier");
    static inline const QString unwindSegue = QStringLiteral("FVUserInputViewControllerUnwindSegueIdentifier");

    // None for a raw value outside 0 to 3.
    static std::optional<AlertTypeForAnonymousUser> alertTypeFromRawValue(int rawValue);
    static QString message(AlertTypeForAnonymousUser type);

    // "Yes" leads `from` (a SeguePerforming screen) to the account form; "No" runs `completion`.
    static CustomAlertController *showAlertMessage(AlertTypeForAnonymousUser type, platform::ViewController *from,
                                                   std::function<void()> completion = {});
    // "OK" unwinds from the first screen of a navigation stack, else pops the screen.
    static CustomAlertController *showAlertAccountWasCreatedFromViewController(platform::ViewController *controller);
    static CustomAlertController *showAlertCoverContributionWithViewController(platform::ViewController *controller);
    static CustomAlertController *showAlertFullCoverScanContributionWithViewController(platform::ViewController *controller);
};
