/*
 * Backs the cover viewers with two kinds of work: fetching one side's larger cover on an operation
 * queue, and finding the title a swipe should land on. A queue from makeLoadQueue is meant to run
 * the operations from coverLoadOperation, and cancelLoads ends it; the completion callback hops to
 * the main queue. The swipe search walks the shown list past titles with nothing to display, and
 * tries again on the whole list when the part at hand yields none. No state is kept here between
 * calls.
 */
#include "artwork-ui/CoverViewerSupport.h"

#include "collection/WholeCollectionList.h"
#include "database/CatalogueCollectionList.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CoverFiles.h"
#include "model/CoverImageType.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ImageDecoding.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <utility>

namespace CoverViewerSupport {

bool coversLocked(const CollectionItem &item)
{
    return item.value(QStringLiteral("covers_locked")).toLongLong() > 0;
}

QVariantMap loadOptions(bool front, qint64 size)
{
    return {{QStringLiteral("LoadFrontCoverKey"), front ? size : qint64(-1)},
            {QStringLiteral("LoadBackCoverKey"), front ? qint64(-1) : size}};
}

std::shared_ptr<platform::Operation> coverLoadOperation(const CollectionItemPtr &item, bool front, qint64 size,
                                                        std::function<void()> done)
{
    // The block has to ask its own operation about cancellation, but that operation exists only
    // once fromBlock has returned. An empty weak pointer is therefore shared with the block and
    // filled in below. A strong one would make the operation and its block keep each other alive.
    auto self = std::make_shared<std::weak_ptr<platform::Operation>>();
    auto operation = platform::Operation::fromBlock([item, front, size, self, done = std::move(done)] {
        // A failed load shows no message: the viewer shows what the record holds afterwards.
        (void)item->loadDataFromServer(loadOptions(front, size), LoadDataSource::UpdateImage);
        // Held by the reply, not by the operation itself: the queue lets go of it once it ends.
        const std::shared_ptr<platform::Operation> operation = self->lock();
        // Cancellation is tested at the moment of the callback, so a cancel that arrives while the
        // load is still running also suppresses done. An empty done is allowed.
        platform::DispatchQueue::main().async([operation, done] {
            if (operation && !operation->isCancelled() && done)
                done();
        });
    });
    *self = operation;
    return operation;
}

std::unique_ptr<platform::OperationQueue> makeLoadQueue(const QString &name)
{
    auto queue = std::make_unique<platform::OperationQueue>(name);
    queue->setMaxConcurrentOperationCount(1);
    return queue;
}

void cancelLoads(std::unique_ptr<platform::OperationQueue> &queue)
{
    if (!queue)
        return;
    queue->cancelAllOperations();
    // Ownership leaves the caller's pointer, which is null afterwards, so a second call returns at
    // once. The worker's capture keeps the queue alive until its last load has ended.
    std::shared_ptr<platform::OperationQueue> leaving(queue.release());
    platform::DispatchQueue::global().async([leaving] { leaving->waitUntilAllOperationsAreFinished(); });
}

bool hasStoredFrontCover(const CollectionItem &item)
{
    // Most titles a swipe passes over have no cover folder at all: one look settles them.
    const QString folder = CoverFiles::itemCoversDirectoryPathForId(item.serviceId());
    if (folder.isEmpty() || !QFileInfo::exists(folder))
        return false;
    const qint64 size = item.frontCoverSize();
    if (size < 0)
        return false;
    QImageReader reader(CoverFiles::coverPathForServiceId(item.serviceId(), CoverImageType::Front, size));
    return reader.canRead();
}

CollectionItemPtr neighbour(const QList<CollectionItemPtr> &queue, const QString &serviceId, bool forward,
                            bool frontShown)
{
    qsizetype index = -1;
    // The first match ends the loop, so a later duplicate of the id does not count. Null entries
    // are skipped.
    for (qsizetype i = 0; i < queue.size() && index < 0; ++i)
        if (queue.at(i) && queue.at(i)->serviceId() == serviceId)
            index = i;
    if (index < 0)
        return nullptr;
    // With five titles and the shown one at index 2, forward tries 3 and 4, backward tries 1 and
    // 0. The search does not wrap around at either end.
    const qsizetype step = forward ? 1 : -1;
    for (qsizetype i = index + step; i >= 0 && i < queue.size(); i += step) {
        const CollectionItemPtr &candidate = queue.at(i);
        if (!candidate)
            continue;
        if (candidate->isOfflineShowError(false) && candidate->coverSizeFront(frontShown) <= 1)
            continue;
        if (!hasStoredFrontCover(*candidate))
            continue;
        return candidate;
    }
    return nullptr;
}

void showNeighbourInShownList(QObject *context, const QString &serviceId, bool forward, bool frontShown,
                              std::function<void(const CollectionItemPtr &)> show)
{
    const auto items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    const CollectionItemPtr next = neighbour(items ? items->queue : QList<CollectionItemPtr>(), serviceId, forward,
                                             frontShown);
    if (next) {
        show(next);
        return;
    }
    // The first titles are the start of the whole list: only the whole one can say there is none.
    if (WholeCollectionList::isWhole(items))
        return;
    // The search starts afresh on the new list, because an index from the partial one may no
    // longer hold. The lambda is mutable so that show can be moved onwards.
    WholeCollectionList::whenWhole(context, [context = QPointer<QObject>(context), serviceId, forward, frontShown,
                                             show = std::move(show)]() mutable {
        if (context)
            showNeighbourInShownList(context, serviceId, forward, frontShown, std::move(show));
    });
}

QImage decodeToFit(const QByteArray &data, const QSizeF &size)
{
    if (data.isEmpty() || size.width() <= 0 || size.height() <= 0)
        return {};
    // Rounding turns a side below half a unit into 0, so each side is held at 1 or more.
    const QSize box(qMax(1, qRound(size.width())), qMax(1, qRound(size.height())));
    QSize fitted;
    // libjpeg's in-between reductions (5/8 to 7/8 of a full-size cover for a tablet) decode
    // slower than the whole file: the decoder takes the next fast one, and the rest is scaled.
    QImage image = platform::ImageDecoding::decodeCovering(data, [&](const QSize &natural) {
        // A 1000 x 2000 cover in a 300 x 400 box becomes 200 x 400, the height being the tighter
        // limit.
        fitted = natural.scaled(box, Qt::KeepAspectRatio);
        return fitted;
    });
    if (image.isNull())
        return image;
    if (fitted.isEmpty())
        fitted = image.size().scaled(box, Qt::KeepAspectRatio);
    // The proportions were settled when fitted was computed; ignoring them here lands on exactly
    // that size.
    if (image.size() != fitted)
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace CoverViewerSupport
