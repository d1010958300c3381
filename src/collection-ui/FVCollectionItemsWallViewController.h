#pragma once

#include "collection-ui/EmptyBrowseViewController.h"

// The cover wall of the collection screen; it shows nothing until its own screen is built.
class FVCollectionItemsWallViewController : public EmptyBrowseViewController {
public:
    using EmptyBrowseViewController::EmptyBrowseViewController;
};
