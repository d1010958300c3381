/*
 * Declares a switch row and the interface through which it reports to its owner. The owner sets
 * itself as delegate, fills the row with configure() and, when the switch turns, reads the new
 * state from the switch it is handed and stores it.
 */
#pragma once

#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>
#include <optional>

class ContributionConfirmationSwitchTableViewCell;

class ContributionConfirmationSwitchTableViewCellDelegate {
public:
    virtual ~ContributionConfirmationSwitchTableViewCellDelegate() = default;
    // The second argument is the switch itself, not its value; the new state is read from it with
    // isOn().
    virtual void confirmationSwitchCell(ContributionConfirmationSwitchTableViewCell *cell, platform::Switch *switchButtonValueDidChange) = 0;
};

// A label and an on/off switch; the owner keeps the value and hears every turn of the switch.
class ContributionConfirmationSwitchTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString nibName = QStringLiteral("ContributionConfirmationSwitchTableViewCell");

    explicit ContributionConfirmationSwitchTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                                         QWidget *parent = nullptr);

    platform::Label *detailLabel() const { return m_detailLabel; }
    platform::Switch *switchButton() const { return m_switchButton; }
    ContributionConfirmationSwitchTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContributionConfirmationSwitchTableViewCellDelegate *delegate) { m_delegate = delegate; }

    // Any row with detailTitle() and an optional Boolean value(); absent shows the switch off.
    template <typename RowModel>
    void configure(const RowModel &rowModel)
    {
        m_detailLabel->setText(rowModel.detailTitle());
        // The const reference suits a value() that returns a reference as well as one that returns
        // a temporary, whose life it extends.
        const std::optional<bool> &value = rowModel.value();
        m_switchButton->setOn(value.value_or(false));
    }

    void setupThemeColors() override;
    void prepareForReuse() override;
    void switchButtonValueDidChange(platform::Switch *sender);

protected:
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_detailLabel;
    QPointer<platform::Switch> m_switchButton;
    // Not owned: the delegate has to outlive the cell or be reset with setDelegate(nullptr).
    ContributionConfirmationSwitchTableViewCellDelegate *m_delegate = nullptr;
};
