/*
 * Answers look-ups of colours, fonts, images, identifiers and nib names from a nested map of
 * themes, and pushes the current theme's look to the application's controls. The current theme's
 * name is not kept here but read from ThemeSettings on each look-up, so answers follow a change at
 * once. A missing colour or font is reported to the caller, while a missing image, identifier or
 * nib name stops the program. When the theme changes, the observer set up in observe tells
 * Presenter and then installs a fresh set of appearance values.
 */
#include "ui/theme/FVThemeManager.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/PropertyList.h"
#include "settings/ColorRepresentation.h"
#include "settings/FontRepresentation.h"
#include "settings/NotificationName.h"
#include "settings/Presenter.h"
#include "settings/ThemeSettings.h"
#include "ui/services/ImageUtilities.h"
#include "ui/theme/ThemeKeys.h"

#include <QMarginsF>
#include <memory>
#include <mutex>

namespace {

const QString kColors = ThemeKey::ColorsKey;
const QString kFonts = ThemeKey::FontsKey;
const QString kImages = ThemeKey::ImagesKey;
const QString kIdentifiers = ThemeKey::IdentifiersKey;
const QString kNibs = ThemeKey::NibsKey;
const QString kStatusBarStyle = ThemeKey::StatusBarStyleKey;
const QString kStyleDefault = QStringLiteral("kFVStatusBarStyleDefault");
const QString kStyleLightContent = QStringLiteral("kFVStatusBarStyleLightContent");

// Guards the creation, hand-out and reset of sharedInstance; systemStyle is read and written
// without it.
std::mutex sharedMutex;
std::unique_ptr<FVThemeManager> sharedInstance;
FVThemeManager::UserInterfaceStyle systemStyle = FVThemeManager::UserInterfaceStyle::Unspecified;

// Stops the program when the resource can't be read or its root isn't a map, so the constructor
// needs no error path.
QVariantMap loadThemes()
{
    const auto themes = platform::PropertyList::readResource(QStringLiteral("Themes"));
    // Themes are a bundled resource.
    if (!themes || themes.value().typeId() != QMetaType::QVariantMap)
        qFatal("Can't load themes plist");
    return themes.value().toMap();
}

} // namespace

FVThemeManager &FVThemeManager::sharedManager()
{
    // Held while the manager is constructed. The mutex isn't recursive, so nothing the constructor
    // calls may come back to sharedManager.
    std::lock_guard lock(sharedMutex);
    if (!sharedInstance)
        sharedInstance = std::make_unique<FVThemeManager>();
    return *sharedInstance;
}

// Destroys the present manager, so references obtained from sharedManager earlier must not be used
// afterwards. The next sharedManager call builds a new one and reads the themes again.
void FVThemeManager::resetSharedManager()
{
    std::lock_guard lock(sharedMutex);
    sharedInstance.reset();
}

FVThemeManager::UserInterfaceStyle FVThemeManager::userInterfaceStyleForApplicationTheme(const QString &theme)
{
    // Every name other than whiteTheme counts as dark, an empty or unknown one included.
    return theme == whiteTheme ? UserInterfaceStyle::Light : UserInterfaceStyle::Dark;
}

FVThemeManager::UserInterfaceStyle FVThemeManager::systemUserInterfaceStyle()
{
    return systemStyle;
}

void FVThemeManager::setSystemUserInterfaceStyle(UserInterfaceStyle style)
{
    systemStyle = style;
}

void FVThemeManager::setThemeChangeCacheClearer(std::function<void()> clearer)
{
    Presenter::setThemeChangeCacheClearer(std::move(clearer));
}

FVThemeManager::FVThemeManager() : m_themesInfo(loadThemes())
{
    observe();
}

// Takes the map as given, so a manager can be built without the bundled resource.
FVThemeManager::FVThemeManager(const QVariantMap &themesInfo) : m_themesInfo(themesInfo)
{
    observe();
}

void FVThemeManager::observe()
{
    // The blocks capture this, so their tokens are kept in the manager and the observation ends
    // along with it.
    auto &center = platform::NotificationCenter::defaultCenter();
    m_tokens << center.addObserver(ThemeSettings::applicationThemeDidChangeNotification, nullptr,
                                   [this](const platform::Notification &) { applicationThemeDidChange(); });
    m_tokens << center.addObserver(NotificationName::useSystemApplicationThemeDidChange, nullptr,
                                   [this](const platform::Notification &) { useSystemApplicationThemeDidChange(); });
    m_tokens << center.addObserver(NotificationName::userInterfaceStyleDidChange, nullptr,
                                   [this](const platform::Notification &) { userInterfaceStyleDidChange(); });
}

QString FVThemeManager::currentTheme()
{
    return ThemeSettings::shared().applicationTheme();
}

QVariantMap FVThemeManager::section(const QString &theme, const QString &sectionKey) const
{
    const QString device = platform::Device::isPad() ? ThemeKey::IpadKey : ThemeKey::IphoneKey;
    // The path is theme, device, section. A level that is missing or not a map turns into an empty
    // map, so an unknown theme gives an empty section here, and each caller decides what a missing
    // key means.
    return m_themesInfo.value(theme).toMap().value(device).toMap().value(sectionKey).toMap();
}

QColor FVThemeManager::colorForKey(const QString &key) const
{
    return colorForKey(key, currentTheme());
}

QColor FVThemeManager::colorForKey(const QString &key, const QString &theme) const
{
    const QVariant text = section(theme, kColors).value(key);
    // A missing entry, or one that isn't a string, gives an invalid colour, which callers can
    // detect with isValid.
    if (text.typeId() != QMetaType::QString)
        return {};
    return ColorRepresentation::colorFromStringRepresentation(text.toString());
}

std::optional<QFont> FVThemeManager::fontForKey(const QString &key) const
{
    const QVariant entry = section(currentTheme(), kFonts).value(key);
    // Tells a missing font apart from a parsed one: no map under the key means nullopt.
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return FontRepresentation::fontFromDictionaryRepresentation(entry.toMap());
}

platform::Image FVThemeManager::imageForKey(const QString &key) const
{
    return imageForKey(key, currentTheme());
}

platform::Image FVThemeManager::imageForKey(const QString &key, const QString &theme) const
{
    const QVariantMap entry = section(theme, kImages).value(key).toMap();
    platform::Image image = platform::Image::named(entry.value(ThemeKey::ImageNameKey).toString());
    // Themes are a bundled resource.
    if (image.isNull())
        qFatal("Cann't create image for key: %s; theme: %s", qPrintable(key), qPrintable(theme));
    const QVariant left = entry.value(ThemeKey::LeftCapWidthKey);
    const QVariant top = entry.value(ThemeKey::TopCapHeightKey);
    // One cap is enough to make the image stretchable, and the other then reads as 0: a left cap
    // of 12 alone gives 12 and 0.
    if (left.isValid() || top.isValid())
        image = ImageUtilities::stretchableImage(image, left.toLongLong(), top.toLongLong());
    return image;
}

QString FVThemeManager::identifierForKey(const QString &key) const
{
    return identifierForKey(key, currentTheme());
}

QString FVThemeManager::identifierForKey(const QString &key, const QString &theme) const
{
    // A missing key and an empty text look the same here, and both stop the program.
    const QString identifier = section(theme, kIdentifiers).value(key).toString();
    // Themes are a bundled resource.
    if (identifier.isEmpty())
        qFatal("Empty identifier for key: %s; theme: %s", qPrintable(key), qPrintable(theme));
    return identifier;
}

QString FVThemeManager::nibNameForKey(const QString &key) const
{
    // Read once, so that the look-up and the failure message name the same theme.
    const QString theme = currentTheme();
    const QString name = section(theme, kNibs).value(key).toString();
    // Themes are a bundled resource.
    if (name.isEmpty())
        qFatal("Empty nib name for key: %s; theme: %s", qPrintable(key), qPrintable(theme));
    return name;
}

QString FVThemeManager::statusBarStyleText(const QString &theme) const
{
    const QString device = platform::Device::isPad() ? ThemeKey::IpadKey : ThemeKey::IphoneKey;
    // The style is a plain string directly under the device level. section() would turn it into an
    // empty map, which is why the path is walked here.
    return m_themesInfo.value(theme).toMap().value(device).toMap().value(kStatusBarStyle).toString();
}

FVThemeManager::StatusBarStyle FVThemeManager::statusBarStyle() const
{
    return statusBarStyleForTheme(currentTheme());
}

FVThemeManager::StatusBarStyle FVThemeManager::statusBarStyleForTheme(const QString &theme) const
{
    // The system here has the light/dark appearance, so the default style is dark content.
    const QString text = statusBarStyleText(theme);
    if (text == kStyleDefault)
        return StatusBarStyle::DarkContent;
    if (text == kStyleLightContent)
        return StatusBarStyle::LightContent;
    // Reached when the text is missing or is neither of the two known names.
    return StatusBarStyle::Default;
}

FVThemeManager::BarStyle FVThemeManager::barStyle() const
{
    return barStyleForTheme(currentTheme());
}

FVThemeManager::BarStyle FVThemeManager::barStyleForTheme(const QString &theme) const
{
    // Black goes with light status bar content; all other texts, a missing one included, give the
    // default bar.
    return statusBarStyleText(theme) == kStyleLightContent ? BarStyle::Black : BarStyle::Default;
}

QString FVThemeManager::themeParameterForHelpAndSupport() const
{
    // Starts a query with '?', so it suits an address that has none yet. The dark theme adds
    // nothing.
    return currentTheme() == whiteTheme ? QStringLiteral("?color=white") : QString();
}

QString FVThemeManager::themeParameterForStatistics() const
{
    // Starts with '&', so the address it is added to must already have a query.
    return currentTheme() == whiteTheme ? QStringLiteral("&color=white") : QString();
}

void FVThemeManager::updateApplicationThemeIfNeeded()
{
    auto &defaults = ThemeSettings::shared();
    // With the system choice turned off the stored theme stays untouched. Otherwise Dark selects
    // blackTheme, and both Light and Unspecified select whiteTheme; a changed name then comes back
    // through applicationThemeDidChange.
    if (!defaults.useSystemApplicationTheme())
        return;
    // The settings store posts "ApplicationThemeDidChange" only for a different name.
    defaults.setApplicationTheme(systemStyle == UserInterfaceStyle::Dark ? blackTheme : whiteTheme);
}

void FVThemeManager::applicationThemeDidChange()
{
    Presenter::themeDidChange();
    setupAppearance();
}

// Fills one complete set of values and installs it with a single setValues call at the end.
// Colours the theme lacks go in as invalid ones.
void FVThemeManager::setupAppearance()
{
    const QColor tint = colorForKey(ThemeKey::MainTintColor);
    platform::AppearanceValues look;
    look.searchFieldTextColor = tint;
    look.windowTintColor = tint;
    look.searchBarTintColor = tint;
    look.switchOnTintColor = colorForKey(ThemeKey::SwitchOnTintColor);
    // Alerts take their tint from whiteTheme whatever theme is current, unlike the other tints
    // here.
    look.alertTintColor = colorForKey(ThemeKey::MainTintColor, whiteTheme);
    look.searchBarButtonTitleColor = tint;
    // One background and one shadow image serve both the navigation bar and the toolbar, so the
    // two bars match.
    const platform::Image barBackground =
        ImageUtilities::backgroundOnePixelImage(colorForKey(ThemeKey::AdditionalMainBackgroundColor));
    const platform::Image barShadow = ImageUtilities::backgroundOnePixelImage(colorForKey(ThemeKey::LineShadowColor));
    look.navigationBarTintColor = tint;
    look.navigationBarTitleColor = colorForKey(ThemeKey::MainTitleColor);
    look.navigationBarBackgroundImage = barBackground;
    look.navigationBarShadowImage = barShadow;
    look.toolbarBackgroundImage = barBackground;
    look.toolbarShadowImage = barShadow;
    look.segmentedTitleColor = tint;
    look.segmentedSelectedTitleColor = colorForKey(ThemeKey::SegmentedControlSelectedTitleColor);
    look.segmentedHighlightedTitleColor = look.segmentedSelectedTitleColor;
    // Half opacity is applied only to a colour the theme defines; a missing one stays as it is.
    if (look.segmentedHighlightedTitleColor.isValid())
        look.segmentedHighlightedTitleColor.setAlphaF(0.5f);
    look.segmentedSelectedSegmentTintColor = tint;
    platform::Appearance::shared().setValues(look);
}
