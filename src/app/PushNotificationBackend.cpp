/*
 * Holds one shared push backend behind a mutex and gives the desktop's answers, which refuse
 * within the call itself. Until another backend is installed, a desktop one made on first use
 * serves.
 */
#include "app/PushNotificationBackend.h"

#include <mutex>
#include <utility>

namespace {
std::mutex backendMutex;
std::shared_ptr<PushNotificationBackend> &installed()
{
    static std::shared_ptr<PushNotificationBackend> backend = std::make_shared<DesktopPushNotificationBackend>();
    return backend;
}
} // namespace

PushNotificationBackend &PushNotificationBackend::current()
{
    std::lock_guard lock(backendMutex);
    return *installed();
}

void PushNotificationBackend::install(std::shared_ptr<PushNotificationBackend> backend)
{
    std::lock_guard lock(backendMutex);
    // Passing null brings the desktop backend back, so current() always has an object to refer to.
    installed() = backend ? std::move(backend) : std::make_shared<DesktopPushNotificationBackend>();
}

void DesktopPushNotificationBackend::requestAuthorization(AuthorizationAnswer answer)
{
    if (answer)
        answer(false, platform::Error(errorDomain, 1,
                                      QStringLiteral("Push notifications are not delivered to this desktop.")));
}

void DesktopPushNotificationBackend::getNotificationSettings(std::function<void(bool authorised)> answer)
{
    if (answer)
        answer(false);
}
