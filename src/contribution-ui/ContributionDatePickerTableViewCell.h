/*
 * Declares a table row built around a date picker, and the interface that hears its changes. The
 * owner sets the delegate after creating the cell and can reach the picker itself through
 * datePicker().
 */
#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include "ui/controls/FVCustomDatePicker.h"

class ContributionDatePickerTableViewCellDelegate {
public:
    virtual ~ContributionDatePickerTableViewCellDelegate() = default;
    virtual void dateDidChange(const QDateTime &date) = 0;
};

// The shared wheel date picker as a table row; each change goes to the delegate.
class ContributionDatePickerTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static const QString cellReuseIdentifier;

    // The default identifier lets a table find the cell again under the same name.
    explicit ContributionDatePickerTableViewCell(const QString &reuseIdentifier = ContributionDatePickerTableViewCell::cellReuseIdentifier,
                                                 const QString &applicationTheme = {}, QWidget *parent = nullptr);

    FVCustomDatePicker *datePicker() const { return m_datePicker; }
    ContributionDatePickerTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContributionDatePickerTableViewCellDelegate *delegate) { m_delegate = delegate; }

    void datePickerValueDidChange();
    void layoutSubviews() override;

private:
    QPointer<FVCustomDatePicker> m_datePicker;
    // Not owned, and not cleared when its object goes, so the delegate has to outlive the cell or
    // be reset first.
    ContributionDatePickerTableViewCellDelegate *m_delegate = nullptr;
};
