#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class Label;
}

// A themed row with one centred label; the screen sets its text, colour and font.
class CenteredLabelTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit CenteredLabelTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_titleLabel = nullptr;
};
