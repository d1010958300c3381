#pragma once

#include "settings/AppleIDItem.h"
#include "settings/Settings.h"

#include <optional>

// The account's Sign-in-with-Apple data. Neither item is resettable or changeable from outside.
class FilvanoSettings : public Settings {
public:
    FilvanoSettings();

    SettingItem<std::optional<AppleIDItem>> appleIDItemCached{
        QStringLiteral("Filvano.Settings.appleIDItemCached"), std::nullopt, false, false};
    SettingItem<std::optional<QString>> appleSignInUserName{
        QStringLiteral("Filvano.Settings.appleSignInUserName"), std::nullopt, false, false};

protected:
    QList<SettingItemBase *> collectItems() override;
};
