/*
 * Draws a whole cover-wall cell in one paint pass, while its cover, caption and badges stay view
 * objects that hold state but are not painted by Qt. They live under a hidden container; draw
 * walks them back to front and reads their geometry, alpha and colours through drawPart and
 * drawLayers. Since hidden views cause no painting, changes reach the cell through PartsView, the
 * event filter, the imageChanged signal or an explicit update. prepareForReuse resets a cell but
 * leaves the old caption until setTitle or applyLayoutAttributes replaces it. The scaled
 * placeholder, the box-set image and the finished placeholder picture are kept between calls.
 */
#include "ui/cells/WallCollectionViewCell.h"

#include "platform/foundation/Device.h"
#include "platform/views/ImageBlit.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/LayoutAttributes.h"
#include "platform/views/Registry.h"
#include "platform/views/RoundedShape.h"
#include "settings/ImageResize.h"
#include "settings/ThemeSettings.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <cmath>

namespace {

constexpr double kCheckMarkSide = 24;
constexpr double kMarkInset = 4;
// How far the box-set backdrop peeks out behind the cover, up and to the right.
constexpr double kBoxSetShift = 4;

// Fits the image into a box measured in device pixels, keeping its proportions, and tags the
// result with `scale`. A null image or an empty box gives a null image; a side shorter than one
// pixel is raised to one.
platform::Image scaledToFit(const platform::Image &image, const QSizeF &pixels, double scale)
{
    if (image.isNull() || pixels.isEmpty())
        return {};
    const QSize target(qMax(1, int(pixels.width())), qMax(1, int(pixels.height())));
    return platform::Image(ImageResize::resizedImageWithSize(image.image(), target, ImageResize::InterpolationHigh,
                                                             scale, ImageResize::ScaleAspectFit),
                           scale);
}

// Reused cells are set up twice per scroll step (reset, then given their title), and every change
// to a shown view marks it for painting: a view is changed only when it would look different.
bool sameImage(const platform::Image &a, const platform::Image &b)
{
    return a.image().cacheKey() == b.image().cacheKey() && a.scale() == b.scale()
        && a.renderingMode() == b.renderingMode() && a.capInsets() == b.capInsets()
        && a.cornerRadius() == b.cornerRadius();
}

void showImage(platform::ImageView *view, const platform::Image &image)
{
    if (!sameImage(view->image(), image))
        view->setImage(image);
}

// Settled at `alpha` with no animation under way.
void setAlphaAtOnce(platform::View *view, double alpha)
{
    // During a fade alpha() can already equal the end value while the presented alpha is still on
    // its way, so both must match before the call is skipped.
    if (view->alpha() != alpha || view->presentationAlpha() != alpha)
        view->setAlpha(alpha);
}

void setIdentityAtOnce(platform::View *view)
{
    if (!view->transform().isIdentity() || !view->presentationTransform().isIdentity())
        view->setTransform(QTransform());
}

// Holds the cell's parts out of Qt's painting; what changes their drawn state (frame, alpha,
// transform) repaints the cell that draws them.
class PartsView : public platform::View {
public:
    PartsView(QWidget *painted, QWidget *parent) : platform::View(parent), m_painted(painted) {}

protected:
    void subviewDrawnStateDidChange(platform::View *) override { m_painted->update(); }

private:
    QWidget *m_painted;
};

// Draws the view's image; a spill over the bounds or into a rounded corner is cut on a saved
// painter state. Whatever is drawn uncut stays inside the bounds.
void drawImageView(QPainter &painter, const platform::ImageView &view, const QRectF &bounds)
{
    const platform::Image image = view.image();
    if (image.isNull())
        return;
    const QRectF target = platform::ImageView::imageRect(image.size(), bounds, view.contentMode());
    const bool clipped = platform::roundedClipNeeded(
        target, bounds, view.cornerRadius(), image.cornerRadius(),
        view.clipsToBounds() || view.contentMode() == platform::ImageView::ContentMode::AspectFill);
    const bool spills = !bounds.contains(target);
    if (clipped || spills) {
        painter.save();
        // The rounded path lies inside the bounds, so it cuts a spill as well; the plain rectangle
        // serves a spill with no corner to cut.
        if (clipped) {
            QPainterPath clip;
            clip.addRoundedRect(bounds, view.cornerRadius(), view.cornerRadius());
            painter.setClipPath(clip, Qt::IntersectClip);
        } else {
            painter.setClipRect(bounds, Qt::IntersectClip);
        }
    }
    const bool tinted = image.renderingMode() == platform::Image::RenderingMode::AlwaysTemplate;
    image.draw(painter, target, tinted ? view.tintColor() : QColor());
    if (clipped || spills)
        painter.restore();
}

// A cover that fills its view whole, opaque and unfaded: the placeholder colour under it would
// never show.
bool coversOpaquely(const platform::ImageView &view, const QRectF &bounds)
{
    const platform::Image image = view.image();
    if (image.isNull() || image.image().hasAlphaChannel() || image.cornerRadius() > 0 || view.presentationAlpha() < 1
        || image.renderingMode() == platform::Image::RenderingMode::AlwaysTemplate)
        return false;
    // A centred image smaller than its view leaves a rim where the fill shows, so the answer for
    // it is false.
    return platform::ImageView::imageRect(image.size(), bounds, view.contentMode()).contains(bounds);
}

} // namespace

// The name stands for a factory that builds the cell in code; the constructor runs awakeFromNib
// itself.
void WallCollectionViewCell::registerNib(platform::Registry &registry)
{
    registry.registerView(nibName, [] { return new WallCollectionViewCell; });
}

WallCollectionViewCell::WallCollectionViewCell(QWidget *parent) : platform::CollectionViewCell(parent)
{
    platform::View *content = new PartsView(this, contentView());
    m_parts = content;
    m_parts->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // Creation order is drawing order: box-set backdrop, cover, caption, lent-out badge, check
    // mark. Moving a view in this list changes what it covers.
    m_boxSetImageView = new platform::ImageView(content);
    m_boxSetImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_imageView = new platform::ImageView(content);
    m_imageView->setContentMode(platform::ImageView::ContentMode::Center);
    m_imageView->setClipsToBounds(true);
    m_label = new platform::Label(content);
    m_label->setNumberOfLines(2);
    m_label->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lentOutView = new platform::ImageView(platform::Image::named(QStringLiteral("WallLentOutBadge")), content);
    m_lentOutView->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
    m_checkedImageView = new platform::ImageView(platform::Image::named(QStringLiteral("WallCheckMark")), content);
    m_checkedImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    // Hiding the container keeps Qt from painting the parts a second time; draw() paints them from
    // their state.
    m_parts->setHidden(true);
    // Drawing a caption's glyphs was about half of painting a cell.
    m_caption.setKeepsDrawnText(true);
    for (platform::View *part : m_parts->subviews())
        part->installEventFilter(this);
    for (platform::ImageView *view : {m_boxSetImageView, m_imageView, m_lentOutView, m_checkedImageView})
        connect(view, &platform::ImageView::imageChanged, this, [this] { update(); });
    awakeFromNib();
}

void WallCollectionViewCell::awakeFromNib()
{
    m_imageView->setCornerRadius(2);
    m_imageView->setBorderWidth(1.0 / platform::Device::scale());
    m_boxSetImageView->setHidden(true);
    m_label->setText(QString());
    m_label->setFont(NamedFonts::wallLabelFont());
    m_checkedImageView->setAlpha(0);
    m_lentOutView->setAlpha(0);
    m_lentOutSize = platform::Device::isPad() ? QSizeF(35, 14) : QSizeF(30, 9);
    setupThemeColors();
    setNeedsLayout();
}

void WallCollectionViewCell::setTitle(const QString &title)
{
    // Cleared even when the text turns out unchanged, or applyLayoutAttributes would wipe a title
    // that was given again. The test below compares null apart because QString's == treats null
    // and empty as equal.
    m_titleStale = false;
    if (m_label->text() == title && m_label->text().isNull() == title.isNull())
        return;
    m_label->setText(title);
    update();
}

void WallCollectionViewCell::setupThemeColors()
{
    const FVThemeManager &theme = FVThemeManager::sharedManager();
    m_imageView->setBackgroundColor(theme.colorForKey(ThemeKey::BoxesPlaceholderColor));
    m_label->setTextColor(theme.colorForKey(ThemeKey::MainTintColor));
    update();
}

void WallCollectionViewCell::prepareForReuse()
{
    platform::CollectionViewCell::prepareForReuse();
    // Nearly every reused cell is given its title at once: clearing the label first changed it
    // twice per cell and scroll step.
    m_titleStale = true;
    showImage(m_imageView, m_placeholder);
    setAlphaAtOnce(m_checkedImageView, 0);
    setIdentityAtOnce(m_checkedImageView);
    setAlphaAtOnce(m_lentOutView, 0);
    if (!m_boxSetImageView->isHidden())
        m_boxSetImageView->setHidden(true);
}

void WallCollectionViewCell::updatePlaceholderWithCoverSize(const QSizeF &coverSize)
{
    if (m_placeholder.isNull()) {
        const double scale = platform::Device::scale();
        const platform::Image source = FVThemeManager::sharedManager().imageForKey(ThemeKey::CoverPlaceholder);
        // The box is half the cover each way: a cover of 100 by 140 points at scale 2 gives 100 by
        // 140 pixels, which is 50 by 70 points in the centre of the view. Once made, the image is
        // kept whatever size later calls pass.
        m_placeholder = scaledToFit(source, coverSize * scale * 0.5, scale);
    }
    showImage(m_imageView, m_placeholder);
}

void WallCollectionViewCell::updateBoxSetImageWithCoverSize(const QSizeF &coverSize)
{
    if (m_boxSetImage.isNull()) {
        const bool black = ThemeSettings::shared().applicationTheme() == ThemeSettings::blackTheme;
        const platform::Image source =
            platform::Image::named(black ? QStringLiteral("BoxSetBackgroundImageBlack") : QStringLiteral("BoxSetBackgroundImage"));
        const double scale = platform::Device::scale();
        const double height = coverSize.height();
        if (!source.isNull() && source.size().height() > 0) {
            // A source of 50 by 70 and a cover 140 high give a width of 100. Going through float
            // drops tiny double errors: 100.0000000001 becomes 100, where ceil alone would give
            // 101.
            const double width = std::ceil(float(height / source.size().height() * source.size().width()));
            m_boxSetImage = scaledToFit(source, QSizeF(scale * width, height * scale), scale);
        }
    }
    showImage(m_boxSetImageView, m_boxSetImage);
}

void WallCollectionViewCell::updateImageSizeWithCoverSize(const QSizeF &coverSize)
{
    // An unchanged size asks for no layout; a new one takes effect in the next layoutSubviews.
    if (coverSize == m_imageSize)
        return;
    m_imageSize = coverSize;
    setNeedsLayout();
}

void WallCollectionViewCell::layoutSubviews()
{
    platform::CollectionViewCell::layoutSubviews();
    m_parts->setFrame(contentView()->bounds());
    const QSizeF cover = m_imageSize;
    // Rounded down so the cover starts on a whole point: 100 wide in a cell of 111 starts at 5,
    // not 5.5.
    const double x = std::floor((bounds().width() - cover.width()) / 2);
    const QRectF coverFrame(x, 0, cover.width(), cover.height());
    m_imageView->setFrame(coverFrame);
    m_boxSetImageView->setFrame(coverFrame.translated(kBoxSetShift, -kBoxSetShift));
    m_label->setFrame(QRectF(0, coverFrame.bottom() + 2, bounds().width(), qMax(0.0, bounds().height() - coverFrame.bottom() - 2)));
    // A third of the cover's width, held between 8 and 24: a cover 100 wide gives 24, one of 60
    // gives 20 and one of 15 gives 8.
    const double side = qMin(kCheckMarkSide, qMax(8.0, cover.width() / 3));
    m_checkedImageView->setFrame(QRectF(coverFrame.right() - side - kMarkInset, coverFrame.top() + kMarkInset, side, side));
    m_lentOutView->setFrame(QRectF(coverFrame.left() + kMarkInset,
                                   coverFrame.bottom() - m_lentOutSize.height() - kMarkInset, m_lentOutSize.width(),
                                   m_lentOutSize.height()));
}

void WallCollectionViewCell::applyLayoutAttributes(const platform::LayoutAttributes &attributes)
{
    platform::CollectionViewCell::applyLayoutAttributes(attributes);
    // No title has come since prepareForReuse, so the old caption is cleared here; a later
    // setTitle still replaces it.
    if (m_titleStale)
        setTitle(QString());
}

bool WallCollectionViewCell::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends the ToParent events for a part's own show or hide even though its parent is hidden.
    // Without this the cell would keep showing the part's former state.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        update();
    return platform::CollectionViewCell::eventFilter(watched, event);
}

void WallCollectionViewCell::draw(QPainter &painter, const QRectF &)
{
    // Back to front, as the parts were stacked.
    for (platform::View *part : m_parts->subviews())
        drawPart(painter, part);
}

void WallCollectionViewCell::drawPart(QPainter &painter, platform::View *part)
{
    const double alpha = part->presentationAlpha();
    // isHidden() tells of the part's own flag; isVisible() would be false for every part, as their
    // container is hidden.
    if (part->isHidden() || alpha <= 0)
        return;
    // Where the part would stand as a widget of its own: whole pixels, its transform applied.
    const QRect placed = part->geometry().translated(m_parts->geometry().topLeft() + contentView()->geometry().topLeft());
    if (placed.isEmpty())
        return;
    const QRectF bounds(QPointF(), QSizeF(placed.size()));
    const double ratio = painter.device()->devicePixelRatioF();
    painter.save();
    painter.translate(placed.topLeft());
    auto *imageView = qobject_cast<platform::ImageView *>(part);
    // An image view's fill, image and border stay inside its bounds (drawImageView cuts what
    // would not): only the caption's glyphs may reach past them. A clip per cover cost more
    // than its fill.
    if (!imageView)
        painter.setClipRect(bounds, Qt::IntersectClip);
    painter.setOpacity(alpha);
    // A faded cover goes through the layers: opacity acts on each layer by itself, so one flat
    // picture at the same opacity would look different.
    if (part != m_imageView || alpha < 1 || !drawPlaceholderAsOne(painter, bounds, ratio))
        drawLayers(painter, part, bounds, ratio);
    painter.restore();
}

// Paints the fill, then the caption or image, then the border, which so lies over the image's
// edge. The painter's origin must be the part's top left corner. drawPlaceholderAsOne also calls
// this with a painter on a picture, so nothing here may rely on the cell's position.
void WallCollectionViewCell::drawLayers(QPainter &painter, platform::View *part, const QRectF &bounds, double ratio)
{
    auto *imageView = qobject_cast<platform::ImageView *>(part);
    const QColor background = part->presentationBackgroundColor();
    if (background.isValid() && background.alpha() > 0 && !(imageView && coversOpaquely(*imageView, bounds))) {
        if (part->cornerRadius() > 0)
            platform::paintRoundedShape(painter, bounds, ratio, part->cornerRadius(), background, 0);
        else
            platform::fillRectangle(painter, bounds, background);
    }
    if (part == m_label) {
        // The kept glyphs are dropped when the text differs, again with null and empty counted as
        // different.
        if (m_label->text() != m_captionText || m_label->text().isNull() != m_captionText.isNull()) {
            m_captionText = m_label->text();
            m_caption.invalidate();
        }
        m_caption.draw(painter, bounds, m_label->attributedText(), m_label->effectiveFont(), m_label->textColor(),
                       m_label->textAlignment(), m_label->numberOfLines());
    } else if (imageView) {
        drawImageView(painter, *imageView, bounds);
    }
    if (part->borderWidth() > 0)
        platform::paintRoundedShape(painter, bounds, ratio, part->cornerRadius(), part->borderColor(), part->borderWidth());
}

// Copies fill, image and border of a cover that shows the placeholder as one picture kept from an
// earlier paint. False means nothing was painted and the caller must draw the layers.
bool WallCollectionViewCell::drawPlaceholderAsOne(QPainter &painter, const QRectF &bounds, double ratio)
{
    const platform::Image image = m_imageView->image();
    // A fractional ratio is refused because the picture is sized with int(ratio): at 1.5 it would
    // hold too few pixels. At 2, bounds of 100 by 140 give 200 by 280.
    if (image.isNull() || m_placeholder.isNull() || image.image().cacheKey() != m_placeholder.image().cacheKey()
        || ratio != std::floor(ratio))
        return false;
    // Copied unscaled to whole device pixels only, where the copy meets the pixels the layers would.
    if (!platform::placedOnWholePixels(painter, QPointF(), ratio))
        return false;
    const QColor background = m_imageView->presentationBackgroundColor();
    // The picture is painted anew when any of these values differs from the kept look. A further
    // property that is to change how the placeholder is drawn must join them, or the old picture
    // stays. An invalid background counts as 0 and, like a transparent one, draws no fill.
    const PlaceholderLook look{bounds.size().toSize(),
                               ratio,
                               image.image().cacheKey(),
                               background.isValid() ? background.rgba() : 0,
                               m_imageView->borderColor().rgba(),
                               m_imageView->borderWidth(),
                               m_imageView->cornerRadius(),
                               m_imageView->tintColor().rgba()};
    if (m_placeholderDrawn.isNull() || !(look == m_placeholderLook)) {
        QImage drawn(look.size * int(ratio), QImage::Format_ARGB32_Premultiplied);
        drawn.setDevicePixelRatio(ratio);
        // A new QImage holds undefined pixels, which would show wherever the layers leave the
        // picture unpainted, as outside rounded corners.
        drawn.fill(Qt::transparent);
        {
            // The inner block ends this painter before the picture is copied to the member.
            QPainter layers(&drawn);
            layers.setRenderHints(painter.renderHints());
            drawLayers(layers, m_imageView, bounds, ratio);
        }
        m_placeholderDrawn = drawn;
        m_placeholderLook = look;
    }
    platform::drawImageSmoothedWhenScaled(painter, bounds, m_placeholderDrawn, QRectF(m_placeholderDrawn.rect()));
    return true;
}

void WallCollectionViewCell::setIsChecked(bool checked, bool animated)
{
    platform::ImageView *mark = m_checkedImageView;
    if (!animated) {
        setAlphaAtOnce(mark, checked ? 1 : 0);
        setIdentityAtOnce(mark);
        return;
    }
    const QTransform tiny = QTransform::fromScale(0.001, 0.001);
    if (checked) {
        // The mark starts invisible and tiny, grows past its full size to 1.5 during the first
        // animation, and settles at normal size in the second, shorter one.
        mark->setAlpha(0);
        mark->setTransform(tiny);
        platform::View::animate(0.2, [mark] {
            mark->setAlpha(1);
            mark->setTransform(QTransform::fromScale(1.5, 1.5));
        }, [mark](bool) { platform::View::animate(0.1, [mark] { mark->setTransform(QTransform()); }); });
    } else {
        // The transform returns to identity only after the fade, when the mark can no longer be
        // seen jumping back to full size.
        platform::View::animate(0.2, [mark, tiny] {
            mark->setAlpha(0);
            mark->setTransform(tiny);
        }, [mark](bool) { mark->setTransform(QTransform()); });
    }
}

void WallCollectionViewCell::setIsLentOut(bool lentOut, bool animated)
{
    platform::ImageView *badge = m_lentOutView;
    if (!animated) {
        setAlphaAtOnce(badge, lentOut ? 1 : 0);
        return;
    }
    // Appearing starts from transparent even if the badge was already shown; vanishing fades from
    // the alpha it has.
    if (lentOut)
        badge->setAlpha(0);
    platform::View::animate(0.2, [badge, lentOut] { badge->setAlpha(lentOut ? 1 : 0); });
}
