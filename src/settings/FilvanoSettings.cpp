/*
 * Registers the two Apple sign-in items with the settings base.
 */
#include "settings/FilvanoSettings.h"

FilvanoSettings::FilvanoSettings()
{
    initialize();
}

QList<SettingItemBase *> FilvanoSettings::collectItems()
{
    return {&appleIDItemCached, &appleSignInUserName};
}
