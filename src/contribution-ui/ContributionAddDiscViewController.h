#pragma once

#include "contribution-ui/ContributionAddDiscCell.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution-ui/ContributionDiscModel.h"
#include "platform/foundation/WeakDelegate.h"
#include "platform/views/StoryboardSegue.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"
#include "ui/containers/FVBaseViewController.h"
#include "ui/containers/SeguePerforming.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

namespace platform {
class BarButtonItem;
}

class ContributionAddDiscViewController;

class ContributionAddDiscViewControllerDelegate {
public:
    virtual ~ContributionAddDiscViewControllerDelegate() = default;
    // Done: the delegate pops the screen.
    virtual void contributionAddDiscViewController(ContributionAddDiscViewController *screen,
                                                   const ContributionDiscModelPtr &disc) = 0;
};

// The form of one disc: its name typed in the first row, three yes/no rows through the chooser.
// It changes the disc it is given in place; Done hands it to the delegate.
class ContributionAddDiscViewController : public FVBaseViewController,
                                          public platform::SegueSource,
                                          public SeguePerforming,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate,
                                          public DetailsTextFieldContributionAddDiscCellDelegate,
                                          public ContributionChooserViewControllerDelegate {
    Q_OBJECT
public:
    using RowType = ContributionAddDiscRowType;
    static const QString segueIdentifier;

    explicit ContributionAddDiscViewController(QObject *parent = nullptr);
    ~ContributionAddDiscViewController() override;

    static std::optional<RowType> rowType(int rawValue);
    const QList<RowType> &rowTypes() const { return m_rowTypes; }
    int numberOfDiscs() const { return m_numberOfDiscs; }
    void setNumberOfDiscs(int count) { m_numberOfDiscs = count; }
    std::optional<RowType> selectedRowType() const { return m_selectedRowType; }
    platform::BarButtonItem *doneBarButtonItem() const { return m_doneBarButtonItem; }
    const ContributionDiscModelPtr &contributionDiscModel() const { return m_contributionDiscModel; }
    void setContributionDiscModel(const ContributionDiscModelPtr &disc) { m_contributionDiscModel = disc; }
    // Held weakly: a delegate that is a QObject and has gone away hears nothing.
    ContributionAddDiscViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ContributionAddDiscViewControllerDelegate *delegate) { m_delegate.set(delegate); }

    void doneButtonDidPress();
    void detailTextFieldDidChange(platform::TextField *textField) override;
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_rowTypes.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    RowType requireRowType(const platform::IndexPath &indexPath) const;
    bool flagValue(RowType rowType) const;

    QList<RowType> m_rowTypes;
    int m_numberOfDiscs = 0;
    std::optional<RowType> m_selectedRowType;
    QPointer<platform::BarButtonItem> m_doneBarButtonItem;
    ContributionDiscModelPtr m_contributionDiscModel;
    WeakDelegate<ContributionAddDiscViewControllerDelegate> m_delegate;
};
