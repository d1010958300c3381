#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionAddDiscViewController.h"
#include "contribution-ui/ContributionDiscModel.h"
#include "contribution-ui/ContributionEditableList.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QObject>

namespace platform {
class BarButtonItem;
}

// The discs of a disc title, starting from the title's own list: add, open, delete, reorder or
// clear them, then contribute the list. The table stays in editing mode.
class ContributionDiscsViewController : public BaseContributionViewController,
                                        public platform::TableViewDataSource,
                                        public platform::TableViewDelegate,
                                        public ContributionAddDiscViewControllerDelegate {
    Q_OBJECT
public:
    explicit ContributionDiscsViewController(QObject *parent = nullptr);
    ~ContributionDiscsViewController() override;

    const QList<ContributionDiscModelPtr> &discModels() const { return m_discModels; }
    platform::BarButtonItem *addBarButtonItem() const { return m_toolbar.add; }
    platform::BarButtonItem *resetAllValuesBarButtonItem() const { return m_toolbar.resetAllValues; }
    const ContributionDiscModelPtr &currentDisc() const { return m_currentDisc; }

    void addDidTap();
    void resetToDefaultsDidTap();
    void fillCollectionItem() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void contributionAddDiscViewController(ContributionAddDiscViewController *screen, const ContributionDiscModelPtr &disc) override;

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_discModels.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    bool canEditRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    bool canMoveRowAtIndexPath(platform::TableView *, const platform::IndexPath &) override { return true; }
    void commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                            const platform::IndexPath &indexPath) override;
    void moveRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &from, const platform::IndexPath &to) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    void loadDiscs();
    void updateResetButton();

    QList<ContributionDiscModelPtr> m_discModels;
    ContributionEditableList::ToolbarItems m_toolbar;
    ContributionDiscModelPtr m_currentDisc;
};
