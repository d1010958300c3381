/*
 * Keeps views whose placement was put off and later moves each to its presentation frame, skipping
 * those already drawn where they belong.
 */
#include "platform/views/DeferredPlacement.h"

#include "platform/views/View.h"

namespace platform {

void DeferredPlacement::defer(View *view)
{
    m_views.insert(view, view);
}

void DeferredPlacement::placeIfDeferred(View *view)
{
    // Given a new frame on the way, it is in place already.
    if (m_views.remove(view) && view->geometry() != view->drawnGeometry())
        view->updateGeometryFromPresentation();
}

void DeferredPlacement::placeShown()
{
    for (auto it = m_views.begin(); it != m_views.end();) {
        View *view = it.value();
        // A view destroyed while waiting reads as null here, so its entry is dropped without
        // placing.
        if (view && view->isHidden()) {
            ++it;
            continue;
        }
        it = m_views.erase(it);
        if (view && view->geometry() != view->drawnGeometry())
            view->updateGeometryFromPresentation();
    }
}

} // namespace platform
