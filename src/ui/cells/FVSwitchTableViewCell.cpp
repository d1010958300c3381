/*
 * Shows a label on the left and a switch on the right, vertically centred, and places both again
 * on each layout pass from the content view's size.
 */
#include "ui/cells/FVSwitchTableViewCell.h"

#include "platform/views/Label.h"
#include "platform/views/Switch.h"

FVSwitchTableViewCell::FVSwitchTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : platform::TableViewCell(CellStyle::Default, reuseIdentifier, parent)
{
    m_mainLabel = new platform::Label();
    m_mainSwitch = new platform::Switch();
    contentView()->addSubview(m_mainLabel);
    contentView()->addSubview(m_mainSwitch);
    setSelectionStyle(SelectionStyle::None);
}

void FVSwitchTableViewCell::layoutSubviews()
{
    platform::TableViewCell::layoutSubviews();
    const QRectF area = contentView()->bounds();
    const QSizeF switchSize = m_mainSwitch->sizeThatFits(area.size());
    // In a 320 point row a switch 50 wide starts at 255; the label then runs from 15 to 247, which
    // leaves an 8 point gap.
    m_mainSwitch->setFrame(QRectF(area.width() - 15 - switchSize.width(), (area.height() - switchSize.height()) / 2,
                                  switchSize.width(), switchSize.height()));
    m_mainLabel->setFrame(QRectF(15, 0, qMax(0.0, m_mainSwitch->frame().left() - 23), area.height()));
}
