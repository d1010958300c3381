#pragma once

#include "platform/views/CollectionViewCell.h"


namespace platform {
class ImageView;
}

// One cover of the titles flow: just the image, on the placeholder colour until it arrives.
class FVCoverFlowCell : public platform::CollectionViewCell {
    Q_OBJECT
public:
    explicit FVCoverFlowCell(QWidget *parent = nullptr);

    platform::ImageView *imageView() const { return m_imageView; }
    void setupThemeColors();
    void prepareForReuse() override;

protected:
    void layoutSubviews() override;

private:
    void awakeFromNib();

    platform::ImageView *m_imageView = nullptr;
};
