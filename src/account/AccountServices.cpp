/*
 * Registers the push token for an account and holds the one AccountServices object that callers
 * reach through current. Subsystems replace it with install; until then a base-class object
 * answers. The mutex guards the stored pointer, not the calls made on the object.
 */
#include "account/AccountServices.h"

#include "service/APIRequest.h"
#include "settings/AccountSettings.h"

#include <mutex>

namespace {

std::mutex &servicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AccountServices> &installed()
{
    static std::shared_ptr<AccountServices> services = std::make_shared<AccountServices>();
    return services;
}

} // namespace

AccountServices::~AccountServices() = default;

void AccountServices::updateDeviceToken(const QString &username, const QString &password, Completion completion)
{
    const QString token = AccountSettings::shared().deviceToken();
    if (token.isEmpty()) {
        if (completion)
            completion({});
        return;
    }
    QVariantMap params{{QStringLiteral("deviceid"), token}};
    // Empty credentials are left out of the request, so with both empty only deviceid is sent.
    if (!username.isEmpty())
        params.insert(QStringLiteral("username"), username);
    if (!password.isEmpty())
        params.insert(QStringLiteral("password"), password);
    APIRequest::performRequestWithCmd(QStringLiteral("RegisterNotificationDevice"), params, true,
                                      [completion](const QVariant &, const platform::Error &error) {
                                          if (completion)
                                              completion(error);
                                      });
}

AccountServices &AccountServices::current()
{
    std::lock_guard lock(servicesMutex());
    return *installed();
}

void AccountServices::install(std::shared_ptr<AccountServices> services)
{
    std::lock_guard lock(servicesMutex());
    // The slot is never left null, which current relies on when it dereferences it.
    installed() = services ? std::move(services) : std::make_shared<AccountServices>();
}
