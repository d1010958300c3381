/*
 * Declares an editable row with a button, the interface through which it reports to its owner, and
 * the options for filling it. The owner sets itself as delegate and calls configure() with the
 * row's texts; it then hears of the button's tap, the start of editing and the edits, and is asked
 * whether editing may end. The cell is the delegate of its own text field, so these editing events
 * pass through it first.
 */
#pragma once

#include "ui/cells/DetailsTableViewCell.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/TextField.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>
#include <optional>

class ContributionConfirmationTextFieldWithButtonCell;

class ContributionConfirmationTextFieldWithButtonCellDelegate {
public:
    virtual ~ContributionConfirmationTextFieldWithButtonCellDelegate() = default;
    virtual void confirmationTextFieldCellIMDBButtonDidTap(ContributionConfirmationTextFieldWithButtonCell *cell) = 0;
    // The second argument is the field being edited; its text() is the new text.
    virtual void confirmationTextFieldCell(ContributionConfirmationTextFieldWithButtonCell *cell, platform::TextField *textFieldEditingDidChange) = 0;
    virtual void confirmationTextFieldCellTextFieldDidBeginEditing(ContributionConfirmationTextFieldWithButtonCell *cell) = 0;
    // May editing end? Refusing keeps the field editing.
    virtual bool confirmationTextFieldCellShouldEndEditing(ContributionConfirmationTextFieldWithButtonCell *cell,
                                                           platform::TextField *textField) = 0;
};

// The default matches a configure() call without options: the field can be edited.
struct ContributionConfirmationTextFieldWithButtonCellOptions {
    bool isTextFieldEnabled = true;
};

// The IMDb row: a small label, the editable id and a button that opens the IMDb search. The owner
// keeps the value and decides whether editing may end.
class ContributionConfirmationTextFieldWithButtonCell : public FVBaseTableViewCell, public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString nibName = QStringLiteral("ContributionConfirmationTextFieldWithButtonCell");

    explicit ContributionConfirmationTextFieldWithButtonCell(const QString &reuseIdentifier = {},
                                                             const QString &applicationTheme = {}, QWidget *parent = nullptr);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::TextField *subtitleTextField() const { return m_subtitleTextField; }
    platform::Button *imbdButton() const { return m_imbdButton; }
    ContributionConfirmationTextFieldWithButtonCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContributionConfirmationTextFieldWithButtonCellDelegate *delegate) { m_delegate = delegate; }

    // The configurator is read only during the call and no reference to it is kept, so a temporary
    // will do.
    void configure(const DetailsTableViewCellConfigurator &configurator,
                   const std::optional<ContributionConfirmationTextFieldWithButtonCellOptions> &options = std::nullopt);

    void setupThemeColors() override;
    void prepareForReuse() override;
    void imbdButtonDidTap();

    // Does not refuse: a row that must not be edited has its field disabled through the options
    // instead.
    bool textFieldShouldBeginEditing(platform::TextField *) override { return true; }
    void textFieldDidBeginEditing(platform::TextField *textField) override;
    bool textFieldShouldEndEditing(platform::TextField *textField) override;
    bool textFieldShouldReturn(platform::TextField *textField) override;

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_mainLabel;
    QPointer<platform::TextField> m_subtitleTextField;
    QPointer<platform::Button> m_imbdButton;
    // Not owned. Each use tests it for null, so a cell without a delegate reports nothing and lets
    // editing end.
    ContributionConfirmationTextFieldWithButtonCellDelegate *m_delegate = nullptr;
};
