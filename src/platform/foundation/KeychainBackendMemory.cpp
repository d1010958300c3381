/*
 * Keeps secrets in a hash keyed by the pair of service and account, under one mutex so that
 * threads can share a backend. Storing again overwrites the earlier secret, and removing an absent
 * one still succeeds.
 */
#include "platform/foundation/KeychainBackendMemory.h"

#include "platform/foundation/Keychain.h"

namespace platform {

Result<QString> KeychainBackendMemory::password(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    auto it = m_secrets.constFind({service, account});
    if (it == m_secrets.constEnd())
        return Error(Keychain::errorDomain, Keychain::ItemNotFound,
                     QStringLiteral("No password is stored for \"%1\" in \"%2\"").arg(account, service));
    // The result is built before the lock is released, since a later insert could invalidate the
    // iterator.
    return *it;
}

Status KeychainBackendMemory::setPassword(const QString &service, const QString &account, const QString &secret)
{
    std::lock_guard lock(m_mutex);
    m_secrets.insert({service, account}, secret);
    return Status::success();
}

Status KeychainBackendMemory::removePassword(const QString &service, const QString &account)
{
    std::lock_guard lock(m_mutex);
    m_secrets.remove({service, account});
    return Status::success();
}

} // namespace platform
