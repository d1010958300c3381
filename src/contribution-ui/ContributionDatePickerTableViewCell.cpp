/*
 * Puts one date picker in the cell's content view, stretches it over that view on each layout pass
 * and forwards its value changes as dates.
 */
#include "contribution-ui/ContributionDatePickerTableViewCell.h"

#include "platform/views/Control.h"
#include "platform/views/View.h"
#include "ui/controls/FVCustomDatePicker.h"

const QString ContributionDatePickerTableViewCell::cellReuseIdentifier = QStringLiteral("ContributionDatePickerTableViewCellID");

ContributionDatePickerTableViewCell::ContributionDatePickerTableViewCell(const QString &identifier, const QString &applicationTheme,
                                                                         QWidget *parent)
    : FVBaseTableViewCell(CellStyle::Default, identifier, applicationTheme, parent)
{
    // The picker takes the touches, so the row itself shows no selection.
    setSelectionStyle(SelectionStyle::None);
    m_datePicker = new FVCustomDatePicker;
    m_datePicker->addAction(platform::Control::ValueChanged, [this](platform::Control *) { datePickerValueDidChange(); });
    contentView()->addSubview(m_datePicker);
}

void ContributionDatePickerTableViewCell::datePickerValueDidChange()
{
    // The delegate is optional; without one a change stays in the picker, where date() still gives
    // it.
    if (m_delegate)
        m_delegate->dateDidChange(m_datePicker->date());
}

void ContributionDatePickerTableViewCell::layoutSubviews()
{
    FVBaseTableViewCell::layoutSubviews();
    m_datePicker->setFrame(contentView()->bounds());
}
