/*
 * Stores titles, colours and images per control state and draws the ones that fit the current
 * state. The setters fill hashes keyed by the state flags, the ForState getters resolve a state to
 * a value with fallbacks, and both measuring and drawing go through those getters. Changes that
 * can alter the size also invalidate the intrinsic size; the others only repaint.
 */
#include "platform/views/Button.h"

#include "platform/views/Label.h"
#include "platform/views/TextMeasure.h"

#include <QPainter>
#include <cmath>

namespace platform {

namespace {
// Space between image and title, counted only when both are present.
constexpr double kImageTitleGap = 4;
}

Button::Button(Type type, QWidget *parent) : Control(parent), m_type(type), m_font(Label::systemFont(17)) {}

// With values for Normal and Selected, the state Selected|Highlighted has no exact entry and no
// Highlighted one, so Selected is used. An entry that exists but is empty still ends the search,
// and with no Normal entry the result is a default-constructed T.
template <typename T>
T Button::lookup(const QHash<int, T> &values, States state)
{
    // Exact state first, then the most telling single flag, then Normal.
    if (values.contains(int(state)))
        return values.value(int(state));
    for (StateFlag flag : {Disabled, Highlighted, Selected}) {
        if ((state & flag) && values.contains(int(flag)))
            return values.value(int(flag));
    }
    return values.value(int(Normal));
}

void Button::setTitle(const QString &title, States state)
{
    m_titles.insert(int(state), title);
    invalidateIntrinsicContentSize();
    update();
}

QString Button::titleForState(States state) const
{
    return lookup(m_titles, state);
}

void Button::setAttributedTitle(const std::optional<AttributedString> &title, States state)
{
    if (title)
        m_attributedTitles.insert(int(state), *title);
    else
        m_attributedTitles.remove(int(state));
    invalidateIntrinsicContentSize();
    update();
}

// Searches in the same order as lookup, but returns nullopt when nothing is found, so that a
// missing title can be told from an empty one.
std::optional<AttributedString> Button::attributedTitleForState(States state) const
{
    if (m_attributedTitles.isEmpty())
        return std::nullopt;
    if (m_attributedTitles.contains(int(state)))
        return m_attributedTitles.value(int(state));
    for (StateFlag flag : {Disabled, Highlighted, Selected}) {
        if ((state & flag) && m_attributedTitles.contains(int(flag)))
            return m_attributedTitles.value(int(flag));
    }
    if (m_attributedTitles.contains(int(Normal)))
        return m_attributedTitles.value(int(Normal));
    return std::nullopt;
}

// The attributed search runs to its end first, so an attributed title for Normal also hides a
// plain title set for Highlighted.
AttributedString Button::currentDisplayTitle() const
{
    const auto attributed = attributedTitleForState(state());
    return attributed ? *attributed : AttributedString(currentTitle());
}

void Button::setTitleColor(const QColor &color, States state)
{
    m_titleColors.insert(int(state), color);
    update();
}

// The built-in colours apply only when the search ends in an invalid colour. A colour set for
// Normal therefore also replaces the disabled grey, unless Disabled has its own entry.
QColor Button::titleColorForState(States state) const
{
    const QColor color = lookup(m_titleColors, state);
    if (color.isValid())
        return color;
    if (m_type == Type::System)
        return (state & Disabled) ? QColor(150, 150, 150) : tintColor();
    return (state & Disabled) ? QColor(150, 150, 150) : QColor(Qt::white);
}

void Button::setImage(const Image &image, States state)
{
    m_images.insert(int(state), image);
    invalidateIntrinsicContentSize();
    update();
}

Image Button::imageForState(States state) const
{
    return lookup(m_images, state);
}

// The background plays no part in intrinsicContentSize, so a repaint is enough.
void Button::setBackgroundImage(const Image &image, States state)
{
    m_backgrounds.insert(int(state), image);
    update();
}

Image Button::backgroundImageForState(States state) const
{
    return lookup(m_backgrounds, state);
}

void Button::setTitleFont(const QFont &font)
{
    m_font = font;
    invalidateIntrinsicContentSize();
    update();
}

void Button::setContentEdgeInsets(const QMarginsF &insets)
{
    m_insets = insets;
    invalidateIntrinsicContentSize();
    update();
}

QSizeF Button::intrinsicContentSize() const
{
    const AttributedString title = currentDisplayTitle();
    const Image image = currentImage();
    const QSizeF text = TextMeasure::size(title, m_font, 0, 1);
    // No image takes no room; QSizeF() would count as -1 by -1.
    const QSizeF picture = image.isNull() ? QSizeF(0, 0) : image.size();
    // A title 41.3 wide, an image 20 wide, the gap of 4 and side insets of 4 each make 73.3, which
    // is rounded up to 74.
    double width = text.width() + picture.width() + (!title.isEmpty() && !image.isNull() ? kImageTitleGap : 0);
    double height = qMax(text.height(), picture.height());
    // Whole points: a widget's geometry is whole pixels, and a title a fraction too narrow is elided.
    return QSizeF(std::ceil(width + m_insets.left() + m_insets.right()), std::ceil(height + m_insets.top() + m_insets.bottom()));
}

// The offered size is ignored; the button asks for its content size whatever the room.
QSizeF Button::sizeThatFits(const QSizeF &) const
{
    return intrinsicContentSize();
}

// The background fills the whole rect, insets included, and is painted before the opacity drops,
// so a pressed system button dims only its image and title.
void Button::draw(QPainter &painter, const QRectF &rect)
{
    const States current = state();
    const Image background = backgroundImageForState(current);
    if (!background.isNull())
        background.draw(painter, rect);

    const bool dim = m_type == Type::System && (current & Highlighted);
    if (dim)
        painter.setOpacity(0.3);
    const QRectF content = rect.marginsRemoved(m_insets);
    const AttributedString title = currentDisplayTitle();
    const Image image = currentImage();
    const QSizeF text = TextMeasure::size(title, m_font, content.width(), 1);
    const QSizeF picture = image.isNull() ? QSizeF(0, 0) : image.size();
    const double gap = !title.isEmpty() && !image.isNull() ? kImageTitleGap : 0;
    // Centres image, gap and title as one group: in a content width of 100, an image of 20 and a
    // title of 40 leave 36, so the group starts 18 in. When the group is too wide, the offset is 0
    // and it starts at the left edge.
    double x = content.left() + qMax(0.0, (content.width() - picture.width() - gap - text.width()) / 2);
    if (!image.isNull()) {
        const QRectF target(x, content.center().y() - picture.height() / 2, picture.width(), picture.height());
        // A custom button keeps an Automatic image as it is; a system button turns it into a
        // template for the title colour passed below.
        const Image tinted = m_type == Type::System && image.renderingMode() == Image::RenderingMode::Automatic
                                 ? image.withRenderingMode(Image::RenderingMode::AlwaysTemplate)
                                 : image;
        tinted.draw(painter, target, titleColorForState(current));
        x += picture.width() + gap;
    }
    if (!title.isEmpty()) {
        // The title gets only what is left beside the image: with a content width of 50, an image
        // of 20 and the gap, at most 26.
        const QRectF area(x, content.top(), qMin(text.width(), content.right() - x), content.height());
        // Left alignment is enough because x already holds the centred position.
        TextMeasure::draw(painter, area, title, m_font, titleColorForState(current), Qt::AlignLeft, 1);
    }
}

} // namespace platform
