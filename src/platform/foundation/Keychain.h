#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <memory>
#include <mutex>

namespace platform {

class KeychainBackend;

// The secure credential store: secrets by service and account. It uses the desktop's Secret
// Service; when none is reachable on first use, secrets are kept in process memory only (and
// that is logged once). Secrets never go to a plain file, the settings store or a log.
// Safe to call from any thread.
class Keychain {
public:
    static inline const QString errorDomain = QStringLiteral("Keychain");
    enum ErrorCode : qint64 {
        ItemNotFound = 1,
        Unavailable = 2, // no secret store can be reached
        Failed = 3,      // the store refused or failed the request
    };

    // A configuration value: when set, every secret of the program is kept under this service
    // name instead of the one the caller names, so a demo or a second installation keeps
    // credentials of its own.
    static inline const char *serviceNameVariable = "FILVANO_KEYCHAIN_SERVICE";
    static QString configuredService(const QString &service);

    static Keychain &shared();
    // Replaces the backend of the shared keychain; null restores the default one (in memory
    // when $FILVANO_TESTING is set).
    static void setBackendForTesting(std::unique_ptr<KeychainBackend> backend);

    explicit Keychain(std::unique_ptr<KeychainBackend> backend);
    ~Keychain();
    Keychain(const Keychain &) = delete;
    Keychain &operator=(const Keychain &) = delete;

    // ItemNotFound when there is no secret for the pair.
    Result<QString> password(const QString &service, const QString &account);
    Status setPassword(const QString &service, const QString &account, const QString &secret);
    // Removing a secret that is not there succeeds.
    Status removePassword(const QString &service, const QString &account);

    // True once the keychain keeps secrets in memory because no secret store was reachable.
    bool isUsingMemoryFallback() const;
    // Whether a secret stored now is still there after a restart: false in memory (the tests'
    // backend and the fallback). Known for sure only once the store has been used.
    bool keepsSecretsAfterExit() const;

private:
    template <typename R, typename Operation>
    R perform(const Operation &operation);
    void setBackend(std::unique_ptr<KeychainBackend> backend);

    mutable std::mutex m_mutex;
    std::unique_ptr<KeychainBackend> m_backend;
    bool m_fellBack = false;
};

} // namespace platform
