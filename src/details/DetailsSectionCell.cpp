#include "details/DetailsSectionCell.h"

#include "ui/FVThemeManager.h"
#include "ui/NamedFonts.h"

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
        m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainTitleColor"), applicationTheme()));
}

void DetailsSectionCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_titleLabel->setFrame(bounds.adjusted(15, 0, -8, 0));
}
