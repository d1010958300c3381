#pragma once

#include <QVariant>
#include <QVariantMap>

namespace platform {

// The application's bundle information: the "Info" property list the build writes into the
// resources (identifier, versions, URL types). Read once; empty when the resource is missing.
class BundleInfo {
public:
    static QVariantMap infoDictionary();
    static QVariant value(const QString &key) { return infoDictionary().value(key); }
    // Tests: replaces the dictionary; an empty one reads the resource again.
    static void setInfoDictionaryForTesting(const QVariantMap &info);
};

} // namespace platform
