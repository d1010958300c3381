/*
 * Holds the defaults a layout falls back on, plus the link by which it reports changes.
 * invalidateLayout() only notifies the collection view and computes nothing itself.
 */
#include "platform/views/CollectionViewLayout.h"

#include "platform/views/CollectionView.h"

namespace platform {

std::optional<LayoutAttributes> CollectionViewLayout::layoutAttributesForSupplementaryView(const QString &,
                                                                                           const IndexPath &) const
{
    return std::nullopt;
}

std::optional<LayoutAttributes> CollectionViewLayout::layoutAttributesForDecorationView(const QString &,
                                                                                        const IndexPath &) const
{
    return std::nullopt;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const QRectF &newBounds) const
{
    // Only sizes are compared: scrolling a 320 by 480 area keeps the prepared layout, while
    // turning it to 480 by 320 asks for a new one.
    return newBounds.size() != m_preparedBounds.size();
}

QPointF CollectionViewLayout::targetContentOffsetForProposedContentOffset(const QPointF &proposed,
                                                                          const QPointF &) const
{
    return proposed;
}

void CollectionViewLayout::invalidateLayout()
{
    // A layout not attached to a collection view has nobody to notify.
    if (m_collectionView && !m_preparing)
        m_collectionView->layoutDidInvalidate();
}

void CollectionViewLayout::registerDecorationView(const QString &kind, DecorationFactory factory)
{
    // Registering a kind again replaces its earlier factory.
    m_decorations.insert(kind, std::move(factory));
}

} // namespace platform
