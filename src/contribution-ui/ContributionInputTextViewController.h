/*
 * Declares two contribution screens that edit data of a title as text, and the two helpers that go
 * with them. The first screen keeps one field for each key of its row, the second a single field
 * with a switch beside it. Each is the delegate of its own text fields and supplies its table's
 * rows from the fields it holds, so a table asked before the fields exist gets no rows. Each also
 * owns its own keyboard inset helper and forwards the keyboard state from it. A change of text or
 * switch leads to updateContributeButtonState, and fillCollectionItem is the step that hands the
 * input over.
 */
#pragma once

#include "contribution-ui/BaseContributionViewController.h"
#include "contribution-ui/ContributionHelpHeaderTable.h"
#include "contribution/model/InputTextDataType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "platform/views/TextField.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {
class TableView;
class View;
} // namespace platform

// The keyboard inset both text editors keep on their table: added once per shown keyboard.
class ContributionKeyboardInset {
public:
    bool keyboardOnScreen() const { return m_keyboardOnScreen; }
    // The view and table come in with each call, so the helper keeps no pointer that could outlive
    // them. Only the flag carries over from a show to the following hide.
    void keyboardWillShow(const platform::Notification &notification, platform::View *view, platform::TableView *table);
    void keyboardWillHide(const platform::Notification &notification, platform::View *view, platform::TableView *table);

private:
    // An empty result differs from an overlap of 0, so it has to be tested before the number is
    // used.
    static std::optional<double> overlap(const platform::Notification &notification, platform::View *view);
    // Starts as false because no keyboard has been reported yet.
    bool m_keyboardOnScreen = false;
};

// A whole number as the service takes it: optional sign, digits only, within 64 bits.
std::optional<qint64> contributionNumber(const QString &text);

// One text field per key of the row; a number field takes a whole number.
class ContributionInputTextViewController : public BaseContributionViewController,
                                            public ContributionHelpHeaderTable<ContributionInputTextViewController>,
                                            public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit ContributionInputTextViewController(QObject *parent = nullptr);
    ~ContributionInputTextViewController() override;

    // The entries are guarded pointers: one turns null when its field is destroyed, so check each
    // before use.
    const QList<QPointer<platform::TextField>> &valueTextFields() const { return m_valueTextFields; }
    const QStringList &valueStrings() const { return m_valueStrings; }
    bool keyboardOnScreen() const { return m_keyboard.keyboardOnScreen(); }

    void textFieldTextDidChange(platform::TextField *field);
    bool textFieldShouldReturn(platform::TextField *textField) override;
    void updateContributeButtonState() override;
    void fillCollectionItem() override;

    int numberOfSections(platform::TableView *) override { return 1; }
    // The row count is the length of the field list: three fields give rows 0 to 2, and an empty
    // list gives an empty section.
    int numberOfRowsInSection(platform::TableView *, int) override { return int(m_valueTextFields.size()); }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QList<QPointer<platform::TextField>> m_valueTextFields;
    QStringList m_valueStrings;
    QList<InputTextDataType> m_types;
    ContributionKeyboardInset m_keyboard;
    QList<platform::NotificationToken> m_keyboardObservers;
};

// One text field and a switch below it; the switch on means "none", which empties the field.
class ContributionInputTextViewWithCheckboxViewController : public BaseContributionViewController,
                                                            public ContributionHelpHeaderTable<ContributionInputTextViewWithCheckboxViewController>,
                                                            public platform::TextFieldDelegate {
    Q_OBJECT
public:
    explicit ContributionInputTextViewWithCheckboxViewController(QObject *parent = nullptr);
    ~ContributionInputTextViewWithCheckboxViewController() override;

    platform::TextField *valueTextField() const { return m_valueTextField; }
    platform::Switch *extraFeaturesSwitch() const { return m_extraFeaturesSwitch; }
    platform::View *extraFeaturesView() const { return m_extraFeaturesView; }
    platform::Label *extraFeaturesLabel() const { return m_extraFeaturesLabel; }
    // Returns the stored number, which starts at 1, and not a constraint object.
    double lineViewHeightConstraint() const { return m_lineViewHeight; }
    bool keyboardOnScreen() const { return m_keyboard.keyboardOnScreen(); }

    // Both change handlers only recompute the button. This class stores no copy of the text or of
    // the switch state, so the controls themselves hold the current input.
    void textFieldTextDidChange() { updateContributeButtonState(); }
    void extraFeatureValueDidChange() { updateContributeButtonState(); }
    bool textFieldShouldReturn(platform::TextField *textField) override;
    void updateContributeButtonState() override;
    void fillCollectionItem() override;
    void applicationThemeDidChange() override;

    int numberOfSections(platform::TableView *) override { return 1; }
    // No row until the field is made when the view loads.
    int numberOfRowsInSection(platform::TableView *, int) override { return m_valueTextField ? 1 : 0; }
    platform::TableViewCell *cellForRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath) override;
    QString titleForHeaderInSection(platform::TableView *tableView, int section) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // These pointers are guarded because the views can be destroyed before the screen. The getters
    // above then return null instead of a dangling address.
    QPointer<platform::TextField> m_valueTextField;
    QPointer<platform::Switch> m_extraFeaturesSwitch;
    QPointer<platform::View> m_extraFeaturesView;
    QPointer<platform::Label> m_extraFeaturesLabel;
    QPointer<platform::View> m_lineView;
    double m_lineViewHeight = 1;
    ContributionKeyboardInset m_keyboard;
    QList<platform::NotificationToken> m_keyboardObservers;
};
