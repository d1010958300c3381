/*
 * Draws one centred, localized line across the whole row. The text is set once in the constructor,
 * and a theme change touches only the colours.
 */
#include "friends-ui/FriendsShowMoreTableViewCell.h"

#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

FriendsShowMoreTableViewCell::FriendsShowMoreTableViewCell(const QString &reuseIdentifier)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    m_mainLabel = new platform::Label(contentView());
    m_mainLabel->setFont(NamedFonts::tableViewSmallTitleFont());
    m_mainLabel->setTextAlignment(Qt::AlignCenter);
    m_mainLabel->setText(platform::localized(QStringLiteral("Show more...")));
    // Runs after the label exists, since the label takes one of the colours.
    FriendsShowMoreTableViewCell::setupThemeColors();
}

void FriendsShowMoreTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // With no label yet, only the base colours are applied.
    if (!m_mainLabel)
        return;
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    setBackgroundColor(theme.colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    m_mainLabel->setTextColor(theme.colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
}

void FriendsShowMoreTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    // Follows the base layout, which may resize the content view. Bounds are used because the
    // label's frame is in the content view's own coordinates.
    m_mainLabel->setFrame(contentView()->bounds());
}
