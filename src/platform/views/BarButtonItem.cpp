#include "platform/views/BarButtonItem.h"

#include "platform/views/Button.h"
#include "platform/views/Label.h"

namespace platform {

BarButtonItem::BarButtonItem(const QString &title, Style style, Action action, QObject *parent)
    : QObject(parent), m_title(title), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const Image &image, Style style, Action action, QObject *parent)
    : QObject(parent), m_image(image), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(SystemItem item, Action action, QObject *parent)
    : QObject(parent), m_style(item == SystemItem::Done ? Style::Done : Style::Plain), m_systemItem(item),
      m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(View *customView, QObject *parent) : QObject(parent), m_customView(customView)
{
    if (customView && !customView->parent())
        connect(this, &QObject::destroyed, customView, &QObject::deleteLater);
}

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
    case SystemItem::Trash:
        return QStringLiteral("\u2715");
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

void BarButtonItem::trigger()
{
    if (m_enabled && m_action)
        m_action(this);
}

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
    button->setTitle(title());
    button->setTitleFont(Label::systemFont(17, m_style == Style::Done));
    if (!m_image.isNull())
        button->setImage(m_image.renderingMode() == Image::RenderingMode::Automatic
                             ? m_image.withRenderingMode(Image::RenderingMode::AlwaysTemplate)
                             : m_image);
    button->setContentEdgeInsets(QMarginsF(4, 0, 4, 0));
    button->setTintColor(m_tint);
    button->setEnabled(m_enabled);
    button->setAccessibleName(title());
    QPointer<BarButtonItem> self(this);
    button->addAction(Control::TouchUpInside, [self](Control *) {
        if (self)
            self->trigger();
    });
    m_view = button;
    return button;
}

} // namespace platform
