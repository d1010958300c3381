#pragma once

// The details screen's animations, run one at a time from a queue of their raw values.
namespace DetailsAnimation {
enum Kind : unsigned { covers = 0, backdrop = 1, showPlayButton = 2, hidePlayButton = 3 };
} // namespace DetailsAnimation

// Tags of the details toolbar's buttons, by which the screen finds the button a popover points
// at; untagged buttons carry none.
namespace DetailsBarButton {
enum Tag : int { none = 0, lent = 1, share = 2, download = 3, watched = 4, convert = 5, configure = 6 };
} // namespace DetailsBarButton
