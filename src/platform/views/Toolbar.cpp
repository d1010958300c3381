/*
 * Shows a row of bar items over a background image and a shadow strip, taking from the shared
 * Appearance whatever the owner has not set. setItems swaps the whole row through replaceItems,
 * which asks each item for a view and records the pair in m_entries. layoutSubviews measures those
 * entries and places them from left to right, while draw paints the images. A change of the
 * background image or of Appearance also refreshes the plain colour beneath.
 */
#include "platform/views/Toolbar.h"

#include "platform/views/Appearance.h"
#include "platform/views/BarButtonItem.h"

#include <QColor>
#include <QImage>
#include <QPainter>

namespace platform {

namespace {
constexpr double kToolbarMargin = 8;
constexpr double kItemSpacing = 8;
} // namespace

Toolbar::Toolbar(QWidget *parent) : View(parent)
{
    applyBackgroundColor();
    connect(&Appearance::shared(), &Appearance::changed, this, [this] {
        applyBackgroundColor();
        update();
    });
}

void Toolbar::applyBackgroundColor()
{
    // The colour under the image shows where a scaled window cuts an edge pixel: it has to be
    // the image's own, or a dark bar gets a light seam along its edges.
    const Image background = backgroundImage();
    const QImage pixels = background.image();
    // The centre pixel stands for the whole image. A null image leaves the colour invalid, and a
    // translucent centre fails the alpha test, so both end at the light grey.
    const QColor middle = pixels.isNull() ? QColor() : pixels.pixelColor(pixels.width() / 2, pixels.height() / 2);
    setBackgroundColor(middle.isValid() && middle.alpha() == 255 ? middle : QColor(248, 248, 248));
}

Image Toolbar::backgroundImage() const
{
    return m_backgroundImage ? *m_backgroundImage : Appearance::shared().values().toolbarBackgroundImage;
}

void Toolbar::setBackgroundImage(const std::optional<Image> &image)
{
    m_backgroundImage = image;
    applyBackgroundColor();
    update();
}

Image Toolbar::shadowImage() const
{
    return m_shadowImage ? *m_shadowImage : Appearance::shared().values().toolbarShadowImage;
}

void Toolbar::setShadowImage(const std::optional<Image> &image)
{
    m_shadowImage = image;
    update();
}

void Toolbar::draw(QPainter &painter, const QRectF &rect)
{
    const Image background = backgroundImage();
    if (!background.isNull())
        background.draw(painter, rect);
    const Image shadow = shadowImage();
    // At least one point tall, so a shadow image of a smaller height still leaves a line.
    if (!shadow.isNull())
        shadow.draw(painter, QRectF(rect.left(), rect.top(), rect.width(), qMax(1.0, shadow.size().height())));
}

QList<BarButtonItem *> Toolbar::items() const
{
    QList<BarButtonItem *> list;
    for (const Entry &entry : m_entries) {
        if (entry.item)
            list.append(entry.item);
    }
    return list;
}

void Toolbar::setItems(const QList<BarButtonItem *> &items, bool animated)
{
    if (animated && isVisible())
        View::transition(this, 0.35, Transition::CrossDissolve, [this, items] { replaceItems(items); });
    else
        replaceItems(items);
}

void Toolbar::replaceItems(const QList<BarButtonItem *> &items)
{
    for (Entry &entry : m_entries) {
        if (!entry.view)
            continue;
        entry.view->removeFromSuperview();
        // A custom view belongs to its item and is only taken out of the row. Any other view, or
        // one whose item is gone, is deleted, but later, so an event handler still running in it
        // can return.
        if (!entry.item || entry.item->customView() != entry.view)
            entry.view->deleteLater();
    }
    m_entries.clear();
    for (BarButtonItem *item : items) {
        if (!item)
            continue;
        View *view = item->makeView();
        addSubview(view);
        m_entries.append({item, view});
    }
    setNeedsLayout();
    // Places the new views before returning instead of waiting for the queued pass.
    layoutIfNeeded();
}

View *Toolbar::viewForItem(const BarButtonItem *item) const
{
    for (const Entry &entry : m_entries) {
        if (entry.item == item)
            return entry.view;
    }
    return nullptr;
}

void Toolbar::layoutSubviews()
{
    const QRectF area = bounds();
    double fixed = 0;
    int flexible = 0;
    QList<double> widths;
    for (const Entry &entry : std::as_const(m_entries)) {
        double w = 0;
        if (entry.item && entry.item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace) {
            // Adds a width of 0 all the same, which keeps widths in step with m_entries for the
            // second loop.
            ++flexible;
        } else if (entry.item && (entry.item->isSpace() || entry.item->width() > 0)) {
            w = entry.item->width();
        } else if (entry.view) {
            w = entry.view->sizeThatFits(QSizeF()).width();
        }
        widths.append(w);
        fixed += w;
    }
    const double gaps = kItemSpacing * qMax(0, int(m_entries.size()) - 1);
    // In a bar 320 wide with two items of 50 around one flexible space, fixed is 100 and gaps 16,
    // so 320 - 16 - 100 - 16 leaves 188. The items then start at 8 and 262, and the second ends at
    // 312, one margin from the edge. Content too wide leaves 0, never a negative share.
    const double free = qMax(0.0, area.width() - 2 * kToolbarMargin - fixed - gaps);
    const double share = flexible > 0 ? free / flexible : 0;
    double x = kToolbarMargin;
    for (int i = 0; i < m_entries.size(); ++i) {
        const Entry &entry = m_entries[i];
        const bool flex = entry.item && entry.item->systemItem() == BarButtonItem::SystemItem::FlexibleSpace;
        const double w = flex ? share : widths[i];
        if (entry.view)
            entry.view->setFrame(QRectF(x, 0, w, area.height()));
        x += w + kItemSpacing;
    }
}

} // namespace platform
