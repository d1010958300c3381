#pragma once

#include "ui/services/CoverRequests.h"
#include "model/CollectionItem.h"
#include "model/CoverImageType.h"

#include <QObject>
#include <QSizeF>

namespace platform {
class ImageView;
class View;
} // namespace platform

// The cover loads of a friend's wall or list: one per shown cell, started as the cell shows and
// cancelled as it leaves, so a fling queues nothing nobody sees. A cover goes only to the cell
// whose request it answers.
class FriendsCollectionCovers {
public:
    explicit FriendsCollectionCovers(QObject *owner) : m_owner(owner) {}

    void request(platform::View *cell, platform::ImageView *imageView, const CollectionItemPtr &item, CoverImageType type,
                 const QSizeF &size);
    // Stops the cell's fade and cancels its load, when it has one.
    void cancel(const platform::View *cell, platform::ImageView *imageView);
    bool contains(const platform::View *cell) const { return m_requests.contains(cell); }
    QList<const platform::View *> pendingOutside(const QRectF &visible) const { return m_requests.pendingOutside(visible); }
    int pendingCount() const { return m_requests.pendingCount(); }
    void cancelAll() { m_requests.cancelAll(); }

private:
    QObject *m_owner;
    CoverRequests m_requests;
};
