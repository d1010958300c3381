/*
 * Centres one label in the row and refits it on each layout pass.
 */
#include "ui/cells/CenteredLabelTableViewCell.h"

#include "platform/views/Label.h"

CenteredLabelTableViewCell::CenteredLabelTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, reuseIdentifier, {}, parent)
{
    m_titleLabel = new platform::Label();
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    contentView()->addSubview(m_titleLabel);
}

void CenteredLabelTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    // Leaves 15 free on both sides: a content view 320 wide gives a label of 290.
    m_titleLabel->setFrame(contentView()->bounds().adjusted(15, 0, -15, 0));
}
