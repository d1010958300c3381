/*
 * Loads covers into cells, with one request on record per cell. request() replaces the cell's
 * earlier request and hands the item a callback carrying the new token; the callback fills the
 * image only while that token is still the cell's own.
 */
#include "ui/services/CellCovers.h"

#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/View.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QPointer>
#include <utility>

void CellCovers::request(platform::View *cell, platform::ImageView *imageView, const CollectionItemPtr &item, CoverImageType type,
                         const QSizeF &size)
{
    // Comes before the null check, so a reused cell without an item also drops its old load.
    cancel(cell, imageView);
    if (!item)
        return;
    CoverRequests::Request request;
    request.item = item;
    request.type = type;
    request.size = size;
    request.key = item->coverIdForCoverType(type, size);
    const quint64 token = m_requests.add(cell, request);
    QPointer<QObject> owner(m_owner);
    QPointer<platform::View> target(cell);
    QPointer<platform::ImageView> image(imageView);
    const bool showsEmpty = m_empty == EmptyCover::Shown;
    // The owner holds this object: while the owner lives, so does `this`.
    CollectionItem::CoverCallback answer = [this, owner, target, image, token, showsEmpty](const platform::Image &cover,
                                                                                          bool fromCache) {
        // The owner is tested before m_requests is touched, since that member may be gone with it.
        if (!owner || !target || !image)
            return;
        // Only the request the cell still makes may fill it.
        CoverRequests::Request *own = m_requests.find(target.data());
        // A cell reused for a second title holds a new token, so the first title's late answer
        // ends here.
        if (!own || own->token != token)
            return;
        // Done before the empty check, so an answer without an image counts as answered too.
        m_requests.markAnswered(target.data());
        if (cover.isNull() && !showsEmpty)
            return;
        image->setImage(cover);
        if (!cover.isNull() && !fromCache)
            FadeCoverAnimation::startCoverFadeAnimation(image.data());
    };
    if (m_source == Source::ImageHost)
        item->loadImageWithCoverType(type, size, std::move(answer));
    else
        item->createImageWithCoverType(type, size, std::move(answer));
}

void CellCovers::cancel(const platform::View *cell, platform::ImageView *imageView)
{
    if (!m_requests.contains(cell))
        return;
    // Stopped only for a cell with a request on record.
    if (imageView)
        FadeCoverAnimation::stopCoverFadeAnimation(imageView);
    m_requests.cancel(cell);
}
