/*
 * Lets a screen ask the user for a date or a range and receive the answer through a delegate or a
 * callback. The caller picks the mode by constructor, shows the controller and waits for Done. The
 * answer comes as three optional dates, and which of them are filled tells the kind of choice.
 * Accessors expose the choice in progress, which changes with each tap or turn of the wheels.
 */
#pragma once

#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseTableViewController.h"
#include "ui/controls/FVCustomDatePicker.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// Declared early because the delegate interface names the chooser before its class is defined.
class FVDateChooserViewController;

using OptionalDate = std::optional<QDateTime>;

// Receives the result of Done. Any leaves all three dates empty; Not Specified fills only the
// last, with the caller's sentinel; a chosen date fills the first and, in a range, the second too.
class FVDateChooserViewControllerDelegate {
public:
    virtual ~FVDateChooserViewControllerDelegate() = default;
    virtual void dateChooser(FVDateChooserViewController *chooser, const OptionalDate &choosedDate1,
                             const OptionalDate &andDate2, const OptionalDate &notSpecifiedDate) = 0;
};

// One date or a date range, "Any", or "Not Specified" when the caller gives a sentinel for it.
// The wheels sit inline under the date row being edited. Done reports to the delegate, else to
// the completion; the caller closes the chooser.
class FVDateChooserViewController : public FVBaseTableViewController,
                                    public platform::TableViewDataSource,
                                    public platform::TableViewDelegate {
    Q_OBJECT
public:
    using Completion = std::function<void(const OptionalDate &date1, const OptionalDate &date2,
                                          const OptionalDate &notSpecifiedDate)>;
    static const QString anyRow;
    static const QString notSpecifiedRow;
    static const QString startDateRow;
    static const QString endDateRow;
    static const QString datePickerRow;

    // A range chooser.
    FVDateChooserViewController(const OptionalDate &date1, const OptionalDate &date2, const OptionalDate &notSpecifiedDate,
                                FVDateChooserViewControllerDelegate *delegate, QObject *parent = nullptr);
    // One date.
    FVDateChooserViewController(const OptionalDate &date, const OptionalDate &notSpecifiedDate,
                                FVDateChooserViewControllerDelegate *delegate, QObject *parent = nullptr);
    // The completion is used only while no delegate is set, so a later setDelegate() with a
    // non-null pointer silences it.
    FVDateChooserViewController(const OptionalDate &date, const OptionalDate &notSpecifiedDate, Completion completion,
                                QObject *parent = nullptr);

    bool isSingleMode() const { return m_singleMode; }
    bool isAnySelected() const { return m_anySelected; }
    bool notSpecifiedSelected() const { return m_notSpecifiedSelected; }
    // Holds two entries in both modes: index 0 is the start or single date, index 1 the end. In
    // single mode the second is a filler and isn't reported.
    const QList<QDateTime> &dates() const { return m_dates; }
    const QList<QStringList> &sections() const { return m_sections; }
    platform::IndexPath selectedIndexPath() const { return m_selectedIndexPath; }
    // The row identifier of the chosen row.
    QString selectedRow() const;
    std::optional<platform::IndexPath> indexPathOfRow(const QString &identifier) const;
    // Null until the table has asked for the picker row's cell for the first time.
    FVCustomDatePicker *datePicker() const { return m_datePicker; }
    platform::BarButtonItem *doneButton() const { return m_doneButton; }
    // A number for the caller's own use; the chooser doesn't act on it.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    // The pointer is not owned, so the delegate must outlive the chooser or be reset to null
    // first.
    void setDelegate(FVDateChooserViewControllerDelegate *delegate) { m_delegate = delegate; }

    void donePressed();
    void datePickerValueChanged();
    // The long-style text of a date row ("March 4, 2021").
    static QString longDateText(const QDateTime &date);

    int numberOfSections(platform::TableView *) override { return static_cast<int>(m_sections.size()); }
    int numberOfRowsInSection(platform::TableView *, int section) override;
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView,
                                                   const platform::IndexPath &indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QString identifierAt(const platform::IndexPath &indexPath) const;
    QVariantList sectionList() const;
    void moveDatePickerBelow(platform::IndexPath &tapped);
    void refreshChoiceMarks();

    QList<QDateTime> m_dates;
    // Row identifiers by section, filled in viewDidLoad() and empty before it. A change to the
    // order must be reported to the table as well, as moveDatePickerBelow() does.
    QList<QStringList> m_sections;
    // Position of the chosen row, in the order the rows have after the picker has moved.
    platform::IndexPath m_selectedIndexPath;
    bool m_singleMode = false;
    // This flag and the next are never both true; when both are false, a date is chosen.
    bool m_anySelected = false;
    bool m_notSpecifiedSelected = false;
    OptionalDate m_notSpecifiedDate;
    // Becomes null by itself when the picker is destroyed, so it is tested before use.
    QPointer<FVCustomDatePicker> m_datePicker;
    FVDateChooserViewControllerDelegate *m_delegate = nullptr;
    Completion m_completion;
    int m_tag = 0;
    platform::BarButtonItem *m_doneButton = nullptr;
};
