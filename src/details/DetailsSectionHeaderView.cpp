/*
 * Lays out and colours a section heading aligned to the bottom left of its view.
 */
#include "details/DetailsSectionHeaderView.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

DetailsSectionHeaderView::DetailsSectionHeaderView(QWidget *parent)
    : BaseCollectionReusableView(parent), m_titleLabel(new platform::Label(this))
{
    m_titleLabel->setFont(NamedFonts::tableViewFooterAndHeaderFont());
    m_titleLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // Named with its class because virtual dispatch does not reach subclasses during construction.
    DetailsSectionHeaderView::applyTheme();
}

void DetailsSectionHeaderView::applyTheme()
{
    m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor));
}

void DetailsSectionHeaderView::layoutSubviews()
{
    // A view 36 high leaves a label 30 high.
    m_titleLabel->setFrame(bounds().adjusted(15, 0, -15, -6));
}
