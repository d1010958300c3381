/*
 * Declares an editor that is the delegate of both its embedded chooser and its text field, so
 * picks and the Return key come back to the same object. The picks are the shared state: the
 * chooser's callback writes them, and the button update and the save read them.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionChooserViewController.h"
#include "contribution/model/ContributionSelectRowModelProtocol.h"
#include "platform/views/TextField.h"

#include <QObject>
#include <QPointer>
#include <optional>

namespace platform {
class Button;
class View;
} // namespace platform

// One or several values of the row's list, picked in the embedded chooser; some kinds also take
// a typed value, added to the list from the input bar above it.
class ContributionSelectionViewController : public BaseContributionViewController,
                                            public ContributionChooserViewControllerDelegate,
                                            public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit ContributionSelectionViewController(QObject *parent = nullptr);
    ~ContributionSelectionViewController() override;

    platform::View *topInputView() const { return m_topInputView; }
    double topInputViewConstraint() const { return m_topInputViewConstraint; }
    platform::TextField *inputTextField() const { return m_inputTextField; }
    platform::Button *addButton() const { return m_addButton; }
    // Null until the segue that brings the chooser has been prepared.
    ContributionChooserViewController *contributionChooserViewController() const { return m_chooser; }
    const std::optional<ContributionSelectRowModels> &choosedItems() const { return m_choosedItems; }

    void addButtonDidPress();
    bool textFieldShouldReturn(platform::TextField *textField) override;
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
    // The view pointers are null before loadView and turn null by themselves when a view is
    // destroyed, so code that can run early has to test them.
    QPointer<platform::View> m_topInputView;
    QPointer<platform::TextField> m_inputTextField;
    QPointer<platform::Button> m_addButton;
    QPointer<platform::View> m_lineView;
    QPointer<platform::View> m_chooserContainer;
    QPointer<ContributionChooserViewController> m_chooser;
    // Vertical offset of the input bar: 0 when shown, minus the bar's height when hidden. Layout
    // derives the list's top from it.
    double m_topInputViewConstraint = 0;
    // Unset until the chooser first reports; a report without picks makes it an empty list, which
    // is a different state when saving.
    std::optional<ContributionSelectRowModels> m_choosedItems;
};
