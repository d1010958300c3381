#include "collection-ui/WallCellCovers.h"

#include "model/CoverDisplay.h"
#include "model/CoverImageType.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewCell.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"
#include "ui/cells/WallCollectionViewCell.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QPointer>
#include <utility>

using platform::IndexPath;

WallCellCovers::WallCellCovers(Host host) : m_host(std::move(host)) {}

void WallCellCovers::requestForVisibleCells()
{
    platform::CollectionView *grid = m_host.grid();
    if (!grid)
        return;
    // The grid's layout follows a new size only when laid out: asked before, the covers would
    // be of the size the wall had before (none, in its first animated layout).
    grid->layoutIfNeeded();
    for (const platform::View *cell : m_requests.pendingOutside(grid->bounds()))
        cancel(static_cast<const platform::CollectionViewCell *>(cell));
    const QSizeF coverSize = m_host.coverSize();
    for (platform::CollectionViewCell *cell : grid->visibleCells()) {
        auto *wallCell = dynamic_cast<WallCollectionViewCell *>(cell);
        if (!wallCell)
            continue;
        const CoverRequests::Request *asked = m_requests.find(cell);
        if (asked && asked->size == coverSize)
            continue;
        const IndexPath path = grid->indexPathForCell(cell);
        if (path.section() < 1)
            continue;
        if (asked) {
            // Placed while the wall had another width (none yet, in its first animated layout):
            // drawn and asked again at the settled size, the first request cancelled.
            wallCell->updatePlaceholderWithCoverSize(coverSize);
            wallCell->updateBoxSetImageWithCoverSize(coverSize);
            wallCell->updateImageSizeWithCoverSize(coverSize);
        }
        request(wallCell, path);
    }
}

void WallCellCovers::request(WallCollectionViewCell *cell, const IndexPath &path)
{
    cancel(cell);
    const CollectionItemPtr item = m_host.itemAt(path);
    if (!item)
        return;
    CoverRequests::Request request;
    request.item = item;
    request.type = CoverImageType::Wall;
    request.size = m_host.coverSize();
    request.key = item->coverIdForCoverType(request.type, request.size);
    request.section = m_host.sectionName(path.section());
    m_requests.add(cell, request);
    const std::weak_ptr<char> alive = m_alive;
    QPointer<WallCollectionViewCell> target(cell);
    const QString key = request.key;
    const QString section = request.section;
    const QString serviceId = item->serviceId();
    CoverDisplay::createImageWithCoverKey(*item, request.type, request.size, key,
                                          [this, alive, target, key, section, serviceId](const platform::Image &image,
                                                                                         bool fromCache) {
        if (alive.expired())
            return;
        if (!fromCache) {
            deliver(section, serviceId, key, image);
            return;
        }
        // From the memory cache the answer comes at once, to the cell that asked.
        CoverRequests::Request *own = target ? m_requests.find(target.data()) : nullptr;
        if (!own || own->key != key)
            return;
        m_requests.markAnswered(target.data());
        if (!image.isNull())
            target->imageView()->setImage(image);
    });
}

void WallCellCovers::deliver(const QString &section, const QString &serviceId, const QString &key,
                             const platform::Image &image)
{
    m_requests.markDelivered(key);
    platform::CollectionView *grid = m_host.grid();
    if (image.isNull() || !grid)
        return;
    // The cell that asked may show another title by now: the image goes to the cells that show
    // this record in this section.
    const int gridSection = m_host.gridSectionOf(section);
    if (gridSection < 1)
        return;
    for (const IndexPath &path : m_host.indexPathsByServiceId().value(serviceId)) {
        if (path.section() != gridSection)
            continue;
        auto *cell = dynamic_cast<WallCollectionViewCell *>(grid->cellForItemAtIndexPath(path));
        if (!cell)
            continue;
        const CoverRequests::Request *own = m_requests.find(cell);
        if (own && own->key != key)
            continue; // it waits for the cover at another size
        cell->imageView()->setImage(image);
        FadeCoverAnimation::startCoverFadeAnimation(cell->imageView());
    }
}

void WallCellCovers::cancel(const platform::CollectionViewCell *cell)
{
    if (!m_requests.contains(cell))
        return;
    if (auto *wallCell = dynamic_cast<const WallCollectionViewCell *>(cell))
        FadeCoverAnimation::stopCoverFadeAnimation(wallCell->imageView());
    // With the size of the request, not of the image view: after a size change they differ.
    m_requests.cancel(cell);
}
