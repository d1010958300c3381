#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionAddAudiotrackViewController.h"
#include "contribution-ui/ContributionAudiotrackModel.h"
#include "contribution-ui/ContributionEditableList.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TableViewDelegate.h"

#include <QList>
#include <QObject>

namespace platform {
class BarButtonItem;
}

// The audio tracks of a disc title, built anew each time: add, open, delete, reorder or clear
// them, then contribute the list. The table stays in editing mode.
class ContributionAudiotracksViewController : public BaseContributionViewController,
                                              public platform::TableViewDataSource,
                                              public platform::TableViewDelegate,
                                              public ContributionAddAudiotrackViewControllerDelegate {
    Q_OBJECT
public:
    explicit ContributionAudiotracksViewController(QObject *parent = nullptr);
    ~ContributionAudiotracksViewController() override;

    const QList<ContributionAudiotrackModelPtr> &audiotrackModels() const { return m_audiotrackModels; }
    platform::BarButtonItem *addBarButtonItem() const { return m_toolbar.add; }
    platform::BarButtonItem *resetAllValuesBarButtonItem() const { return m_toolbar.resetAllValues; }
    const ContributionAudiotrackModelPtr &currentAudiotrack() const { return m_currentAudiotrack; }

    void addDidTap();
    void resetToDefaultsDidTap();
    void fillCollectionItem() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void addAudiotrackViewController(ContributionAddAudiotrackViewController *screen, const ContributionAudiotrackModelPtr &track) override;
    void addAudiotrackViewControllerDidUpdate(ContributionAddAudiotrackViewController *screen) override;

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_audiotrackModels.size()); }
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
    void updateResetButton();

    QList<ContributionAudiotrackModelPtr> m_audiotrackModels;
    ContributionEditableList::ToolbarItems m_toolbar;
    ContributionAudiotrackModelPtr m_currentAudiotrack;
};
