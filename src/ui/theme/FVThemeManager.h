#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Appearance.h"
#include "platform/views/Image.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>


// Colours, themed images, reuse identifiers, nib names and bar styles from the "Themes"
// resource, for the current theme (the settings store's applicationTheme, read at each call)
// or a named one. Main thread only, except the creation of the shared instance.
class FVThemeManager {
public:
    static inline const QString whiteTheme = ThemeKey::WhiteTheme;
    static inline const QString blackTheme = ThemeKey::BlackTheme;

    enum class UserInterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };
    enum class StatusBarStyle { Default = 0, LightContent = 1, DarkContent = 3 };
    enum class BarStyle { Default = 0, Black = 1 };

    static FVThemeManager &sharedManager();
    // Tests: drops the shared instance so the next sharedManager() reads the resource anew.
    static void resetSharedManager();

    static UserInterfaceStyle userInterfaceStyleForApplicationTheme(const QString &theme);

    // The system's light or dark appearance; the key window sets it (unspecified until then).
    static UserInterfaceStyle systemUserInterfaceStyle();
    static void setSystemUserInterfaceStyle(UserInterfaceStyle style);
    // Run on every theme change before the appearance is set again; the catalogue records
    // install their cover-cache clearing here.
    static void setThemeChangeCacheClearer(std::function<void()> clearer);

    // Stops with "Can't load themes plist" when the resource cannot be read.
    FVThemeManager();
    explicit FVThemeManager(const QVariantMap &themesInfo);
    FVThemeManager(const FVThemeManager &) = delete;
    FVThemeManager &operator=(const FVThemeManager &) = delete;

    const QVariantMap &applicationThemesInfo() const { return m_themesInfo; }
    static QString currentTheme();

    // Invalid colour when any level is missing or the text is not a colour.
    QColor colorForKey(const QString &key) const;
    QColor colorForKey(const QString &key, const QString &theme) const;
    std::optional<QFont> fontForKey(const QString &key) const;
    // The following stop with an assertion message naming the key and the theme when the
    // theme lacks the entry: these are part of the program.
    platform::Image imageForKey(const QString &key) const;
    platform::Image imageForKey(const QString &key, const QString &theme) const;
    QString identifierForKey(const QString &key) const;
    QString identifierForKey(const QString &key, const QString &theme) const;
    QString nibNameForKey(const QString &key) const;

    StatusBarStyle statusBarStyle() const;
    StatusBarStyle statusBarStyleForTheme(const QString &theme) const;
    BarStyle barStyle() const;
    BarStyle barStyleForTheme(const QString &theme) const;

    QString themeParameterForHelpAndSupport() const;
    QString themeParameterForStatistics() const;

    // Follows the system appearance while useSystemApplicationTheme is on.
    void updateApplicationThemeIfNeeded();
    // Fills the appearance registry from the current theme: bars and controls made from now on
    // take it, and those on screen take it again at once.
    void setupAppearance();
    const platform::AppearanceValues &appearance() const { return platform::Appearance::shared().values(); }

    // Notification handlers.
    void applicationThemeDidChange();
    void useSystemApplicationThemeDidChange() { updateApplicationThemeIfNeeded(); }
    void userInterfaceStyleDidChange() { updateApplicationThemeIfNeeded(); }

private:
    QVariantMap section(const QString &theme, const QString &sectionKey) const;
    QString statusBarStyleText(const QString &theme) const;
    void observe();

    QVariantMap m_themesInfo;
    QList<platform::NotificationToken> m_tokens;
};
