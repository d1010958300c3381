#include "platform/views/NavigationItem.h"

#include "platform/views/BarButtonItem.h"
#include "platform/views/View.h"

namespace platform {

namespace {
QList<BarButtonItem *> alive(const QList<QPointer<BarButtonItem>> &items)
{
    QList<BarButtonItem *> list;
    for (const auto &item : items) {
        if (item)
            list.append(item);
    }
    return list;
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
    QPointer<View> old = m_titleView;
    m_titleView = view;
    Q_EMIT changed();
    // After the bar has dropped it.
    if (old && old != view)
        delete old.data();
}

QList<BarButtonItem *> NavigationItem::adopt(const QList<BarButtonItem *> &items)
{
    for (BarButtonItem *item : items) {
        if (item && !item->parent())
            item->setParent(this);
        if (item)
            connect(item, &BarButtonItem::changed, this, &NavigationItem::changed, Qt::UniqueConnection);
    }
    return items;
}

QList<BarButtonItem *> NavigationItem::leftBarButtonItems() const
{
    return alive(m_left);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items)
{
    m_left.clear();
    for (BarButtonItem *item : adopt(items))
        m_left.append(item);
    Q_EMIT changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item)
{
    setLeftBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

BarButtonItem *NavigationItem::leftBarButtonItem() const
{
    const auto items = leftBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const
{
    return alive(m_right);
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items)
{
    m_right.clear();
    for (BarButtonItem *item : adopt(items))
        m_right.append(item);
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item)
{
    setRightBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{});
}

BarButtonItem *NavigationItem::rightBarButtonItem() const
{
    const auto items = rightBarButtonItems();
    return items.isEmpty() ? nullptr : items.first();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    adopt({item});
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
