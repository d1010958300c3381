#pragma once

#include "platform/foundation/KeychainBackend.h"

#include <QHash>
#include <QPair>
#include <mutex>

namespace platform {

// Secrets in process memory, gone when the program ends: the tests' keychain, and the
// fallback when no secret store is reachable.
class KeychainBackendMemory : public KeychainBackend {
public:
    Result<QString> password(const QString &service, const QString &account) override;
    Status setPassword(const QString &service, const QString &account, const QString &secret) override;
    Status removePassword(const QString &service, const QString &account) override;
    bool keepsSecretsAfterExit() const override { return false; }

private:
    std::mutex m_mutex;
    QHash<QPair<QString, QString>, QString> m_secrets;
};

} // namespace platform
