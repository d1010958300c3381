#pragma once

#include "platform/foundation/Error.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <variant>

// What Sign in with Apple hands back for an Apple ID.
struct AppleIDCredential {
    QString user; // the stable Apple user id
    // Name components, when the system gives them (first sign-in only).
    std::optional<QString> givenName;
    std::optional<QString> middleName;
    std::optional<QString> familyName;
    std::optional<QString> email;
};

// A saved keychain password offered instead of an Apple ID; it is never used, logged or stored.
struct AppleIDPasswordCredential {
    QString user;
    QString password;
};

using AppleIDAuthorization = std::variant<std::monostate, AppleIDCredential, AppleIDPasswordCredential>;

// Receives the answer to an authorization request, on the main thread.
class AppleIDAuthorizationDelegate {
public:
    virtual ~AppleIDAuthorizationDelegate() = default;
    virtual void authorizationControllerDidCompleteWithAuthorization(const AppleIDAuthorization &authorization) = 0;
    virtual void authorizationControllerDidCompleteWithError(const platform::Error &error) = 0;
};

// The system's Sign in with Apple. None exists on this system: without an installed provider
// the sign-in is not offered. Errors of the authorization itself use authorizationErrorDomain.
class AppleIDProvider {
public:
    static inline const QString authorizationErrorDomain = QStringLiteral("com.apple.AuthenticationServices.AuthorizationError");
    enum AuthorizationErrorCode : qint64 {
        Unknown = 1000,
        Canceled = 1001,
        InvalidResponse = 1002,
        NotHandled = 1003,
        Failed = 1004,
    };
    static inline const QString scopeFullName = QStringLiteral("full_name");
    static inline const QString scopeEmail = QStringLiteral("email");

    virtual ~AppleIDProvider() = default;
    // Asks for an Apple ID with the scopes; the answer goes to the delegate unless it is gone.
    virtual void performRequest(const QStringList &scopes, std::weak_ptr<AppleIDAuthorizationDelegate> delegate) = 0;

    // Null when the system offers no Sign in with Apple.
    static std::shared_ptr<AppleIDProvider> shared();
    static void install(std::shared_ptr<AppleIDProvider> provider);
};
