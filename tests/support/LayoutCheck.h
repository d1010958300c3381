#pragma once

#include <QList>
#include <QString>
#include <gtest/gtest.h>

class QObject;

namespace platform {
class View;
} // namespace platform

namespace filvano::test {

// What a person would see as broken on a settled screen.
enum class LayoutRule {
    CellPlace,      // a visible table or collection cell is not drawn at its index path's rect
    StrayCell,      // a visible cell of a table or collection stands for no index path
    CellOverlap,    // two visible cells are drawn over each other
    OutsideParent,  // a control or accessory reaches past a view that clips it (its cell, a sheet)
    ClippedText,    // a label's text does not fit where it is drawn, and is not elided
    ZeroSize,       // a visible control, label or image with content has no width or height
    OutsideWindow,  // a screen, sheet or overlay is drawn past the window's edges
};

// A deliberate exception for one test: the views it names (the one view, or every view of the
// class) are not held to `rule`. `reason` says why a person sees nothing wrong; it must be given.
struct LayoutExemption {
    LayoutRule rule;
    const QObject *view = nullptr;
    const char *className = nullptr;
    const char *reason = nullptr;
};

// The one layout check of screen tests and screenshot cases. Walks what is visible under
// `root` (a window, usually) as it is drawn now and lists every violation with the view's
// class path and geometry. Call it on a settled screen; during an animation cells move.
::testing::AssertionResult layoutIsSound(platform::View &root, const QList<LayoutExemption> &exemptions = {});

} // namespace filvano::test
