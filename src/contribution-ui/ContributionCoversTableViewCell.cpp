/*
 * Lays out a table cell with a wrapping title on the left and a switch on the right, and works out
 * the height such a cell needs. Layout and measuring share the same horizontal gaps, so the title
 * wraps at the width it was measured for; a change to one has to be made in the other. A change of
 * the switch goes straight to the delegate, and the cell stores nothing about it.
 */
#include "contribution-ui/ContributionCoversTableViewCell.h"

#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>
#include <cmath>

namespace {

// Where the title starts in the cell; the gaps around the switch are measured in it.
constexpr double acceptCellLeadingInset = 15;
constexpr double acceptCellVerticalMargin = 10;

} // namespace

ContributionCoversTableViewCell::ContributionCoversTableViewCell(const QString &reuseIdentifier,
                                                                 const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_titleLabel = new platform::Label(contentView());
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    m_acceptSwitch = new platform::Switch(contentView());
    // The action is registered on this switch only, which is what makes the static_cast of the
    // sender valid.
    m_acceptSwitch->addAction(platform::Control::ValueChanged, [this](platform::Control *sender) {
        acceptSwitchValueDidChange(static_cast<platform::Switch *>(sender));
    });
    setSelectionStyle(SelectionStyle::None);
    m_offset = acceptCellLeadingInset;
    // Needed here even if a base constructor already did theming: a virtual call made during base
    // construction does not reach this class's override.
    setupThemeColors();
}

void ContributionCoversTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The application's theme, also when the cell has a theme of its own.
    if (m_titleLabel)
        m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor));
}

double ContributionCoversTableViewCell::titleWidth(double cellWidth) const
{
    // Three gaps: before the title, between title and switch, and after the switch. With a cell
    // 320 wide, a switch 51 wide and an offset of 15 this gives 320 - 51 - 45 = 224. The width is
    // read from the switch's frame, so that frame must be set first, as layoutSubviews does.
    return qMax(0.0, cellWidth - m_acceptSwitch->frame().width() - 3 * m_offset);
}

void ContributionCoversTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const QSizeF switchSize = m_acceptSwitch->sizeThatFits(QSizeF());
    m_acceptSwitch->setFrame(QRectF(area.width() - m_offset - switchSize.width(), (area.height() - switchSize.height()) / 2,
                                    switchSize.width(), switchSize.height()));
    const double width = titleWidth(frame().width());
    m_titleLabel->setPreferredMaxLayoutWidth(width);
    m_titleLabel->setFrame(QRectF(m_offset, 0, width, area.height()));
}

QSizeF ContributionCoversTableViewCell::sizeThatFits(const QSizeF &size) const
{
    const double width = size.width() > 0 ? size.width() : frame().width();
    // Asks the switch for its size instead of using titleWidth(), because a cell used only for
    // measuring has never been laid out and its switch frame is not set.
    const double switchWidth = m_acceptSwitch->sizeThatFits(QSizeF()).width();
    const double textWidth = qMax(0.0, width - switchWidth - 3 * m_offset);
    const double text = std::ceil(m_titleLabel->sizeThatFits(QSizeF(textWidth, 0)).height());
    const double control = m_acceptSwitch->sizeThatFits(QSizeF()).height();
    // Text 60 high beside a switch 31 high gives 60 + 20 = 80; with both at 20 the sum is 40 and
    // the minimum of 44 applies.
    return QSizeF(width, qMax(44.0, qMax(text, control) + 2 * acceptCellVerticalMargin));
}

double ContributionCoversTableViewCell::heightForText(const QString &text, double width)
{
    // One measuring cell for every table; main thread only, like every view.
    static ContributionCoversTableViewCell *sizing = new ContributionCoversTableViewCell;
    // The shared cell keeps the text of the last call, so it has to be replaced before each
    // measurement.
    sizing->titleLabel()->setText(text);
    return sizing->sizeThatFits(QSizeF(width, 0)).height();
}

void ContributionCoversTableViewCell::acceptSwitchValueDidChange(platform::Switch *sender)
{
    if (m_delegate)
        m_delegate->contributionCoversTableViewCell(this, sender);
}
