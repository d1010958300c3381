#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Label;
class Switch;
class View;
} // namespace platform

// One value of the row's list plus one switch in a bar laid over the bottom of the list.
class ContributionSelectionWithCheckboxViewController : public BaseContributionViewController,
                                                        public ContributionChooserViewControllerDelegate {
    Q_OBJECT
public:
    explicit ContributionSelectionWithCheckboxViewController(QObject *parent = nullptr);
    ~ContributionSelectionWithCheckboxViewController() override;

    platform::Switch *coverSlipSwitch() const { return m_coverSlipSwitch; }
    platform::View *coverSlipView() const { return m_coverSlipView; }
    platform::Label *coverSlipLabel() const { return m_coverSlipLabel; }
    double lineViewHeightConstraint() const { return m_lineViewHeight; }
    const ContributionSelectRowModelPtr &choosedItem() const { return m_choosedItem; }
    // The embedded list; the editor itself keeps no hold on it beyond containment.
    ContributionChooserViewController *chooser() const;

    // The switch is read when the values are written.
    void slipCoverValueDidChange() {}
    void contributionChooserViewController(ContributionChooserViewController *chooser,
                                           const ContributionSelectRowModels &choosedItems) override;
    void updateContributeButtonState() override;
    void fillCollectionItem() override;
    void applicationThemeDidChange() override;
    void prepareForSegue(platform::StoryboardSegue *segue, QObject *sender) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    QPointer<platform::Switch> m_coverSlipSwitch;
    QPointer<platform::View> m_coverSlipView;
    QPointer<platform::Label> m_coverSlipLabel;
    QPointer<platform::View> m_lineView;
    QPointer<platform::View> m_chooserContainer;
    double m_lineViewHeight = 1;
    ContributionSelectRowModelPtr m_choosedItem;
};
