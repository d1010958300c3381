/*
 * Keeps the stacked views of a grid cell in step with its state. Selecting, highlighting and
 * swapping a background each end in updateBackgrounds(), which decides whether the selected
 * background shows. Layout then gives the content and both backgrounds the same area.
 */
#include "platform/views/CollectionViewCell.h"

#include "platform/views/ReuseSupport.h"

namespace platform {

CollectionViewCell::CollectionViewCell(QWidget *parent) : ReusableView(parent), m_contentView(new View)
{
    addSubview(m_contentView);
}

void CollectionViewCell::replaceBackground(View *&slot, View *view)
{
    if (replaceSlotView(this, slot, view, 0))
        updateBackgrounds();
}

void CollectionViewCell::setBackgroundView(View *view)
{
    replaceBackground(m_backgroundView, view);
}

void CollectionViewCell::setSelectedBackgroundView(View *view)
{
    replaceBackground(m_selectedBackgroundView, view);
    // Keeps the selected background above the normal one, which is not hidden while the cell is
    // selected and so has to be covered.
    if (m_selectedBackgroundView && m_backgroundView)
        insertSubviewAbove(m_selectedBackgroundView, m_backgroundView);
}

void CollectionViewCell::setSelected(bool selected)
{
    m_selected = selected;
    updateBackgrounds();
}

void CollectionViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    updateBackgrounds();
}

void CollectionViewCell::updateBackgrounds()
{
    // Either flag alone shows the view, so clearing the highlight of a selected cell leaves it
    // visible.
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setHidden(!(m_selected || m_highlighted));
}

void CollectionViewCell::prepareForReuse()
{
    // Goes through the virtual setters, so a subclass that overrides them also sees the reset.
    setSelected(false);
    setHighlighted(false);
}

void CollectionViewCell::layoutSubviews()
{
    // Subview frames start at the cell's own origin, so only the size of the bounds is used.
    const QRectF area(QPointF(), bounds().size());
    m_contentView->setFrame(area);
    if (m_backgroundView)
        m_backgroundView->setFrame(area);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(area);
}

} // namespace platform
