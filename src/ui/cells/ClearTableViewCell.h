#pragma once

#include "ui/cells/FVBaseTableViewCell.h"

namespace platform {
class Label;
}

// A row whose one label reads "Clear", in the theme's button colour.
class ClearTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    explicit ClearTableViewCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = {},
                                const QString &applicationTheme = {}, QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    void setupThemeColors() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_titleLabel = nullptr;
};
