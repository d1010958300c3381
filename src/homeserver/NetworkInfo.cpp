/*
 * Answers whether the network is cellular by asking an installable provider, and says no when none
 * is set.
 */
#include "homeserver/NetworkInfo.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &cellularProviderMutex()
{
    static QMutex mutex;
    return mutex;
}

std::function<bool()> &cellularProvider()
{
    static std::function<bool()> provider;
    return provider;
}

} // namespace

bool NetworkInfo::isCellular()
{
    // Held while the provider runs, so a provider must not call back into this class: QMutex is
    // not recursive.
    QMutexLocker lock(&cellularProviderMutex());
    return cellularProvider() ? cellularProvider()() : false;
}

void NetworkInfo::setCellularProvider(std::function<bool()> provider)
{
    QMutexLocker lock(&cellularProviderMutex());
    cellularProvider() = std::move(provider);
}
