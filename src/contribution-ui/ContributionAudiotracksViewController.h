#pragma once

#include "contribution-ui/ContributionAddAudiotrackViewController.h"
#include "contribution-ui/ContributionAudiotrackModel.h"
#include "contribution-ui/ContributionAudiotrackTableViewCell.h"
#include "contribution-ui/ContributionEditableListViewController.h"

#include <QObject>

// The audio tracks of a disc title, built anew each time: add, open, delete, reorder or clear
// them, then contribute the list. The table stays in editing mode.
class ContributionAudiotracksViewController
    : public ContributionEditableListViewController<ContributionAudiotrackModelPtr, ContributionAudiotrackTableViewCell,
                                                    ContributionAddAudiotrackViewController>,
      public ContributionAddAudiotrackViewControllerDelegate {
    Q_OBJECT
public:
    using ContributionEditableListViewController::ContributionEditableListViewController;

    void fillCollectionItem() override;
    void addAudiotrackViewController(ContributionAddAudiotrackViewController *screen, const ContributionAudiotrackModelPtr &track) override;
    void addAudiotrackViewControllerDidUpdate(ContributionAddAudiotrackViewController *screen) override;

protected:
    void prepareEditor(ContributionAddAudiotrackViewController *editor) override;
};
