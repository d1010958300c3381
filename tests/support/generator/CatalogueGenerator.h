#pragma once
// Generated catalogues for tests and benchmarks: realistic records in the shapes the service sends.
#include "model/CollectionItem.h"

#include <memory>

class DiscItem;

namespace catalogue_generator {

// A disc title "D<index>" with genres, 15 credits, watched events, audio tracks and subtitles.
std::shared_ptr<DiscItem> generatedDisc(int index);

// The movie or series "C<index>" that every third generated disc title is connected to.
CollectionItemPtr connectedTitle(int index);

// Saves `count` disc titles and their connected titles in batched transactions.
// Returns false (with a message on stderr) at the first failure.
bool saveGeneratedCatalogue(int count, int batch = 500);

} // namespace catalogue_generator
