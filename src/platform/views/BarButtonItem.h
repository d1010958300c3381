#pragma once

#include "platform/views/Image.h"
#include "platform/views/View.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace platform {

class View;

// A button in a navigation bar or toolbar: a title, an image (drawn in the tint colour), a
// system item, a space, or a custom view.
class BarButtonItem : public QObject {
    Q_OBJECT
public:
    enum class Style { Plain, Done };
    enum class SystemItem { None, Done, Cancel, Edit, Save, Add, Trash, Refresh, Search, Action, Compose, FlexibleSpace, FixedSpace };
    using Action = std::function<void(BarButtonItem *)>;

    explicit BarButtonItem(const QString &title, Style style = Style::Plain, Action action = {}, QObject *parent = nullptr);
    BarButtonItem(const Image &image, Style style = Style::Plain, Action action = {}, QObject *parent = nullptr);
    BarButtonItem(SystemItem item, Action action = {}, QObject *parent = nullptr);
    // Takes ownership of the view.
    explicit BarButtonItem(View *customView, QObject *parent = nullptr);

    QString title() const;
    void setTitle(const QString &title);
    Image image() const { return m_image; }
    void setImage(const Image &image);
    Style style() const { return m_style; }
    void setStyle(Style style);
    SystemItem systemItem() const { return m_systemItem; }
    bool isSpace() const { return m_systemItem == SystemItem::FlexibleSpace || m_systemItem == SystemItem::FixedSpace; }
    double width() const { return m_width; }
    void setWidth(double width);
    View *customView() const { return m_customView; }
    std::optional<QColor> tintColor() const { return m_tint; }
    void setTintColor(const std::optional<QColor> &color);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    void setAction(Action action) { m_action = std::move(action); }

    // Runs the action, as a tap on the item does.
    void trigger();
    // The view a bar shows for this item right now (an anchor for popovers); null when shown nowhere.
    View *view() const { return m_view; }
    // Used by the bars: makes the view for the item (the custom view itself when there is one).
    View *makeView();

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    Image m_image;
    Style m_style = Style::Plain;
    SystemItem m_systemItem = SystemItem::None;
    double m_width = 0;
    QPointer<View> m_customView;
    QPointer<View> m_view;
    std::optional<QColor> m_tint;
    bool m_enabled = true;
    int m_tag = 0;
    Action m_action;
};

} // namespace platform
