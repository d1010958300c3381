/*
 * Keeps one process-wide provider behind a mutex; shared returns an owning pointer, so a provider
 * in use stays alive when install replaces it or clears it with null.
 */
#include "account/AppleIDProvider.h"

#include <mutex>

namespace {

std::mutex &providerMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<AppleIDProvider> &installedProvider()
{
    static std::shared_ptr<AppleIDProvider> provider;
    return provider;
}

} // namespace

std::shared_ptr<AppleIDProvider> AppleIDProvider::shared()
{
    std::lock_guard lock(providerMutex());
    return installedProvider();
}

void AppleIDProvider::install(std::shared_ptr<AppleIDProvider> provider)
{
    std::lock_guard lock(providerMutex());
    installedProvider() = std::move(provider);
}
