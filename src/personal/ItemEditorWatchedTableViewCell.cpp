/*
 * Stacks a title and an optional detail text in a table cell and reports the height they need.
 * sizeThatFits and layoutSubviews add up the same insets, gap and rounded-up label heights, so a
 * change to one has to be made in the other or the text no longer fits its row. An empty detail
 * text drops both the second label and the gap from the sum.
 */
#include "personal/ItemEditorWatchedTableViewCell.h"

#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double kSideInset = 15;
const double kVerticalInset = 8;
const double kLineGap = 2;

} // namespace

ItemEditorWatchedTableViewCell::ItemEditorWatchedTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme,
                                                               QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_titleLabel = new platform::Label;
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_detailLabel = new platform::Label;
    m_detailLabel->setFont(NamedFonts::tableViewDetailFont());
    m_detailLabel->setNumberOfLines(5);
    contentView()->addSubview(m_titleLabel);
    contentView()->addSubview(m_detailLabel);
    // The labels exist only from this point on, so their colours have to be applied here.
    setupThemeColors();
}

void ItemEditorWatchedTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_titleLabel)
        return; // the base runs this before the labels exist
    FVThemeManager &themes = FVThemeManager::sharedManager();
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
    m_detailLabel->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, applicationTheme()));
}

void ItemEditorWatchedTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    m_titleLabel->setText({});
    m_detailLabel->setText({});
}

// With a width of 320 the text gets 320 - 30 - 40 = 250. A title 20.3 high counts as 21, so the
// title alone needs 16 + 21 = 37 and is raised to the minimum of 44; with notes 34 high the row
// becomes 37 + 2 + 34 = 73. A width of zero falls back to the cell's own frame.
QSizeF ItemEditorWatchedTableViewCell::sizeThatFits(const QSizeF &size) const
{
    // The row grows with the notes; the editing control takes the left of the row.
    const double width = std::max(0.0, (size.width() > 0 ? size.width() : frame().width()) - 2 * kSideInset - 40);
    const QSizeF unbounded(width, std::numeric_limits<double>::max());
    double height = 2 * kVerticalInset + std::ceil(m_titleLabel->sizeThatFits(unbounded).height());
    if (!m_detailLabel->text().isEmpty())
        height += kLineGap + std::ceil(m_detailLabel->sizeThatFits(unbounded).height());
    return QSizeF(size.width(), std::max(44.0, height));
}

void ItemEditorWatchedTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds().adjusted(kSideInset, kVerticalInset, -kSideInset, -kVerticalInset);
    const QSizeF unbounded(area.width(), std::numeric_limits<double>::max());
    const double titleHeight = std::ceil(m_titleLabel->sizeThatFits(unbounded).height());
    // Without notes the title takes the whole area and the detail label shrinks to no height.
    if (m_detailLabel->text().isEmpty()) {
        m_titleLabel->setFrame(area);
        m_detailLabel->setFrame(QRectF(area.left(), area.bottom(), area.width(), 0));
        return;
    }
    m_titleLabel->setFrame(QRectF(area.left(), area.top(), area.width(), titleHeight));
    const double detailTop = area.top() + titleHeight + kLineGap;
    // The notes get at most the space left above the bottom inset. In a content view 73 high with
    // a title of 21, they start at 31 and have 34 left before 65.
    const double detailHeight = std::min(area.bottom() - detailTop, std::ceil(m_detailLabel->sizeThatFits(unbounded).height()));
    m_detailLabel->setFrame(QRectF(area.left(), detailTop, area.width(), detailHeight));
}
