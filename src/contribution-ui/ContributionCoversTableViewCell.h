#pragma once

#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>

class ContributionCoversTableViewCell;

class ContributionCoversTableViewCellDelegate {
public:
    virtual ~ContributionCoversTableViewCellDelegate() = default;
    // The owner reads the switch's state and stores it as its confirmation.
    virtual void contributionCoversTableViewCell(ContributionCoversTableViewCell *cell, platform::Switch *acceptSwitchValueDidChangeIn) = 0;
};

// A statement the user confirms before contributing: its text, on as many lines as it needs,
// beside an on/off switch. The cell keeps no state of its own; the owner writes the text and the
// switch position whenever it configures the row and hears every change through the delegate.
class ContributionCoversTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static inline const QString nibName = QStringLiteral("ContributionCoversTableViewCell");

    explicit ContributionCoversTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                             QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Switch *acceptSwitch() const { return m_acceptSwitch; }
    ContributionCoversTableViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ContributionCoversTableViewCellDelegate *delegate) { m_delegate = delegate; }
    double offset() const { return m_offset; }

    void setupThemeColors() override;
    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF &size) const override;
    void acceptSwitchValueDidChange(platform::Switch *sender);

    // The width the text wraps at: the cell's width less the switch and three leading insets.
    double titleWidth(double cellWidth) const;
    // The height of a row showing `text` in a table `width` points wide.
    static double heightForText(const QString &text, double width);

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Switch> m_acceptSwitch;
    ContributionCoversTableViewCellDelegate *m_delegate = nullptr;
    double m_offset = 0;
};
