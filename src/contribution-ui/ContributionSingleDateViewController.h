/*
 * Declares the single date editor, which is its own table data source and delegate. The caller may
 * set limits before the table loads; the rows are then built from them and the selected date.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <optional>

#include "ui/controls/FVCustomDatePicker.h"

// One date of a title: the value row above a day / month / year wheel; starts at today.
class ContributionSingleDateViewController : public BaseContributionViewController,
                                             public platform::TableViewDataSource,
                                             public platform::TableViewDelegate {
    Q_OBJECT
public:
    // The values double as row indexes and count as the number of rows, so a new row goes before
    // count.
    enum class RowType { value = 0, picker = 1, count = 2 };

    explicit ContributionSingleDateViewController(QObject *parent = nullptr);
    ~ContributionSingleDateViewController() override;

    // Null until the table has asked for the picker row.
    FVCustomDatePicker *datePicker() const { return m_datePicker; }
    const QDateTime &selectedDate() const { return m_selectedDate; }
    void setMinimumDate(const std::optional<QDateTime> &date) { m_minimumDate = date; }
    void setMaximumDate(const std::optional<QDateTime> &date) { m_maximumDate = date; }

    void datePickerValueChanged();
    void fillCollectionItem() override;

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(RowType::count); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Does not own the wheel: it turns null if the wheel is destroyed, and the next new picker
    // cell then makes another.
    QPointer<FVCustomDatePicker> m_datePicker;
    // Taken when the controller is constructed, time of day included. If the user never turns the
    // wheel, this moment is what gets saved.
    QDateTime m_selectedDate = QDateTime::currentDateTime();
    std::optional<QDateTime> m_minimumDate;
    std::optional<QDateTime> m_maximumDate;
};
