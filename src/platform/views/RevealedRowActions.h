#pragma once

namespace platform {

class View;

// What a swipe left showing on a row: a swipe cell's buttons slid into view, a table's Delete.
// Escape closes them as a tap beside them does.
namespace RevealedRowActions {

// Closes those shown on screen under `root`; true when there was one.
bool closeUnder(View *root);

} // namespace RevealedRowActions
} // namespace platform
