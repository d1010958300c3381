/*
 * Makes a row with one localized, centred label that fills the content view. The base class
 * handles the other colours; the override adds the label's.
 */
#include "ui/cells/ClearTableViewCell.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Label.h"
#include "ui/theme/ThemeKeys.h"

ClearTableViewCell::ClearTableViewCell(CellStyle style, const QString &reuseIdentifier, const QString &applicationTheme,
                                       QWidget *parent)
    : FVBaseTableViewCell(style, reuseIdentifier, applicationTheme, parent)
{
    m_titleLabel = new platform::Label(platform::localized(QStringLiteral("Clear")));
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_titleLabel);
    // Called here because a virtual call made in the base constructor would not reach this
    // override, and the label did not exist then.
    setupThemeColors();
}

void ClearTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (m_titleLabel)
        m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewButtonColor));
}

void ClearTableViewCell::layoutSubviews()
{
    // The base lays out first, so the label is then fitted to the content view's current bounds.
    FVBaseTableViewCell::layoutSubviews();
    m_titleLabel->setFrame(contentView()->bounds());
}
