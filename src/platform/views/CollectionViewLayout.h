#pragma once

#include "platform/views/LayoutAttributes.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>

namespace platform {

class CollectionView;
class ReusableView;

// Decides where a collection view's elements go. The collection view calls prepare() once
// after each invalidation, then asks for the content size and for the elements of the area it
// shows. Subclasses (a flow layout, a cover flow) override those.
class CollectionViewLayout : public QObject {
    Q_OBJECT
public:
    using DecorationFactory = std::function<ReusableView *()>;

    explicit CollectionViewLayout(QObject *parent = nullptr) : QObject(parent) {}

    CollectionView *collectionView() const { return m_collectionView; }

    virtual void prepare() {}
    virtual QSizeF contentSize() const = 0;
    virtual QList<LayoutAttributes> layoutAttributesForElementsInRect(const QRectF &rect) const = 0;
    virtual std::optional<LayoutAttributes> layoutAttributesForItem(const IndexPath &indexPath) const = 0;
    virtual std::optional<LayoutAttributes> layoutAttributesForSupplementaryView(const QString &kind,
                                                                                 const IndexPath &indexPath) const;
    virtual std::optional<LayoutAttributes> layoutAttributesForDecorationView(const QString &kind,
                                                                              const IndexPath &indexPath) const;
    // Whether a change of the visible area (scrolling or resizing) calls for a new prepare(); by
    // default when its size differs from the one the layout was last prepared for.
    virtual bool shouldInvalidateLayoutForBoundsChange(const QRectF &newBounds) const;
    // Where a drag should come to rest; layouts that snap to items override it.
    virtual QPointF targetContentOffsetForProposedContentOffset(const QPointF &proposed,
                                                                const QPointF &velocity) const;

    // The collection view prepares the layout again before its next use. Ignored while the
    // layout prepares: a layout may set its own properties there.
    void invalidateLayout();

    void registerDecorationView(const QString &kind, DecorationFactory factory);
    DecorationFactory decorationFactory(const QString &kind) const { return m_decorations.value(kind); }

protected:
    // The visible area the layout was last prepared for.
    QRectF preparedBounds() const { return m_preparedBounds; }

private:
    friend class CollectionView;
    CollectionView *m_collectionView = nullptr;
    QRectF m_preparedBounds;
    bool m_preparing = false;
    QHash<QString, DecorationFactory> m_decorations;
};

} // namespace platform
