#pragma once

#include "contribution-ui/ContributionAddAudiotrackViewController.h"
#include "contribution-ui/ContributionAudiotrackModel.h"
#include "contribution-ui/ContributionAudiotrackTableViewCell.h"
#include "contribution-ui/ContributionEditableListViewController.h"

#include <QList>
#include <QObject>
#include <QString>

// The audio tracks of a disc title, built anew each time: add, open, delete, reorder or clear
// them, then contribute the list. The table stays in editing mode.
class ContributionAudiotracksViewController
    : public ContributionEditableListViewController<ContributionAudiotrackModelPtr, ContributionAudiotrackTableViewCell>,
      public ContributionAddAudiotrackViewControllerDelegate {
    Q_OBJECT
public:
    explicit ContributionAudiotracksViewController(QObject *parent = nullptr);
    ~ContributionAudiotracksViewController() override;

    const QList<ContributionAudiotrackModelPtr> &audiotrackModels() const { return models(); }
    const ContributionAudiotrackModelPtr &currentAudiotrack() const { return currentModel(); }

    void fillCollectionItem() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void addAudiotrackViewController(ContributionAddAudiotrackViewController *screen, const ContributionAudiotrackModelPtr &track) override;
    void addAudiotrackViewControllerDidUpdate(ContributionAddAudiotrackViewController *screen) override;

protected:
    QString editorSegueIdentifier() const override { return ContributionAddAudiotrackViewController::segueIdentifier; }
};
