/*
 * Loads the bundle's property list on first request and serves copies of it under a mutex, with a
 * replacement for tests.
 */
#include "platform/foundation/BundleInfo.h"

#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"

#include <mutex>
#include <optional>

namespace platform {

namespace {
std::mutex infoMutex;
std::optional<QVariantMap> info;
} // namespace

QVariantMap BundleInfo::infoDictionary()
{
    std::lock_guard lock(infoMutex);
    if (!info) {
        const auto read = PropertyList::readFile(Bundle::pathForResource(QStringLiteral("Info"), QStringLiteral("plist")));
        // A failed read is cached as an empty map too, so the file is not tried again until a
        // reset.
        info = read.ok() ? read.value().toMap() : QVariantMap();
    }
    return *info;
}

void BundleInfo::setInfoDictionaryForTesting(const QVariantMap &replacement)
{
    std::lock_guard lock(infoMutex);
    if (replacement.isEmpty())
        info.reset();
    else
        info = replacement;
}

} // namespace platform
