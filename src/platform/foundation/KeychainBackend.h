#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform {

// Where Keychain keeps secrets. Errors use Keychain's domain and codes; a backend that cannot
// reach its store reports Keychain::Unavailable so the keychain can fall back to memory.
class KeychainBackend {
public:
    virtual ~KeychainBackend();

    virtual Result<QString> password(const QString &service, const QString &account) = 0;
    virtual Status setPassword(const QString &service, const QString &account, const QString &secret) = 0;
    virtual Status removePassword(const QString &service, const QString &account) = 0;
    // Whether what is stored is still there for the next run of the program.
    virtual bool keepsSecretsAfterExit() const { return true; }
};

} // namespace platform
