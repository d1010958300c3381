#pragma once

#include <QList>
#include <optional>

// A position the panel may rest at: its top edge at an offset, or a height of panel shown above
// the bottom of the safe area.
struct DraggableDetailsOverlayAnchor {
    enum class Kind { top, middle };
    Kind kind = Kind::top;
    double value = 0;

    static DraggableDetailsOverlayAnchor top(double offset) { return {Kind::top, offset}; }
    static DraggableDetailsOverlayAnchor middle(double height) { return {Kind::middle, height}; }
    bool operator==(const DraggableDetailsOverlayAnchor &) const = default;
};

// The geometry of the draggable panel, apart from any view. Offsets are distances from the top
// of the safe area down to the panel's top edge; larger is lower. The screen bottom is the root
// view's height.
namespace DraggableDetailsOverlayMath {

struct Frame {
    double rootHeight = 0;
    double safeAreaTop = 0;
    double safeAreaBottom = 0;
};

// The highest the panel may go: below a maximum height measured from the root's bottom, and
// not above the minimum top offset.
double topLimit(double rootHeight, std::optional<double> maximumHeight, double minimumTopOffset);
double resolvedOffset(const DraggableDetailsOverlayAnchor &anchor, const Frame &frame, double topLimit);
// Resolved offsets, ascending; an offset less than a point from one already kept or from the
// screen bottom is dropped.
QList<double> anchorOffsets(const QList<DraggableDetailsOverlayAnchor> &anchors, const Frame &frame, double topLimit);
// The nearest offset; a tie goes to the smaller one; 0 for none.
double nearestOffset(const QList<double> &offsets, double value);

struct Release {
    bool usesDeceleration = true;
    double decelerationRate = 0.998;
    bool canSkipNextAnchor = true;
};
// Where a flick released at offset s with vertical velocity v (points per second) would coast.
double projectedOffset(double s, double v, const Release &release);
// The anchor a release settles on. Without skipping only the neighbours of the release position
// take part, so a flick moves one anchor at most.
double targetOffset(const QList<double> &offsets, double s, double projected, const Release &release);
// The projected stop lies nearer the screen bottom than the target anchor.
bool hideIndicated(double screenBottom, double projected, double target);

struct DragRules {
    bool bounce = false;
    double bounceDampening = 0.5;
    bool dragOffToHide = false;
};
struct DragStep {
    double offset = 0;
    bool preventsContentScrolling = true;
    double shadowAlpha = 1;
};
// One movement step of t points (positive down) from offset `current`.
DragStep dragStep(const QList<double> &offsets, double current, double t, double screenBottom, const DragRules &rules);

} // namespace DraggableDetailsOverlayMath
