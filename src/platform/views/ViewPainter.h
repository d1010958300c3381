#pragma once

namespace platform {

class View;

// How a view is drawn: its background, its subviews' shadows, its border, the snapshot that
// stands in for a scaled subtree, the mask that cuts its rounded corners, its opacity, and
// whether Qt may leave out what lies beneath it. The view keeps the values; this reads them.
class ViewPainter {
public:
    // True when painting would open a painter for nothing (most containers).
    static bool paintsNothing(const View &view);
    static void paint(View &view);
    static bool hasSubviewShadows(const View &view);

    static void updateOpaquePainting(View &view);
    static void updateOpaquePaintingOfSubviews(View &view);
    static bool isUnderTranslucentAncestor(const View &view);
    static bool isThinnerThanAPixel(const View &view);
    static void updateClipMask(View &view);

    // The drawn alpha through an opacity effect; a transparent view is left out of painting.
    static void applyOpacity(View &view, double alpha);
    // Hides the widget so that Qt paints again where it was, also with its updates off.
    static void hide(View &view);

    // While the transform scales the subtree: a picture of the view at the identity stands in
    // for it, its live children hidden.
    static void beginSnapshot(View &view);
    static void endSnapshot(View &view);
};

} // namespace platform
