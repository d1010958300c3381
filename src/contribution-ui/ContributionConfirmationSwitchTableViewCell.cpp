/*
 * Lays out a table row with a caption on the left and a switch on the right, and passes a turn of
 * the switch on to the delegate. The constructor makes both views before it applies the colours;
 * the owner then fills the row through configure() in the header.
 */
#include "contribution-ui/ContributionConfirmationSwitchTableViewCell.h"

#include "platform/views/Control.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace {

constexpr double switchCellInset = 15;

} // namespace

ContributionConfirmationSwitchTableViewCell::ContributionConfirmationSwitchTableViewCell(const QString &reuseIdentifier,
                                                                                         const QString &applicationTheme,
                                                                                         QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    m_detailLabel = new platform::Label(contentView());
    m_detailLabel->setFont(NamedFonts::tableViewSmallDetailFont());
    m_switchButton = new platform::Switch(contentView());
    m_switchButton->addAction(platform::Control::ValueChanged, [this](platform::Control *sender) {
        switchButtonValueDidChange(static_cast<platform::Switch *>(sender));
    });
    setSelectionStyle(SelectionStyle::None);
    setupThemeColors();
}

void ContributionConfirmationSwitchTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    // The test covers a call made before the constructor has created the label; the constructor
    // calls this method itself once both views exist.
    if (m_detailLabel)
        m_detailLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainDetailColor));
}

void ContributionConfirmationSwitchTableViewCell::prepareForReuse()
{
    FVBaseTableViewCell::prepareForReuse();
    // Only the caption is cleared; the switch keeps its old state until configure() sets it.
    m_detailLabel->setText({});
}

void ContributionConfirmationSwitchTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const QSizeF switchSize = m_switchButton->sizeThatFits(QSizeF());
    // The switch is placed first because the label takes the width left over. With an area of 375
    // by 44 and a switch of 51 by 31, the switch starts at 309 and 6.5, and the label gets 309 -
    // 30 = 279.
    m_switchButton->setFrame(QRectF(area.width() - switchCellInset - switchSize.width(), (area.height() - switchSize.height()) / 2,
                                    switchSize.width(), switchSize.height()));
    m_detailLabel->setFrame(QRectF(switchCellInset, 0, qMax(0.0, m_switchButton->frame().left() - 2 * switchCellInset), area.height()));
}

void ContributionConfirmationSwitchTableViewCell::switchButtonValueDidChange(platform::Switch *sender)
{
    if (m_delegate)
        m_delegate->confirmationSwitchCell(this, sender);
}
