#pragma once

#include "details/DetailsToolbar.h"

class FVCollectionItemDetailsViewController;

namespace platform {
class BarButtonItem;
}

// The details toolbar's side of its screen: the state its buttons follow, read from the
// screen's configuration and record, and the part of the screen each of its actions goes to.
DetailsToolbar::State detailsToolbarState(const FVCollectionItemDetailsViewController &screen);
// `sender` is the button pressed; null when the action came from a menu or a key.
void performDetailsToolbarAction(FVCollectionItemDetailsViewController &screen, DetailsToolbar::Action action,
                                 platform::BarButtonItem *sender);
