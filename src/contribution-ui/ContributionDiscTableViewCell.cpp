/*
 * Shows a disc's title in a label that wraps over as many lines as it needs. configure fills the
 * label and refreshes the colours, sizeThatFits derives the row height from the wrapped text, and
 * layoutSubviews places the label with the same side margins.
 */
#include "contribution-ui/ContributionDiscTableViewCell.h"

#include "contribution-ui/ContributionEditableList.h"
#include "platform/views/Label.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QRectF>
#include <algorithm>

namespace {
constexpr double discCellMargin = 15;

} // namespace

ContributionDiscTableViewCell::ContributionDiscTableViewCell(const QString &reuseIdentifier, const QString &applicationTheme,
                                                             QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_titleLabel = new platform::Label;
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_titleLabel->setNumberOfLines(0);
    contentView()->addSubview(m_titleLabel);
    // The qualified name calls this class's version directly, as virtual dispatch in a constructor
    // would not reach a subclass anyway.
    ContributionDiscTableViewCell::setupThemeColors();
}

void ContributionDiscTableViewCell::configure(const ContributionDiscTableViewCellConfigurator &configurator)
{
    // Only the displayed text is trimmed; the configurator's title stays unchanged.
    m_titleLabel->setText(ContributionEditableList::trimmedBlanks(configurator.title()));
    setupThemeColors();
    setNeedsLayout();
}

void ContributionDiscTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (!m_titleLabel)
        return;
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::DetailsCellBackgroundColor, applicationTheme()));
    m_titleLabel->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
}

void ContributionDiscTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    // Clears the old title so that it cannot show in the cell's next row.
    m_titleLabel->setText({});
}

QSizeF ContributionDiscTableViewCell::sizeThatFits(const QSizeF &size) const
{
    const QSizeF fitted = FVBaseTableViewCell::sizeThatFits(size);
    // Must match the label width in layoutSubviews, or the measured line breaks would differ from
    // those shown. It uses the content view's current width, not the size passed in.
    const double textWidth = std::max(0.0, contentView()->bounds().width() - 2 * discCellMargin);
    const double text = m_titleLabel->sizeThatFits(QSizeF(textWidth, 0)).height();
    // Text 40 high gives a row of 70, while text 20 high would give 50 and is raised to the
    // minimum of 52.
    return QSizeF(fitted.width(), std::max(52.0, text + 2 * discCellMargin));
}

void ContributionDiscTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_titleLabel->setFrame(QRectF(discCellMargin, 0, std::max(0.0, bounds.width() - 2 * discCellMargin), bounds.height()));
}
