/*
 * Answers whether the network is cellular by asking an installed function, and says no while none
 * is installed.
 */
#include "servers/NetworkInfo.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &providerMutex()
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
    QMutexLocker lock(&providerMutex());
    // The provider runs under the mutex, so it must not call NetworkInfo itself.
    return cellularProvider() ? cellularProvider()() : false;
}

void NetworkInfo::setCellularProvider(std::function<bool()> provider)
{
    QMutexLocker lock(&providerMutex());
    cellularProvider() = std::move(provider);
}
