/*
 * Decides how a request to open the settings is answered: at once with 2 when unlocked, by the
 * installed checker when locked, or with 0 when there is no checker.
 */
#include "shell/LockForEditing.h"

#include "database/VOVovazuduZeridav.h"

#include <utility>

namespace {
LockForEditing::PasscodeChecker &passcodeChecker()
{
    // Created on first use, so a checker can be installed even during another file's static
    // initialisation.
    static LockForEditing::PasscodeChecker checker;
    return checker;
}
} // namespace

void LockForEditing::setPasscodeChecker(PasscodeChecker checker)
{
    passcodeChecker() = std::move(checker);
}

void LockForEditing::showPincodeCheckerIfLockedSettingsWithCallback(platform::ViewController *controller,
                                                                     Callback callback, double delay)
{
    VOVovazuduZeridav &database = VOVovazuduZeridav::sharedManager();
    const bool locked = database.parentalDisallowSettingsEditing() && !database.parentalDeactivated();
    if (!locked) {
        if (callback)
            callback(2);
        return;
    }
    // The checker takes over the callback and the delay; the other two answers ignore the delay.
    if (const PasscodeChecker &checker = passcodeChecker()) {
        checker(controller, std::move(callback), delay);
        return;
    }
    // No passcode pad to ask with: the lock holds.
    if (callback)
        callback(0);
}
