#pragma once

#include "platform/foundation/KeychainBackend.h"

#include <atomic>

namespace platform {

// Secrets in the desktop's Secret Service through QtKeychain. Its jobs are asynchronous and
// tied to the thread that makes them, so every job runs on one private thread and callers on
// any thread (the main one included) wait for the answer.
class KeychainBackendSecretService : public KeychainBackend {
public:
    KeychainBackendSecretService();
    ~KeychainBackendSecretService() override;

    Result<QString> password(const QString &service, const QString &account) override;
    Status setPassword(const QString &service, const QString &account, const QString &secret) override;
    Status removePassword(const QString &service, const QString &account) override;

    // Keychain's error code for a QtKeychain error (QKeychain::Error as int). A failure of
    // unknown cause counts as an unreachable store until the store has answered once.
    static qint64 errorCodeFor(int keychainError, bool storeAnsweredBefore);

private:
    enum class Operation { Read, Write, Remove };
    Result<QString> run(Operation operation, const QString &service, const QString &account,
                        const QString &secret = {});

    std::atomic<bool> m_answered{false};
};

} // namespace platform
