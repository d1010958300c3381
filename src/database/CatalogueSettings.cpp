/*
 * Keeps a one-time flag and clears two synchronisation values, each through the shared
 * UserDefaultsManager with nothing cached here.
 */
#include "database/CatalogueSettings.h"

#include "settings/UserDefaultsManager.h"

namespace {
const QString ultraHDKey = QStringLiteral("4KUltraHDAddedToDatabase");
} // namespace

bool CatalogueSettings::ultraHDTypeAdded()
{
    // With no value stored the answer is false, so the flag reads as unset until
    // setUltraHDTypeAdded() has run.
    return UserDefaultsManager::sharedManager().value<bool>(ultraHDKey).value_or(false);
}

void CatalogueSettings::setUltraHDTypeAdded()
{
    UserDefaultsManager::sharedManager().defs().setValue(ultraHDKey, true);
}

// The date's setter also announces the change.
void CatalogueSettings::clearSynchronisationStamps()
{
    UserDefaultsManager &settings = UserDefaultsManager::sharedManager();
    settings.setSynchronizedTimestamp({});
    settings.setLastSynchronizedDate({});
}
