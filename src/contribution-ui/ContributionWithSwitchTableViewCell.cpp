/*
 * Builds a cell from a title label and a switch, positions both by hand and passes switch changes
 * on. The constructor creates the views and ties the switch's ValueChanged event to
 * acceptSwitchValueDidChange(), which reports the new state if a delegate is set. Layout derives
 * both frames from the content view's bounds and one shared margin.
 */
#include "contribution-ui/ContributionWithSwitchTableViewCell.h"

#include "platform/views/Control.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/View.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

const QString ContributionWithSwitchTableViewCell::nibName = QStringLiteral("ContributionWithSwitchTableViewCell");

ContributionWithSwitchTableViewCell::ContributionWithSwitchTableViewCell(const QString &reuseIdentifier,
                                                                         const QString &applicationTheme, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, applicationTheme, parent)
{
    setSelectionStyle(SelectionStyle::None);
    m_titleLabel = new platform::Label;
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setFont(NamedFonts::tableViewTitleFont());
    contentView()->addSubview(m_titleLabel);
    m_acceptSwitch = new platform::Switch;
    m_acceptSwitch->setOn(false);
    m_acceptSwitch->addAction(platform::Control::ValueChanged, [this](platform::Control *) { acceptSwitchValueDidChange(); });
    contentView()->addSubview(m_acceptSwitch);
    // Has to follow the creation of the label. A virtual call made inside the base constructor
    // could not reach this class's override.
    setupThemeColors();
}

void ContributionWithSwitchTableViewCell::acceptSwitchValueDidChange()
{
    if (m_delegate)
        m_delegate->acceptSwitchValueDidChange(m_acceptSwitch->isOn());
}

void ContributionWithSwitchTableViewCell::setupThemeColors()
{
    FVBaseTableViewCell::setupThemeColors();
    if (m_titleLabel)
        m_titleLabel->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor, applicationTheme()));
}

void ContributionWithSwitchTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // The switch keeps its own size; only its position is computed.
    const QSizeF switchSize = m_acceptSwitch->frame().size();
    m_acceptSwitch->setFrame(QRectF(QPointF(bounds.width() - m_offset - switchSize.width(), (bounds.height() - switchSize.height()) / 2),
                                    switchSize));
    // Three margins are taken off: left of the title, between title and switch, and right of the
    // switch. With bounds 320 wide and a switch 50 wide, the switch starts at 255 and the title
    // runs from 15 to 240.
    const double width = bounds.width() - switchSize.width() - 3 * m_offset;
    // In a cell too narrow for both, the width stops at zero instead of going negative.
    m_titleLabel->setFrame(QRectF(m_offset, 0, qMax(0.0, width), bounds.height()));
}
