#pragma once

#include "collection-ui/EmptyBrowseViewController.h"

// The tablet cover flow of the collection screen; it shows nothing until its own screen is built.
class FVCollectionItemsCoverFlowViewController : public EmptyBrowseViewController {
public:
    using EmptyBrowseViewController::EmptyBrowseViewController;
};
