/*
 * Holds the one process-wide services object, made with the inert defaults on first use and
 * swapped by install() under a shared mutex.
 */
#include "settings/SettingsServices.h"

#include <mutex>

namespace {
std::mutex &servicesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<SettingsServices> &installedServices()
{
    // Built on the first call, so static initialisers elsewhere can use it in any order.
    static std::shared_ptr<SettingsServices> services = std::make_shared<SettingsServices>();
    return services;
}
} // namespace

SettingsServices::~SettingsServices() = default;

SettingsServices &SettingsServices::current()
{
    std::lock_guard lock(servicesMutex());
    return *installedServices();
}

void SettingsServices::install(std::shared_ptr<SettingsServices> services)
{
    std::lock_guard lock(servicesMutex());
    installedServices() = services ? std::move(services) : std::make_shared<SettingsServices>();
}
