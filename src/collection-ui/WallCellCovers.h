#pragma once

#include "model/CollectionItem.h"
#include "platform/views/IndexPath.h"
#include "ui/services/CoverRequests.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class WallCollectionViewCell;

namespace platform {
class CollectionView;
class CollectionViewCell;
class Image;
} // namespace platform

// The covers of the wall's cells: asked for as a cell shows, cancelled as it leaves, and handed
// to every cell that shows the record in the section asked for when they arrive. Its host
// answers from the snapshot the grid last reloaded.
class WallCellCovers {
public:
    struct Host {
        std::function<platform::CollectionView *()> grid;
        std::function<CollectionItemPtr(const platform::IndexPath &)> itemAt;
        // The list section of a grid section, and back (-1 when the shown list has none).
        std::function<QString(int gridSection)> sectionName;
        std::function<int(const QString &section)> gridSectionOf;
        std::function<QSizeF()> coverSize;
        std::function<const QHash<QString, QList<platform::IndexPath>> &()> indexPathsByServiceId;
    };

    explicit WallCellCovers(Host host);
    WallCellCovers(const WallCellCovers &) = delete;
    WallCellCovers &operator=(const WallCellCovers &) = delete;

    void request(WallCollectionViewCell *cell, const platform::IndexPath &path);
    void cancel(const platform::CollectionViewCell *cell);
    // Cancels the requests of cells scrolled away, and asks again for cells placed at another
    // cover size than the grid's now.
    void requestForVisibleCells();
    // Requests made and neither answered nor cancelled.
    int pendingCount() const { return m_requests.pendingCount(); }

private:
    void deliver(const QString &section, const QString &serviceId, const QString &key, const platform::Image &image);

    Host m_host;
    CoverRequests m_requests;
    // Answers that come after the wall went find nothing to hand their cover to.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
