/*
 * Declares the audio track form and the delegate that receives its result. The owner creates the
 * screen, sets a delegate and, to edit, supplies a track and then fills the rows from it before
 * the view loads. The table and the chooser hooks then work on one shared list of row models,
 * whose length can change while the screen is in use. Done reports through one of the two delegate
 * calls, depending on whether a track was supplied.
 */
#pragma once

#include "contribution-ui/ContributionAddAudiotrackFieldModel.h"
#include "contribution-ui/ContributionAudiotrackModel.h"
#include "contribution-ui/ContributionChooserFormViewController.h"
#include "platform/foundation/WeakDelegate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

class ContributionAddAudiotrackViewController;

// Just one of the two calls is made for a completed Done: the first brings a newly made track, the
// second means that the track given earlier now holds the new values.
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
class ContributionAddAudiotrackViewController : public ContributionChooserFormViewController {
    Q_OBJECT
public:
    using FieldType = ContributionAddAudiotrackFieldType;
    static const QString segueIdentifier;

    explicit ContributionAddAudiotrackViewController(QObject *parent = nullptr);
    ~ContributionAddAudiotrackViewController() override;

    // Can be null, so each use tests it first.
    ContributionAddAudiotrackViewControllerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(ContributionAddAudiotrackViewControllerDelegate *delegate) { m_delegate.set(delegate); }
    const ContributionAddAudiotrackFieldModelPtr &currentFieldModel() const { return m_currentFieldModel; }
    const ContributionAudiotrackModelPtr &updatedAudiotrack() const { return m_updatedAudiotrack; }
    // Selects editing instead of creating. It only stores the pointer; the rows stay as they are
    // until fillFieldModelsFromUpdatedAudiotrack is called.
    void setUpdatedAudiotrack(const ContributionAudiotrackModelPtr &track) { m_updatedAudiotrack = track; }
    const QList<ContributionAddAudiotrackFieldModelPtr> &audiotrackFieldsModels() const { return m_audiotrackFieldsModels; }

    // Before the view loads: the rows take the edited track's values.
    void fillFieldModelsFromUpdatedAudiotrack();
    void doneButtonDidPress() override;

    // Follows the live list: three rows, or two when the chosen type has no layouts.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_audiotrackFieldsModels.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;

protected:
    void loadView() override;
    void viewWillAppear(bool animated) override;
    std::optional<Choice> choiceForPickedRow() const override;
    void pickedRowDidChoose(const QVariant &value) override;

private:
    ContributionAddAudiotrackFieldModelPtr field(FieldType type) const;
    ContributionSelectRowModels chooserItems(FieldType type) const;
    // Called only after a new type is in its row; it adjusts the list but leaves the Done button
    // to its caller.
    void audiotrackTypeDidChange(const std::optional<QString> &type);
    void updateDoneButton();

    WeakDelegate<ContributionAddAudiotrackViewControllerDelegate> m_delegate;
    // Shares ownership with the list, so the model stays valid even if its row is removed. Null
    // until a row is first tapped.
    ContributionAddAudiotrackFieldModelPtr m_currentFieldModel;
    // Null while a new track is being made.
    ContributionAudiotrackModelPtr m_updatedAudiotrack;
    QList<ContributionAddAudiotrackFieldModelPtr> m_audiotrackFieldsModels;
};
