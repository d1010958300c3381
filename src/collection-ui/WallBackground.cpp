/*
 * Sets a grid's background colour from the theme and, when the setting asks for it, keeps a tinted
 * picture in a view behind the covers. The grid's background view holds the only state: apply()
 * creates it once, then reuses it and swaps the picture inside, and layOut() later fits both to
 * the grid's size.
 */
#include "collection-ui/WallBackground.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Paths.h"
#include "platform/views/CollectionView.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"
#include "settings/ImageBlur.h"
#include "settings/WallSettings.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QLatin1Char>

namespace {

// Loads a bundled picture and tints it; a file that is missing or unreadable gives a null image.
platform::Image bundledPicture(const QString &fileName, const QColor &tint)
{
    // Splits at the last dot: "login_bg_iphone-568h.jpg" becomes the name "login_bg_iphone-568h"
    // and the extension "jpg".
    const QString path = platform::Bundle::pathForResource(fileName.section(QLatin1Char('.'), 0, -2),
                                                           fileName.section(QLatin1Char('.'), -1));
    const platform::Image picture = path.isEmpty() ? platform::Image() : platform::Image::fromFile(path);
    if (picture.isNull())
        return {};
    // The scale is carried over so that the tinted picture keeps the size in points of the one
    // loaded.
    return platform::Image(ImageBlur::bluredImageWithBlurRadius(picture.image(), 0, tint), picture.scale());
}

} // namespace

void WallBackground::apply(platform::CollectionView *grid, const QRectF &frame, const QString &theme, bool landscape)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QColor main = themes.colorForKey(ThemeKey::MainBackgroundColor, theme);
    // One colour is the grid's own: a scroll then moves the covers already drawn over it. Only
    // the picture, which stays put while the covers move, needs a view behind them.
    grid->setBackgroundColor(main);
    if (!WallSettings::shared().wallDisplayGraphicalBackground()) {
        grid->setBackgroundView(nullptr);
        return;
    }
    platform::View *background = grid->backgroundView();
    if (!background) {
        background = new platform::View(frame);
        background->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
        grid->setBackgroundView(background);
    }
    background->setBackgroundColor(main);
    // The background holds one picture at a time. The old one is detached at once because
    // deleteLater leaves it alive for a while, and layOut() would still find it among the
    // subviews.
    if (!background->subviews().isEmpty()) {
        platform::View *previous = background->subviews().last();
        previous->removeFromSuperview();
        previous->deleteLater();
    }
    const QColor tint = themes.colorForKey(ThemeKey::DetailsBackdropTintColor, theme);
    // Orientation matters only on a tablet; a phone uses this picture both ways.
    QString picture = QStringLiteral("login_bg_iphone-568h.jpg");
    if (platform::Device::isPad())
        picture = landscape ? QStringLiteral("login_bg_ipad_landscape.jpg") : QStringLiteral("login_bg_ipad_portrait.jpg");
    // With a null image the view stays empty and the background's colour shows through.
    auto *imageView = new platform::ImageView(bundledPicture(picture, tint), background);
    imageView->setFrame(background->bounds());
    imageView->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    imageView->setContentMode(platform::ImageView::ContentMode::AspectFill);
    imageView->setClipsToBounds(true);
}

void WallBackground::layOut(platform::CollectionView *grid)
{
    platform::View *background = grid->backgroundView();
    if (!background)
        return;
    // The background comes first, since the pictures take their frame from its new bounds.
    background->setFrame(grid->bounds());
    for (platform::View *picture : background->subviews())
        picture->setFrame(background->bounds());
}
