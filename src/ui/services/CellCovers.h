#pragma once

#include "model/CollectionItem.h"
#include "model/CoverImageType.h"
#include "ui/services/CoverRequests.h"

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>

namespace platform {
class ImageView;
class View;
} // namespace platform

// The cover loads of a browse screen's cells: one per shown cell, started as the cell shows and
// cancelled as it leaves, so a fling queues nothing nobody sees. A cover goes only to the cell
// whose request it answers, and fades in unless it came from the memory cache.
class CellCovers {
public:
    enum class Source {
        Catalogue, // the catalogue's cover files, made at the size asked for
        ImageHost, // a friend's titles have no cover files here: their covers come from the image host
    };
    enum class EmptyCover {
        Kept,   // an answer without an image leaves what the cell shows
        Shown,  // it clears the cell's image
    };

    explicit CellCovers(QObject *owner, Source source = Source::Catalogue, EmptyCover empty = EmptyCover::Kept)
        : m_owner(owner), m_source(source), m_empty(empty)
    {
    }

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
    Source m_source;
    EmptyCover m_empty;
    CoverRequests m_requests;
};
