/*
 * Connects the shared completeness views to a table cell: it forwards button taps to the delegate,
 * picks the title colour and runs the layout. configure fills the parts, then recolours and asks
 * for layout. Height comes from the parts' layout, both for measuring and for the real pass.
 */
#include "ui/cells/DetailsCompletenessTableViewCell.h"

#include "model/CompletenessInfo.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

DetailsCompletenessTableViewCell::DetailsCompletenessTableViewCell(const QString &reuseIdentifier,
                                                                   const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent), m_parts(contentView())
{
    setSelectionStyle(SelectionStyle::None);
    // The delegate is looked up at the time of the tap, so one set after construction is reached,
    // and without one the tap does nothing.
    m_parts.addMissingDataButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsCompletenessTableViewCellDidTapAddMissingDataButton(this, m_parts.addMissingDataButton);
    });
    m_parts.showMoreButton->addAction(platform::Control::TouchUpInside, [this](platform::Control *) {
        if (auto *delegate = m_delegate.get())
            delegate->detailsCompletenessTableViewCellDidTapShowMoreButton(this, m_parts.showMoreButton);
    });
    DetailsCompletenessTableViewCell::setupThemeColors();
}

void DetailsCompletenessTableViewCell::configure(const CompletenessInfo &info, const DetailsCompletenessTableViewCellOptions &options)
{
    const QString title = info.completenessTitle();
    m_parts.fill(title, info);
    // The last argument, false, keeps the add area hidden in every state.
    m_parts.showAreas(options.completenesState, options.isShowMoreButtonHidden, true, false);
    // Has to be set before setupThemeColors, which chooses between the disabled and the main title
    // colour by it.
    m_isDisplayTitleEmpty = title.isEmpty();
    setupThemeColors();
    setNeedsLayout();
}

void DetailsCompletenessTableViewCell::setupThemeColors()
{
    // The base goes first, so the background that applyColors gives the cell is the one that
    // stays.
    FVBaseTableViewCell::setupThemeColors();
    if (!m_parts.mainContentView)
        return;
    const QColor title = FVThemeManager::sharedManager().colorForKey(
        m_isDisplayTitleEmpty ? ThemeKey::TableViewDisabledTitleColor : ThemeKey::MainTitleColor);
    m_parts.applyColors(this, applicationTheme(), title);
}

void DetailsCompletenessTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_parts.clearTexts();
}

// Measuring really moves the views to this width; layoutSubviews later places them for the width
// the cell got.
QSizeF DetailsCompletenessTableViewCell::fittingSize(double width)
{
    return QSizeF(width, m_parts.layout(width));
}

void DetailsCompletenessTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    m_parts.layout(contentView()->bounds().width());
}
