/*
 * Builds and themes the label that fills one row of the section-order table. The constructor makes
 * the label before it asks for colours, because the colour step skips a missing label.
 */
#include "details/DetailsSectionCell.h"

#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

DetailsSectionCell::DetailsSectionCell(CellStyle style, const QString &reuseIdentifier, const QString &applicationTheme,
                                       QWidget *parent)
    : FVBaseTableViewCell(style, reuseIdentifier, applicationTheme, parent)
{
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    setupThemeColors();
}

void DetailsSectionCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (m_titleLabel)
        m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
}

void DetailsSectionCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // A content view 320 wide gives a label 297 wide that starts at 15.
    m_titleLabel->setFrame(bounds.adjusted(15, 0, -8, 0));
}
