#include "details/DetailsSectionHeaderView.h"

#include "platform/views/Label.h"
#include "ui/FVThemeManager.h"
#include "ui/NamedFonts.h"

DetailsSectionHeaderView::DetailsSectionHeaderView(QWidget *parent)
    : BaseCollectionReusableView(parent), m_titleLabel(new platform::Label(this))
{
    m_titleLabel->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    m_titleLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
    DetailsSectionHeaderView::applyTheme();
}

void DetailsSectionHeaderView::applyTheme()
{
    m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainDetailColor")));
}

void DetailsSectionHeaderView::layoutSubviews()
{
    m_titleLabel->setFrame(bounds().adjusted(15, 0, -15, -6));
}
