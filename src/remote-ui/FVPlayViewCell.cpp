/*
 * Builds the play menu's entries and the grid they sit in. A cell creates its icon, indicator and
 * label once, in the constructor, with the colours of the theme it is given, and does not recolour
 * itself later, so a change of theme needs cells of the other class. The icon and the indicator
 * share one frame, and setShowActivity decides which of the two is seen.
 */
#include "remote-ui/FVPlayViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

FVPlayViewFlowLayout::FVPlayViewFlowLayout()
{
    setScrollDirection(platform::CollectionViewFlowLayout::ScrollDirection::Vertical);
    setItemSize(QSizeF(85, 125));
    setHeaderReferenceSize(QSizeF(100, 20));
    setMinimumLineSpacing(15);
    // Four entries in a row need 4 × 85 + 3 × 15 = 385 points.
    setMinimumInteritemSpacing(15);
    // The margins run left, top, right, bottom: 15 points above and below a section's entries,
    // none at the sides.
    setSectionInset(QMarginsF(0, 15, 0, 15));
}

FVPlayViewCellDefault::FVPlayViewCellDefault(QWidget *parent) : FVPlayViewCellDefault(FVThemeManager::whiteTheme, parent) {}

FVPlayViewCellDefault::FVPlayViewCellDefault(const QString &theme, QWidget *parent)
    : platform::CollectionViewCell(parent), m_theme(theme)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QColor border = themes.colorForKey(ThemeKey::LineSeparatorColor, theme);
    // One device pixel in points, 0.5 at a scale of 2.
    const double pixel = 1.0 / platform::Device::scale();

    auto *image = new platform::ImageView;
    image->setContentMode(platform::ImageView::ContentMode::Center);
    image->setCornerRadius(10);
    image->setBorderWidth(pixel);
    image->setBorderColor(border);
    contentView()->addSubview(image);
    m_imageView = image;

    auto *indicator = new platform::ActivityIndicator;
    // The gray style on light backgrounds, the white one on dark.
    indicator->setColor(theme == FVThemeManager::blackTheme ? QColor(Qt::white) : QColor(Qt::gray));
    indicator->setHidesWhenStopped(true);
    // The same corners and border as the image, so the frame stays visible while the image is
    // transparent.
    indicator->setCornerRadius(10);
    indicator->setBorderWidth(pixel);
    indicator->setBorderColor(border);
    contentView()->addSubview(indicator);
    m_activityIndicator = indicator;

    auto *label = new platform::Label;
    label->setNumberOfLines(2);
    label->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(NamedFonts::labelSmallFont());
    label->setTextColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
    contentView()->addSubview(label);
    m_titleLabel = label;
    // The template icon takes the label's colour.
    setTintColor(themes.colorForKey(ThemeKey::MainTintColor, theme));
}

void FVPlayViewCellDefault::setShowActivity(bool show)
{
    // A repeated value must not restart a running animation.
    if (show == m_showActivity)
        return;
    m_showActivity = show;
    m_imageView->setAlpha(show ? 0 : 1);
    if (show)
        m_activityIndicator->startAnimating();
    else
        m_activityIndicator->stopAnimating();
}

void FVPlayViewCellDefault::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const QRectF icon(0, 0, iconSize, iconSize);
    m_imageView->setFrame(icon);
    m_activityIndicator->setFrame(icon);
    // In a cell of 85 by 125 points this is 90, which leaves the label 35; below 90 the label's
    // height is held at 0.
    const double top = icon.height() + 5;
    m_titleLabel->setFrame(QRectF(0, top, bounds.width(), std::max(0.0, bounds.height() - top)));
}

FVPlayViewCellBlack::FVPlayViewCellBlack(QWidget *parent) : FVPlayViewCellDefault(FVThemeManager::blackTheme, parent) {}
