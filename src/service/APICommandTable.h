#pragma once

#include <QStringList>
#include <QVariantMap>
#include <optional>

// The command table "APICommands.plist": command name to entry. Loaded once; a missing
// resource stops the program.
class APICommandTable {
public:
    // Entry keys; every key is optional.
    static inline const QString addCredentialsKey = QStringLiteral("addCredentials");           // default YES
    static inline const QString addClientKey = QStringLiteral("addClient");                     // default NO
    static inline const QString addDeviceModelKey = QStringLiteral("addDeviceModel");           // default NO
    static inline const QString addBundleIdentifierKey = QStringLiteral("addBundleIdentifier"); // default NO
    static inline const QString addPersLimKey = QStringLiteral("addPersLim");                   // default NO
    static inline const QString timeoutKey = QStringLiteral("timeout");                         // seconds, default 30
    static inline const QString parseSelectorKey = QStringLiteral("parseSelector");
    static inline const QString filterParentalKey = QStringLiteral("filterParental");           // default NO
    // YES for commands that only read: they may be sent again after a failure that could have
    // reached the service. Others are resent only when the request never left.
    static inline const QString readOnlyKey = QStringLiteral("readOnly");                       // default NO

    static const QVariantMap &commands();
    static std::optional<QVariantMap> entry(const QString &command);
    static QStringList commandNames();
};
