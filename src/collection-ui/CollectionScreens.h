#pragma once

// Registers the collection screen under the collection navigation identifier, and the list
// cells under their nib names.
void registerCollectionScreens();
