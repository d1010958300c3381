/*
 * Shows a rating from 0 to 10 by laying a coloured star strip over a grey one and cutting it to
 * the rated width. Setters store their value and ask for a layout, and layoutSubviews turns the
 * rating into that width. When editable, a press or slide goes through rateAt, which converts the
 * position to a rating, stores it and tells the delegate.
 */
#include "ui/controls/RatingView.h"

#include "platform/views/Image.h"
#include "platform/views/Touch.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace {

QString imageName(const char *colour, RatingViewSize size)
{
    // Indexed by the enum's value, so the order must match RatingViewSize. Red with index 2 gives
    // StarsRedImageBig.
    static const char *const suffixes[] = {"", "Small", "Big"};
    return QStringLiteral("Stars%1Image%2").arg(QLatin1String(colour), QLatin1String(suffixes[unsigned(size)]));
}

} // namespace

RatingView::RatingView(QWidget *parent) : platform::View(parent)
{
    createViews();
}

RatingView::RatingView(const QRectF &frame, QWidget *parent) : platform::View(frame, parent)
{
    createViews();
}

void RatingView::createViews()
{
    // The grey strip is added first so that the coloured one lies on top. Left alignment with
    // clipping makes a narrower frame cut stars off at the right instead of shrinking them.
    for (QPointer<platform::ImageView> *strip : {&m_bwStars, &m_colorStars}) {
        auto *view = new platform::ImageView;
        view->setContentMode(platform::ImageView::ContentMode::Left);
        view->setClipsToBounds(true);
        view->setUserInteractionEnabled(false);
        addSubview(view);
        *strip = view;
    }
    setSize(RatingViewSize::RatingViewSizeNormal);
    setIsPersonal(false);
    setIsEditable(false);
}

void RatingView::setRating(double rating)
{
    // Whole steps only: 6.5 becomes 7 and a negative value 0. There is no upper limit here.
    m_rating = std::max(0.0, std::round(rating));
    setNeedsLayout();
}

void RatingView::setSize(RatingViewSize size)
{
    m_size = size;
    const platform::Image grey = platform::Image::named(imageName("Gray", size));
    m_bwStars->setImage(grey);
    m_bwStars->setFrame(QRectF(QPointF(), grey.size()));
    // Loads the coloured strip again in the new size, so that both strips match.
    setIsPersonal(m_isPersonal);
}

void RatingView::setIsPersonal(bool isPersonal)
{
    m_isPersonal = isPersonal;
    const platform::Image colour = platform::Image::named(imageName(isPersonal ? "Red" : "Yellow", m_size));
    m_colorStars->setImage(colour);
    // The full image size for now; the layout asked for below cuts the width to the rating.
    m_colorStars->setFrame(QRectF(QPointF(), colour.size()));
    setNeedsLayout();
}

void RatingView::setIsEditable(bool isEditable)
{
    m_isEditable = isEditable;
    setUserInteractionEnabled(isEditable);
}

void RatingView::setContentMode(platform::ImageView::ContentMode mode)
{
    m_contentMode = mode;
    setNeedsLayout();
}

QSizeF RatingView::intrinsicContentSize() const
{
    // The grey strip is measured because its frame keeps the full width whatever the rating.
    return m_bwStars->image().size();
}

void RatingView::layoutSubviews()
{
    const QSizeF strip = m_bwStars->frame().size();
    // Left puts the strip at the edge; other modes centre it.
    const double x = m_contentMode == platform::ImageView::ContentMode::Left ? 0.0
                                                                              : std::floor((bounds().width() - strip.width()) / 2);
    const double y = std::floor((bounds().height() - strip.height()) / 2);
    m_bwStars->setFrame(QRectF(QPointF(x, y), strip));
    // Each rating step is a tenth of the strip: a rating of 7 on a strip 100 wide shows 70.
    const double width = std::floor(m_rating * (strip.width() / 10));
    m_colorStars->setFrame(QRectF(x, y, width, m_colorStars->frame().height()));
}

void RatingView::touchesBegan(const platform::Touch &touch)
{
    rateAt(touch);
}

void RatingView::touchesMoved(const platform::Touch &touch)
{
    rateAt(touch);
}

void RatingView::rateAt(const platform::Touch &touch)
{
    if (!m_isEditable)
        return;
    // Star N spans the Nth tenth of the strip, so a press anywhere on it gives N; only the
    // strip's left edge or beyond gives 0.
    const double width = m_bwStars->frame().width();
    // A strip without width gives 0 instead of a division by zero, and a slide past either end
    // counts as that end.
    const double fraction = width > 0 ? std::clamp(touch.locationInView(m_bwStars).x() / width, 0.0, 1.0) : 0.0;
    // On a strip 100 wide, x = 35 gives 3.5 and so 4. The small subtraction keeps x = 40 at 4 when
    // the division lands a hair above it.
    setRating(std::ceil(fraction * 10 - 1e-9));
    // Sent after the rating is stored, for each touch handled, even when the value is the same as
    // before.
    if (m_delegate)
        m_delegate->ratingViewDidChangeRating(this);
}
