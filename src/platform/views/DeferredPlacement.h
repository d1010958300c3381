#pragma once

#include <QHash>
#include <QPointer>

namespace platform {

class View;

// Subviews a view left where they were when its bounds origin moved, because it was about to
// place them anew (a grid re-placing the cells that scroll out): placing a widget costs a move
// with its repaint marks and events, and a whole screen of cells was moved twice per step.
// Each is placed at its presentation frame when it is shown again or when the step ends.
class DeferredPlacement {
public:
    void defer(View *view);
    bool isEmpty() const { return m_views.isEmpty(); }
    // Places `view` if it waits; call before it shows again.
    void placeIfDeferred(View *view);
    // Places every waiting view that is shown; hidden ones wait until they show.
    void placeShown();

private:
    QHash<const View *, QPointer<View>> m_views;
};

} // namespace platform
