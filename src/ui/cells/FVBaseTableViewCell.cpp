/*
 * Gives table rows their theme colours through ThemedCellColors, at construction and whenever a
 * different theme name is set. Subclasses extend setupThemeColors() and call this version first.
 */
#include "ui/cells/FVBaseTableViewCell.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/foundation/Device.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/theme/ThemedCellColors.h"

FVBaseTableViewCell::FVBaseTableViewCell(CellStyle style, const QString &reuseIdentifier, const QString &applicationTheme,
                                         QWidget *parent)
    : platform::TableViewCell(style, reuseIdentifier, parent)
{
    m_theme = applicationTheme;
    FVBaseTableViewCell::setupThemeColors();
}

QString FVBaseTableViewCell::applicationTheme() const
{
    // An empty name is resolved at each call, so it follows the application's theme as it is at
    // that moment.
    return m_theme.isEmpty() ? FVThemeManager::currentTheme() : m_theme;
}

void FVBaseTableViewCell::setApplicationTheme(const QString &theme)
{
    if (theme == m_theme)
        return;
    m_theme = theme;
    // A virtual call, so a subclass recolours its own views too.
    setupThemeColors();
}

void FVBaseTableViewCell::setupThemeColors()
{
    ThemedCellColors::apply(*this, applicationTheme());
}

void FVBaseTableViewCell::prepareForReuse()
{
    platform::TableViewCell::prepareForReuse();
    if (!platform::Device::isPad())
        return;
    const QColor background =
        FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme());
    // An invalid colour leaves the present background in place.
    if (background.isValid())
        setBackgroundColor(background);
}
