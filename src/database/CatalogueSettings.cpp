#include "database/CatalogueSettings.h"

#include "platform/foundation/SettingsStore.h"

namespace {
const QString ultraHDKey = QStringLiteral("4KUltraHDAddedToDatabase");
} // namespace

bool CatalogueSettings::ultraHDTypeAdded()
{
    return platform::SettingsStore::standard().value(ultraHDKey).toBool();
}

void CatalogueSettings::setUltraHDTypeAdded()
{
    platform::SettingsStore::standard().setValue(ultraHDKey, true);
}

// The settings manager's own setters take over here once it exists (the date's setter also
// announces the change).
void CatalogueSettings::clearSynchronisationStamps()
{
    auto &store = platform::SettingsStore::standard();
    store.removeValue(QStringLiteral("SynchronizedTimestampDefaultsKey"));
    store.removeValue(QStringLiteral("dFVLastSynchronizedDate"));
}
