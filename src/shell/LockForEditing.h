#pragma once

#include <functional>

namespace platform {
class ViewController;
}

// The parental lock in front of the settings. The answer is 2 when settings editing is not
// locked (or parental control is off for the moment), 1 after a correct passcode, 0 when the
// check was cancelled; a non-zero answer lets the settings open.
namespace LockForEditing {
using Callback = std::function<void(int answer)>;
// Presents the passcode check over `controller` and answers 1 or 0 (after `delay` seconds when
// above 0). The passcode pad installs it; until then a locked setting answers 0.
using PasscodeChecker = std::function<void(platform::ViewController *controller, Callback callback, double delay)>;
void setPasscodeChecker(PasscodeChecker checker);

void showPincodeCheckerIfLockedSettingsWithCallback(platform::ViewController *controller, Callback callback,
                                                    double delay);
} // namespace LockForEditing
