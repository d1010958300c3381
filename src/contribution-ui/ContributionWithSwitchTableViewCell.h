#pragma once

#include "platform/views/Label.h"
#include "platform/views/Switch.h"
#include "ui/cells/FVBaseTableViewCell.h"

#include <QPointer>
#include <QString>

class ContributionWithSwitchTableViewCellDelegate {
public:
    virtual ~ContributionWithSwitchTableViewCellDelegate() = default;
    virtual void acceptSwitchValueDidChange(bool isOn) = 0;
};

// A wrapping title with a switch at the right; each change of the switch goes to the delegate.
class ContributionWithSwitchTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static const QString nibName;

    explicit ContributionWithSwitchTableViewCell(const QString &reuseIdentifier = {}, const QString &applicationTheme = {},
                                                 QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    platform::Switch *acceptSwitch() const { return m_acceptSwitch; }
    ContributionWithSwitchTableViewCellDelegate *delegate() const { return m_delegate; }
    // The delegate must outlive the cell or be reset (the screen owning the table does).
    void setDelegate(ContributionWithSwitchTableViewCellDelegate *delegate) { m_delegate = delegate; }
    double offset() const { return m_offset; }

    void acceptSwitchValueDidChange();
    void setupThemeColors() override;
    void layoutSubviews() override;

private:
    QPointer<platform::Label> m_titleLabel;
    QPointer<platform::Switch> m_acceptSwitch;
    ContributionWithSwitchTableViewCellDelegate *m_delegate = nullptr;
    double m_offset = 15;
};
