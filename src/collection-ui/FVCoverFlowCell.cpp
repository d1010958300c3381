/*
 * Shows a single cover stretched over the whole cell, coloured by the current theme. The
 * constructor builds the image view and then styles it; after that the owner sets images through
 * imageView() and calls setupThemeColors again when the theme changes.
 */
#include "collection-ui/FVCoverFlowCell.h"

#include "platform/foundation/Device.h"
#include "platform/views/ImageView.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

FVCoverFlowCell::FVCoverFlowCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    m_imageView = new platform::ImageView(contentView());
    m_imageView->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    m_imageView->setClipsToBounds(true);
    // Has to follow the creation of the image view, which the styling code uses without a null
    // check.
    awakeFromNib();
}

void FVCoverFlowCell::awakeFromNib()
{
    if (platform::Device::isPad()) {
        m_imageView->setCornerRadius(2);
        // One physical pixel: at a scale of 2 this is 0.5.
        m_imageView->setBorderWidth(1.0 / platform::Device::scale());
    }
    setupThemeColors();
}

void FVCoverFlowCell::setupThemeColors()
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
    m_imageView->setBackgroundColor(themes.colorForKey(ThemeKey::BoxesPlaceholderColor));
    if (platform::Device::isPad())
        m_imageView->setBorderColor(themes.colorForKey(ThemeKey::LineSeparatorColor));
}

void FVCoverFlowCell::prepareForReuse()
{
    platform::CollectionViewCell::prepareForReuse();
    // Clears the old cover so a reused cell shows the placeholder colour, not another title.
    m_imageView->setImage(platform::Image());
}

void FVCoverFlowCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_imageView->setFrame(contentView()->bounds());
}
