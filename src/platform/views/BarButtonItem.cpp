/*
 * Describes one bar entry apart from the view that shows it, and builds that view on request.
 * makeView picks between the custom view, an empty space and a system button, and remembers the
 * result in m_view. Tint and enabled state are passed straight to that view, while title, image,
 * style and width emit changed and leave the update to whoever listens. Taps on the button come
 * back through trigger.
 */
#include "platform/views/BarButtonItem.h"

#include "platform/views/Button.h"
#include "platform/views/Label.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QSize>

namespace platform {

namespace {

// The trash can of the system Trash item, as a template: the button draws it in its title's
// colour, so it follows the tint, the disabled grey and the press as the glyph items do. It
// stands as tall as a line of the items' 17-point titles.
Image trashCanImage()
{
    // The drawing uses a square of 20 points at 3 pixels per point, so the bitmap is 60 by 60
    // pixels; painter.scale lets the coordinates below stay in points.
    constexpr double side = 20;
    constexpr double scale = 3;
    QImage image(QSize(int(side * scale), int(side * scale)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    QPen pen(Qt::black, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(3, 5), QPointF(17, 5));
    const QPointF handle[] = {{7.5, 5}, {7.5, 2.5}, {12.5, 2.5}, {12.5, 5}};
    painter.drawPolyline(handle, 4);
    // The body narrows from 10.4 points at the top to 8.2 at the bottom and is left open above,
    // where the lid line closes it.
    const QPointF body[] = {{4.8, 5}, {5.9, 18}, {14.1, 18}, {15.2, 5}};
    painter.drawPolyline(body, 4);
    for (const double x : {8.2, 10.0, 11.8})
        painter.drawLine(QPointF(x, 8), QPointF(x, 15.5));
    // The painter has to let go of the image before the image is moved out.
    painter.end();
    return Image(std::move(image), scale).withRenderingMode(Image::RenderingMode::AlwaysTemplate);
}

} // namespace

BarButtonItem::BarButtonItem(const QString &title, Style style, Action action, QObject *parent)
    : QObject(parent), m_title(title), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const Image &image, Style style, Action action, QObject *parent)
    : QObject(parent), m_image(image), m_style(style), m_action(std::move(action))
{
}

// Stores no title or image: title() derives the text from the item, and makeView draws the trash
// can.
BarButtonItem::BarButtonItem(SystemItem item, Action action, QObject *parent)
    : QObject(parent), m_style(item == SystemItem::Done ? Style::Done : Style::Plain), m_systemItem(item),
      m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(View *customView, QObject *parent) : QObject(parent), m_customView(customView)
{
    // A view without a parent is tied to this item's lifetime, even if a bar adopts it later; one
    // that already has a parent is left to it. With the view as the connection's context, the link
    // vanishes if the view is destroyed first.
    if (customView && !customView->parent())
        connect(this, &QObject::destroyed, customView, &QObject::deleteLater);
}

// A title set by the owner wins over the system one, and setting an empty title brings the system
// one back. Trash, the spaces and None yield an empty string.
QString BarButtonItem::title() const
{
    if (!m_title.isEmpty())
        return m_title;
    switch (m_systemItem) {
    case SystemItem::Done:
        return QStringLiteral("Done");
    case SystemItem::Cancel:
        return QStringLiteral("Cancel");
    case SystemItem::Edit:
        return QStringLiteral("Edit");
    case SystemItem::Save:
        return QStringLiteral("Save");
    case SystemItem::Add:
        return QStringLiteral("+");
    case SystemItem::Refresh:
        return QStringLiteral("\u21bb");
    case SystemItem::Search:
        return QStringLiteral("\u2315");
    case SystemItem::Action:
        return QStringLiteral("\u21e7");
    case SystemItem::Compose:
        return QStringLiteral("\u270e");
    default:
        return {};
    }
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void BarButtonItem::setImage(const Image &image)
{
    m_image = image;
    Q_EMIT changed();
}

void BarButtonItem::setStyle(Style style)
{
    m_style = style;
    Q_EMIT changed();
}

void BarButtonItem::setWidth(double width)
{
    m_width = width;
    Q_EMIT changed();
}

// Needs no rebuild: a view already made is updated in place, and a button made later reads m_tint
// in makeView.
void BarButtonItem::setTintColor(const std::optional<QColor> &color)
{
    m_tint = color;
    if (m_view)
        m_view->setTintColor(color);
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (m_view)
        m_view->setEnabled(enabled);
}

// The item's own enabled flag is checked here too, so calls that do not come from the button also
// respect it.
void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action(this);
}

// Except for a custom view, each call makes a new view without a parent, which the caller has to
// place. m_view follows the latest one, so an earlier view no longer receives tint or enabled
// changes.
View *BarButtonItem::makeView()
{
    if (m_customView) {
        m_view = m_customView;
        return m_customView;
    }
    if (isSpace()) {
        auto *space = new View;
        space->setUserInteractionEnabled(false);
        m_view = space;
        return space;
    }
    auto *button = new Button(Button::Type::System);
    // An image or title of the item's own replaces the drawn can.
    const bool trashCan = m_systemItem == SystemItem::Trash && m_image.isNull() && title().isEmpty();
    button->setTitle(title());
    button->setTitleFont(Label::systemFont(17, m_style == Style::Done));
    // An image with no explicit mode becomes a template so that it takes the tint; a mode chosen
    // by the owner is kept.
    if (!m_image.isNull())
        button->setImage(m_image.renderingMode() == Image::RenderingMode::Automatic
                             ? m_image.withRenderingMode(Image::RenderingMode::AlwaysTemplate)
                             : m_image);
    else if (trashCan)
        button->setImage(trashCanImage());
    button->setContentEdgeInsets(QMarginsF(4, 0, 4, 0));
    button->setTintColor(m_tint);
    button->setEnabled(m_enabled);
    // The drawn can has no title to be read out, so it gets a name of its own.
    button->setAccessibleName(trashCan ? QStringLiteral("Trash") : title());
    // The button can outlive the item; a tap then finds a null pointer and does nothing.
    QPointer<BarButtonItem> self(this);
    button->addAction(Control::TouchUpInside, [self](Control *) {
        if (self)
            self->trigger();
    });
    m_view = button;
    return button;
}

} // namespace platform
