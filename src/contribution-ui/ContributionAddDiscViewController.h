/*
 * Declares the form for one disc and the delegate that receives it. The owner sets the delegate,
 * the number of discs already listed and, to edit an existing disc, its model before the table
 * asks for cells. The form is also the delegate of its own cells, which is how typed names reach
 * the model. The model is shared by pointer, so other holders see changes as they are made and not
 * only at Done.
 */
#pragma once

#include "contribution-ui/ContributionAddDiscCell.h"
#include "contribution-ui/ContributionChooserFormViewController.h"
#include "contribution-ui/ContributionDiscModel.h"
#include "platform/foundation/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// Needed in advance because the delegate's method takes a pointer to the screen.
class ContributionAddDiscViewController;

// The disc passed on is the very object the form has been editing, not a copy.
class ContributionAddDiscViewControllerDelegate {
public:
    virtual ~ContributionAddDiscViewControllerDelegate() = default;
    // Done: the delegate pops the screen.
    virtual void contributionAddDiscViewController(ContributionAddDiscViewController *screen,
                                                   const ContributionDiscModelPtr &disc) = 0;
};

// The form of one disc: its name typed in the first row, three yes/no rows through the chooser.
// It changes the disc it is given in place; Done hands it to the delegate.
class ContributionAddDiscViewController : public ContributionChooserFormViewController,
                                          public DetailsTextFieldContributionAddDiscCellDelegate {
    Q_OBJECT
public:
    using RowType = ContributionAddDiscRowType;
    static const QString segueIdentifier;

    explicit ContributionAddDiscViewController(QObject *parent = nullptr);
    ~ContributionAddDiscViewController() override;

    // Null for a number outside the enum's range.
    static std::optional<RowType> rowType(int rawValue);
    const QList<RowType> &rowTypes() const { return m_rowTypes; }
    int numberOfDiscs() const { return m_numberOfDiscs; }
    // Count only the discs already in the list; the form adds 1 itself for the default name.
    void setNumberOfDiscs(int count) { m_numberOfDiscs = count; }
    std::optional<RowType> selectedRowType() const { return m_selectedRowType; }
    const ContributionDiscModelPtr &contributionDiscModel() const { return m_contributionDiscModel; }
    // Must not be null: cells, flags and Done dereference it without a check. To edit a copy, the
    // caller has to make one first.
    void setContributionDiscModel(const ContributionDiscModelPtr &disc) { m_contributionDiscModel = disc; }
    // Held weakly: a delegate that is a QObject and has gone away hears nothing.
    ContributionAddDiscViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ContributionAddDiscViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    void doneButtonDidPress() override;
    void detailTextFieldDidChange(platform::TextField *textField) override;

    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_rowTypes.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::optional<Choice> choiceForPickedRow() const override;
    void pickedRowDidChoose(const QVariant &value) override;

private:
    // For index paths that come from the table; one outside the rows ends the program.
    RowType requireRowType(const platform::IndexPath &indexPath) const;
    bool flagValue(RowType rowType) const;

    // Supplies the row count. It needs as many entries as rowType accepts, which is four.
    QList<RowType> m_rowTypes;
    int m_numberOfDiscs = 0;
    // Empty until a flag row is tapped, and never the name, which is edited in its cell.
    std::optional<RowType> m_selectedRowType;
    ContributionDiscModelPtr m_contributionDiscModel;
    WeakDelegate<ContributionAddDiscViewControllerDelegate> m_delegate;
};
