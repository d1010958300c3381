/*
 * Builds the attributes of cells, supplementary views and decoration views, and compares them by
 * identity. The factories set only what identifies the element; the layout fills in the rest.
 */
#include "platform/views/LayoutAttributes.h"

namespace platform {

LayoutAttributes LayoutAttributes::forCell(const IndexPath &indexPath)
{
    LayoutAttributes attributes;
    attributes.m_indexPath = indexPath;
    return attributes;
}

LayoutAttributes LayoutAttributes::forSupplementaryView(const QString &kind,
                                                        const IndexPath &indexPath)
{
    LayoutAttributes attributes;
    attributes.m_category = Category::SupplementaryView;
    attributes.m_kind = kind;
    attributes.m_indexPath = indexPath;
    return attributes;
}

LayoutAttributes LayoutAttributes::forDecorationView(const QString &kind, const IndexPath &indexPath)
{
    LayoutAttributes attributes;
    attributes.m_category = Category::DecorationView;
    attributes.m_kind = kind;
    attributes.m_indexPath = indexPath;
    return attributes;
}

void LayoutAttributes::setSize(const QSizeF &size)
{
    // Resizing keeps the centre, whereas QRectF::setSize holds the top left corner. A 10 by 10
    // frame at the origin set to 20 by 20 ends with its corner at (-5, -5).
    const QPointF c = m_frame.center();
    m_frame.setSize(size);
    m_frame.moveCenter(c);
}

bool LayoutAttributes::isSameElement(const LayoutAttributes &other) const
{
    // Frame, alpha and the other placement values are left out, so an element that moved still
    // matches.
    return m_category == other.m_category && m_kind == other.m_kind
        && m_indexPath == other.m_indexPath;
}

} // namespace platform
