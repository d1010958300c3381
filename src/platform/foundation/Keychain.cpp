/*
 * Stores credentials through a replaceable backend. Each password call maps its service name and
 * goes through perform(), which runs it under the mutex and switches to a memory backend when the
 * current one reports Unavailable.
 */
#include "platform/foundation/Keychain.h"

#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/KeychainBackendSecretService.h"
#include "platform/foundation/Log.h"

namespace platform {

namespace {
// The variable only has to exist; even an empty value selects memory.
std::unique_ptr<KeychainBackend> defaultBackend()
{
    if (qEnvironmentVariableIsSet("FILVANO_TESTING"))
        return std::make_unique<KeychainBackendMemory>();
    return std::make_unique<KeychainBackendSecretService>();
}

template <typename R>
bool isUnavailable(const R &result)
{
    // ok() must come first: error() on a Result that holds a value would throw.
    return !result.ok() && result.error().is(Keychain::errorDomain, Keychain::Unavailable);
}
} // namespace

QString Keychain::configuredService(const QString &service)
{
    // Read once, on the first call, so later changes to the environment have no effect. An empty
    // value counts as not set.
    static const QString configured = qEnvironmentVariable(serviceNameVariable);
    return configured.isEmpty() ? service : configured;
}

Keychain &Keychain::shared()
{
    static Keychain keychain(defaultBackend());
    return keychain;
}

void Keychain::setBackendForTesting(std::unique_ptr<KeychainBackend> backend)
{
    shared().setBackend(backend ? std::move(backend) : defaultBackend());
}

Keychain::Keychain(std::unique_ptr<KeychainBackend> backend) : m_backend(std::move(backend)) {}

Keychain::~Keychain() = default;

void Keychain::setBackend(std::unique_ptr<KeychainBackend> backend)
{
    // Declared before the lock so that it is destroyed after it: the old backend's destructor runs
    // with the mutex released.
    std::unique_ptr<KeychainBackend> old;
    std::lock_guard lock(m_mutex);
    old = std::move(m_backend);
    m_backend = std::move(backend);
    // Lets the new backend fall back, and log it, in its turn.
    m_fellBack = false;
}

bool Keychain::isUsingMemoryFallback() const
{
    std::lock_guard lock(m_mutex);
    return m_fellBack;
}

bool Keychain::keepsSecretsAfterExit() const
{
    std::lock_guard lock(m_mutex);
    return m_backend->keepsSecretsAfterExit();
}

// The operation may run twice, first on the current backend and then on the memory one, so it must
// be repeatable. Other errors, such as ItemNotFound, are returned as they are. The mutex is not
// recursive and stays held throughout, so an operation must not call back into this keychain.
template <typename R, typename Operation>
R Keychain::perform(const Operation &operation)
{
    std::lock_guard lock(m_mutex);
    R result = operation(*m_backend);
    if (!m_fellBack && isUnavailable(result)) {
        logLine(QStringLiteral("No secret store is reachable (%1); credentials are kept in memory "
                               "until the program ends.")
                    .arg(result.error().localizedDescription()));
        m_backend = std::make_unique<KeychainBackendMemory>();
        m_fellBack = true;
        // The new store starts empty, so a password() that triggers the switch finds nothing saved
        // earlier, while a setPassword() is kept there.
        result = operation(*m_backend);
    }
    return result;
}

Result<QString> Keychain::password(const QString &service, const QString &account)
{
    return perform<Result<QString>>(
        [&](KeychainBackend &backend) { return backend.password(configuredService(service), account); });
}

Status Keychain::setPassword(const QString &service, const QString &account, const QString &secret)
{
    return perform<Status>(
        [&](KeychainBackend &backend) { return backend.setPassword(configuredService(service), account, secret); });
}

Status Keychain::removePassword(const QString &service, const QString &account)
{
    return perform<Status>(
        [&](KeychainBackend &backend) { return backend.removePassword(configuredService(service), account); });
}

} // namespace platform
