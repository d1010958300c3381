/*
 * Holds what one screen shows in the navigation bar and emits changed() from its setters, so that
 * whoever draws the bar can read it again. Button items are kept in guarded pointers: the setters
 * store them through adopt(), and the list getters leave out those deleted in the meantime. A
 * change inside an adopted button item comes out as this item's own changed().
 */
#include "platform/views/NavigationItem.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/View.h"

namespace platform {

namespace {
// Drops null and deleted entries and keeps the order of the rest: of three items whose first is
// gone, the second comes out first.
QList<BarButtonItem *> alive(const QList<QPointer<BarButtonItem>> &items)
{
    QList<BarButtonItem *> list;
    for (const auto &item : items) {
        if (item)
            list.append(item);
    }
    return list;
}

BarButtonItem *firstAlive(const QList<QPointer<BarButtonItem>> &items)
{
    const QList<BarButtonItem *> list = alive(items);
    return list.isEmpty() ? nullptr : list.first();
}

QList<BarButtonItem *> oneOrNone(BarButtonItem *item)
{
    return item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{};
}
} // namespace

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

// The bar only borrows the title view and lets it go (parentless) when it shows another item.
NavigationItem::~NavigationItem()
{
    delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(View *view)
{
    // Setting the view that is already there must not delete it, hence the comparison below. Null
    // just removes the old view.
    QPointer<View> old = m_titleView;
    m_titleView = view;
    Q_EMIT changed();
    // After the bar has dropped it.
    if (old && old != view)
        delete old.data();
}

void NavigationItem::adopt(BarButtonItem *item)
{
    if (!item)
        return;
    // An item that already has a parent keeps it and is only listened to.
    if (!item->parent())
        item->setParent(this);
    // The same item may be adopted again by a later call; the unique connection keeps its change
    // from being passed on twice.
    connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
}

void NavigationItem::setSide(QList<QPointer<BarButtonItem>> &side, const QList<BarButtonItem *> &items)
{
    side.clear();
    for (BarButtonItem *item : items) {
        adopt(item);
        side.append(item);
    }
    // Sent once for the whole side, so a listener reads the finished list.
    Q_EMIT changed();
}

QList<BarButtonItem *> NavigationItem::leftBarButtonItems() const
{
    return alive(m_left);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    setSide(m_left, items);
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    setSide(m_left, oneOrNone(item));
}

BarButtonItem *NavigationItem::leftBarButtonItem() const
{
    return firstAlive(m_left);
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const
{
    return alive(m_right);
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    setSide(m_right, items);
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setSide(m_right, oneOrNone(item));
}

BarButtonItem *NavigationItem::rightBarButtonItem() const
{
    return firstAlive(m_right);
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    // Null passes through adopt() without effect and then clears the back item.
    adopt(item);
    m_back = item;
    Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    m_hidesBack = hides;
    Q_EMIT changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement)
{
    m_supplementBack = supplement;
    Q_EMIT changed();
}

} // namespace platform
