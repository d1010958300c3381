/*
 * A reusable view that stretches one label over its full height, inset 15 points on the left and
 * right.
 */
#include "ui/cells/FVCustomButtonsReusableView.h"

FVCustomButtonsReusableView::FVCustomButtonsReusableView(QWidget *parent) : platform::ReusableView(parent)
{
    auto *title = new platform::Label;
    addSubview(title);
    m_titleLabel = title;
}

void FVCustomButtonsReusableView::layoutSubviews()
{
    m_titleLabel->setFrame(bounds().adjusted(15, 0, -15, 0));
}
