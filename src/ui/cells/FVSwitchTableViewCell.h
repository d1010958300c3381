#pragma once

#include "platform/views/TableViewCell.h"

namespace platform {
class Label;
class Switch;
}

// A plain (unthemed) row with a label and a switch; screens read and set both directly.
class FVSwitchTableViewCell : public platform::TableViewCell {
    Q_OBJECT
public:
    explicit FVSwitchTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Switch *mainSwitch() const { return m_mainSwitch; }

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel = nullptr;
    platform::Switch *m_mainSwitch = nullptr;
};
