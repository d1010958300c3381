#pragma once

#include "contribution-ui/ContributionAddAudiotrackFieldModel.h"
#include "contribution-ui/ContributionAudiotrackModel.h"
#include "contribution-ui/ContributionChooserViewController.h"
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

namespace platform {
class BarButtonItem;
}

class ContributionAddAudiotrackViewController;

class ContributionAddAudiotrackViewControllerDelegate {
public:
    virtual ~ContributionAddAudiotrackViewControllerDelegate() = default;
    // The owner pops the screen in both.
    virtual void addAudiotrackViewController(ContributionAddAudiotrackViewController *screen,
                                             const ContributionAudiotrackModelPtr &track) = 0;
    // The edited track was changed in place.
    virtual void addAudiotrackViewControllerDidUpdate(ContributionAddAudiotrackViewController *screen) = 0;
};

// Makes one audio track, or changes one: language, type and, for a type with channel layouts,
// channels, each picked in the chooser. A type without layouts has no Channels row.
class ContributionAddAudiotrackViewController : public FVBaseViewController,
                                               public platform::SegueSource,
                                               public SeguePerforming,
                                               public platform::TableViewDataSource,
                                               public platform::TableViewDelegate,
                                               public ContributionChooserViewControllerDelegate {
    Q_OBJECT
public:
    using FieldType = ContributionAddAudiotrackFieldType;
    static const QString segueIdentifier;

    explicit ContributionAddAudiotrackViewController(QObject *parent = nullptr);
    ~ContributionAddAudiotrackViewController() override;

    ContributionAddAudiotrackViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ContributionAddAudiotrackViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    const ContributionAddAudiotrackFieldModelPtr &currentFieldModel() const { return m_currentFieldModel; }
    platform::BarButtonItem *doneBarButtonItem() const { return m_doneBarButtonItem; }
    const ContributionAudiotrackModelPtr &updatedAudiotrack() const { return m_updatedAudiotrack; }
    void setUpdatedAudiotrack(const ContributionAudiotrackModelPtr &track) { m_updatedAudiotrack = track; }
    const QList<ContributionAddAudiotrackFieldModelPtr> &audiotrackFieldsModels() const { return m_audiotrackFieldsModels; }

    // Before the view loads: the rows take the edited track's values.
    void fillFieldModelsFromUpdatedAudiotrack();
    void doneButtonDidPress();
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;
    void performSegueWithIdentifier(const QString &identifier, QObject *sender) override;

    int numberOfSections(platform::TableView *) override { return 1; }
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_audiotrackFieldsModels.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    ContributionAddAudiotrackFieldModelPtr field(FieldType type) const;
    ContributionSelectRowModels chooserItems(FieldType type) const;
    void audiotrackTypeDidChange(const std::optional<QString> &type);
    void updateDoneButton();

    WeakDelegate<ContributionAddAudiotrackViewControllerDelegate> m_delegate;
    ContributionAddAudiotrackFieldModelPtr m_currentFieldModel;
    QPointer<platform::BarButtonItem> m_doneBarButtonItem;
    ContributionAudiotrackModelPtr m_updatedAudiotrack;
    QList<ContributionAddAudiotrackFieldModelPtr> m_audiotrackFieldsModels;
};
