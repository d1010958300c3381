#pragma once

#include "settings/SettingsPart.h"

#include <QString>

// The signed-in account: its credentials (kept in the keychain), how it signed in, the
// device token, the throw-away account and the Trakt link.
//
// A part of the one settings store (see SettingsPart).
class AccountSettings : public SettingsPart<AccountSettings> {
public:
    static inline const QString keychainService = QStringLiteral("Filvano");

    // The keychain service under which the credentials are kept (account = the key name).
    QString deviceToken() const;
    void setDeviceToken(const QString &token); // registers it while a user is signed in
    QString username() const;                  // keychain
    void setUsername(const QString &username);
    QString password() const;                  // keychain
    void setPassword(const QString &password);
    QString lastUsername() const;
    void setLastUsername(const QString &username);
    qint64 loginType() const; // 0 signed out, 1 service, 2 Facebook, 3 throw-away, 4 Apple
    void setLoginType(qint64 type);
    bool traktConnected() const;
    void setTraktConnected(bool connected);
    bool traktTokenRevoked() const;
    void setTraktTokenRevoked(bool revoked);
    bool anonimousUserWasLogged() const;
    void setAnonimousUserWasLogged(bool logged);
    QString anonimousUsername() const; // keychain
    void setAnonimousUsername(const QString &username);
    QString anonimousPassword() const; // keychain
    void setAnonimousPassword(const QString &password);

private:
    friend class UserDefaultsManager;
    AccountSettings() = default;
    ~AccountSettings() = default;
};
