#pragma once

#include "settings/SettingsPart.h"

#include <QString>

// The appearance part of the settings store: which theme the screens draw with, and whether the
// system's theme chooses it. A part of the one settings store (see SettingsPart).
class ThemeSettings : public SettingsPart<ThemeSettings> {
public:
    // Posted synchronously on the setter's thread when the stored theme changes.
    static inline const QString applicationThemeDidChangeNotification = QStringLiteral("ApplicationThemeDidChange");

    static inline const QString blackTheme = QStringLiteral("kFVBlackTheme");
    static inline const QString whiteTheme = QStringLiteral("kFVWhiteTheme");

    // A stored name of neither theme reads as the black theme.
    QString applicationTheme() const;
    void setApplicationTheme(const QString &theme); // a null or empty theme is ignored
    // Read and written on every call; a change is announced on the main queue.
    bool useSystemApplicationTheme() const;
    void setUseSystemApplicationTheme(bool use);

private:
    friend class UserDefaultsManager;
    ThemeSettings() = default;
    ~ThemeSettings() = default;
};
