#pragma once

#include "model/CollectionItem.h"

#include <QByteArray>
#include <QObject>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

namespace platform {
class Operation;
class OperationQueue;
} // namespace platform

// What the tablet's and the phone's cover viewers share: the lock of a title's covers, the load
// of a larger cover, the neighbour a swipe leads to, and the cover scaled while it decodes.
namespace CoverViewerSupport {

// "covers_locked" above 0: the service keeps the covers as they are, no larger one is asked.
bool coversLocked(const CollectionItem &item);

// The load of one side's cover at `size`; the other side is not asked (-1).
QVariantMap loadOptions(bool front, qint64 size);

// An operation that loads the side's cover at `size` from the service (source 13) for the
// record, ignores how that went and then runs `done` on the main queue, unless the operation
// was cancelled by then.
std::shared_ptr<platform::Operation> coverLoadOperation(const CollectionItemPtr &item, bool front, qint64 size,
                                                        std::function<void()> done);

// A viewer's own load queue: one load at a time.
std::unique_ptr<platform::OperationQueue> makeLoadQueue(const QString &name);
// Cancels the queue's loads and lets it go; a load already talking to the service finishes on
// a worker, never holding up the screen.
void cancelLoads(std::unique_ptr<platform::OperationQueue> &queue);

// Whether a front cover file is stored and reads as an image (its header only).
bool hasStoredFrontCover(const CollectionItem &item);

// From the title with `serviceId` in `queue`, the next title a swipe shows: forwards for a swipe
// to the left, backwards for one to the right. Offline titles whose stored cover of the shown
// side is a thumbnail (size 1 or less) and titles without a stored front cover are passed over.
// Null when the title is not in the queue or nothing further qualifies.
CollectionItemPtr neighbour(const QList<CollectionItemPtr> &queue, const QString &serviceId, bool forward,
                            bool frontShown);

// The neighbour in the shown collection list, handed to `show`. While a start shows only the
// list's first titles, a swipe that leads past them (or from a title not among them) is carried
// out once the whole list is in, unless `context` has gone by then.
void showNeighbourInShownList(QObject *context, const QString &serviceId, bool forward, bool frontShown,
                              std::function<void(const CollectionItemPtr &)> show);

// The encoded cover at the size that fits `size` keeping its proportions (larger or smaller
// than it is), decoded at the nearest of libjpeg's fast reductions and scaled the rest of the
// way; a null image for no data or no picture.
QImage decodeToFit(const QByteArray &data, const QSizeF &size);

} // namespace CoverViewerSupport
