#pragma once

// MERGE-PENDING: stand-in until the search result cell lands on main.
#include "ui/FVBaseTableViewCell.h"

namespace platform {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
} // namespace platform

class FVAddCollectionItemTableViewCell : public FVBaseTableViewCell {
    Q_OBJECT
public:
    static constexpr double rowHeight = 88;
    explicit FVAddCollectionItemTableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    platform::Label *mainLabel() const { return m_mainLabel; }
    platform::Label *subLabel1() const { return m_subLabel1; }
    platform::Label *subLabel2() const { return m_subLabel2; }
    platform::ImageView *coverImageView() const { return m_cover; }
    platform::Button *checkButton() const { return m_check; }
    platform::ActivityIndicator *activityView() const { return m_activity; }

protected:
    void layoutSubviews() override;

private:
    platform::Label *m_mainLabel;
    platform::Label *m_subLabel1;
    platform::Label *m_subLabel2;
    platform::ImageView *m_cover;
    platform::Button *m_check;
    platform::ActivityIndicator *m_activity;
};
