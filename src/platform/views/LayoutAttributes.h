#pragma once

#include "platform/views/IndexPath.h"

#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariantMap>

namespace platform {

// Where and how a layout places one element of a collection view: a cell, a supplementary
// view (header, footer) or a decoration view. A value type: layouts that need to hand their
// views more (a colour, say) put it in `info`, which the view reads in applyLayoutAttributes.
class LayoutAttributes {
public:
    enum class Category { Cell, SupplementaryView, DecorationView };

    LayoutAttributes() = default;

    static LayoutAttributes forCell(const IndexPath &indexPath);
    static LayoutAttributes forSupplementaryView(const QString &kind, const IndexPath &indexPath);
    static LayoutAttributes forDecorationView(const QString &kind, const IndexPath &indexPath);

    Category category() const { return m_category; }
    // The supplementary or decoration kind; empty for cells.
    QString representedElementKind() const { return m_kind; }
    IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const IndexPath &path) { m_indexPath = path; }

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    QPointF center() const { return m_frame.center(); }
    void setCenter(const QPointF &center) { m_frame.moveCenter(center); }
    QSizeF size() const { return m_frame.size(); }
    void setSize(const QSizeF &size);

    double alpha() const { return m_alpha; }
    void setAlpha(double alpha) { m_alpha = alpha; }
    // Applied around the element's centre, as a view's transform.
    QTransform transform() const { return m_transform; }
    void setTransform(const QTransform &transform) { m_transform = transform; }
    int zIndex() const { return m_zIndex; }
    void setZIndex(int zIndex) { m_zIndex = zIndex; }
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    QVariantMap info() const { return m_info; }
    void setInfo(const QVariantMap &info) { m_info = info; }

    // Identifies the element: same category, kind and index path.
    bool isSameElement(const LayoutAttributes &other) const;

private:
    Category m_category = Category::Cell;
    QString m_kind;
    IndexPath m_indexPath;
    QRectF m_frame;
    double m_alpha = 1.0;
    QTransform m_transform;
    int m_zIndex = 0;
    bool m_hidden = false;
    QVariantMap m_info;
};

} // namespace platform
