#pragma once

#include <QRectF>
#include <QString>

namespace platform {
class CollectionView;
} // namespace platform

// What lies behind the wall's covers: the theme's colour as the grid's own, and, where the user
// asked for it, the blurred picture for the device and orientation in a view behind the grid.
class WallBackground {
public:
    // Sets the colour, and makes (at `frame`), replaces or removes the picture.
    static void apply(platform::CollectionView *grid, const QRectF &frame, const QString &theme, bool landscape);
    // The picture fills the background, which may have been made before the grid had its size.
    static void layOut(platform::CollectionView *grid);
};
