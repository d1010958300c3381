#pragma once

class QPoint;
class QPointF;

namespace platform {

class View;

// How a change of a view's bounds origin moves the pixels already drawn with its subviews
// instead of painting them all again, and what waits for the window's next paint after it: an
// opaque view under moved pixels must not be copied by Qt until they are painted.
class ScrolledPixels {
public:
    // Moves the drawn subviews of `view` from `oldOrigin` to its bounds origin and places them
    // there; false, with nothing moved, when they must be placed and painted afresh.
    static bool scroll(View &view, const QPointF &oldOrigin);
    static bool isOpaqueUnder(const View &view);
    // The view goes away: it no longer waits for a paint.
    static void forget(View &view);
    // The window painted: the pixels moved under it are whole again.
    static void windowPainted(const View &window);

private:
    static bool canScroll(const View &view, const QPoint &delta);
    static bool isUnder(const View &view);
};

} // namespace platform
