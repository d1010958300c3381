#pragma once

#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/View.h"

#include <QPointer>
#include <optional>

namespace platform {


// A row of bar items; flexible spaces share what the other items leave. Background and
// shadow images the owner does not set come from the appearance registry.
class Toolbar : public View {
    Q_OBJECT
public:
    static constexpr double height = 44;

    explicit Toolbar(QWidget *parent = nullptr);

    QList<BarButtonItem *> items() const;
    // Animated, the old items cross-fade into the new ones.
    void setItems(const QList<BarButtonItem *> &items, bool animated = false);
    // The view shown for an item, or null.
    View *viewForItem(const BarButtonItem *item) const;

    // Own image when set (a null one set on purpose shows none), else the registry's.
    Image backgroundImage() const;
    void setBackgroundImage(const std::optional<Image> &image);
    // The hairline along the top edge, as tall as the image.
    Image shadowImage() const;
    void setShadowImage(const std::optional<Image> &image);

    void layoutSubviews() override;

protected:
    void draw(QPainter &painter, const QRectF &rect) override;

private:
    void applyBackgroundColor();
    void replaceItems(const QList<BarButtonItem *> &items);

    struct Entry {
        QPointer<BarButtonItem> item;
        QPointer<View> view;
    };
    QList<Entry> m_entries;
    std::optional<Image> m_backgroundImage;
    std::optional<Image> m_shadowImage;
};

} // namespace platform
