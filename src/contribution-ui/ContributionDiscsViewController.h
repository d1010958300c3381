#pragma once

#include "contribution-ui/ContributionAddDiscViewController.h"
#include "contribution-ui/ContributionDiscModel.h"
#include "contribution-ui/ContributionDiscTableViewCell.h"
#include "contribution-ui/ContributionEditableListViewController.h"

#include <QObject>

// The discs of a disc title, starting from the title's own list: add, open, delete, reorder or
// clear them, then contribute the list. The table stays in editing mode.
class ContributionDiscsViewController
    : public ContributionEditableListViewController<ContributionDiscModelPtr, ContributionDiscTableViewCell,
                                                    ContributionAddDiscViewController>,
      public ContributionAddDiscViewControllerDelegate {
    Q_OBJECT
public:
    using ContributionEditableListViewController::ContributionEditableListViewController;

    void fillCollectionItem() override;
    void contributionAddDiscViewController(ContributionAddDiscViewController *screen, const ContributionDiscModelPtr &disc) override;

protected:
    void prepareEditor(ContributionAddDiscViewController *editor) override;
    void loadModels() override;
};
