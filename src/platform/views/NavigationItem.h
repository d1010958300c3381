#pragma once

#include "platform/views/BarButtonItem.h"
#include "platform/views/View.h"

#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {


// What a navigation bar shows while its controller is on top: a title or a title view, left
// and right items, and the back item that the next controller's bar offers.
class NavigationItem : public QObject {
    Q_OBJECT
public:
    explicit NavigationItem(QObject *parent = nullptr);
    ~NavigationItem() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    View *titleView() const { return m_titleView; }
    // The item owns the title view; a replaced one is deleted.
    void setTitleView(View *view);

    // Items passed in without a QObject parent become owned by this navigation item.
    QList<BarButtonItem *> leftBarButtonItems() const;
    void setLeftBarButtonItems(const QList<BarButtonItem *> &items);
    void setLeftBarButtonItem(BarButtonItem *item);
    BarButtonItem *leftBarButtonItem() const;
    QList<BarButtonItem *> rightBarButtonItems() const;
    void setRightBarButtonItems(const QList<BarButtonItem *> &items);
    void setRightBarButtonItem(BarButtonItem *item);
    BarButtonItem *rightBarButtonItem() const;
    BarButtonItem *backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(BarButtonItem *item);
    bool hidesBackButton() const { return m_hidesBack; }
    void setHidesBackButton(bool hides);
    bool leftItemsSupplementBackButton() const { return m_supplementBack; }
    void setLeftItemsSupplementBackButton(bool supplement);

Q_SIGNALS:
    void changed();

private:
    // Owns an item without a parent and passes its changes on.
    void adopt(BarButtonItem *item);
    void setSide(QList<QPointer<BarButtonItem>> &side, const QList<BarButtonItem *> &items);

    QString m_title;
    QPointer<View> m_titleView;
    QList<QPointer<BarButtonItem>> m_left;
    QList<QPointer<BarButtonItem>> m_right;
    QPointer<BarButtonItem> m_back;
    bool m_hidesBack = false;
    bool m_supplementBack = false;
};

} // namespace platform
