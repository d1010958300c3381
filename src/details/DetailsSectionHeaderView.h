#pragma once

#include "details/BaseCollectionReusableView.h"

namespace platform {
class Label;
}

// The upper-case title over a section of the details screen.
class DetailsSectionHeaderView : public BaseCollectionReusableView {
    Q_OBJECT
public:
    static constexpr double height = 36;

    explicit DetailsSectionHeaderView(QWidget *parent = nullptr);

    platform::Label *titleLabel() const { return m_titleLabel; }
    void applyTheme() override;

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_titleLabel;
};
