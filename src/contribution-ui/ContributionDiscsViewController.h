#pragma once

#include "contribution-ui/ContributionAddDiscViewController.h"
#include "contribution-ui/ContributionDiscModel.h"
#include "contribution-ui/ContributionDiscTableViewCell.h"
#include "contribution-ui/ContributionEditableListViewController.h"

#include <QList>
#include <QObject>
#include <QString>

// The discs of a disc title, starting from the title's own list: add, open, delete, reorder or
// clear them, then contribute the list. The table stays in editing mode.
class ContributionDiscsViewController
    : public ContributionEditableListViewController<ContributionDiscModelPtr, ContributionDiscTableViewCell>,
      public ContributionAddDiscViewControllerDelegate {
    Q_OBJECT
public:
    explicit ContributionDiscsViewController(QObject *parent = nullptr);
    ~ContributionDiscsViewController() override;

    const QList<ContributionDiscModelPtr> &discModels() const { return models(); }
    const ContributionDiscModelPtr &currentDisc() const { return currentModel(); }

    void fillCollectionItem() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void contributionAddDiscViewController(ContributionAddDiscViewController *screen, const ContributionDiscModelPtr &disc) override;

protected:
    QString editorSegueIdentifier() const override { return ContributionAddDiscViewController::segueIdentifier; }
    void loadModels() override;
};
