#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <functional>
#include <memory>

// What sign-in asks of other subsystems: the synchroniser's device registration, the download
// queue, the idle timer and the lost-account form. Each subsystem plugs in its side at start;
// the defaults register the device themselves and do nothing else.
class AccountServices {
public:
    using Completion = std::function<void(const platform::Error &error)>;

    virtual ~AccountServices();

    // Registers the stored push device token for the account with "RegisterNotificationDevice";
    // without a token the completion runs at once with no error. The completion runs on the
    // main thread (at once: on the calling thread).
    virtual void updateDeviceToken(const QString &username, const QString &password, Completion completion);
    // Download queue: delete every download; pause or resume all of them.
    virtual void deleteAllDownloads() {}
    virtual void setAllDownloadsOnPause(bool paused) { Q_UNUSED(paused); }
    // Keeps the device awake while the catalogue of another user is cleared.
    virtual void setIdleTimerDisabled(bool disabled) { Q_UNUSED(disabled); }
    // Opens the lost-account form over whatever is on screen.
    virtual void showLostAccountViewController() {}

    static AccountServices &current();
    // Null restores the defaults.
    static void install(std::shared_ptr<AccountServices> services);
};
