#pragma once
// Generated catalogues for tests and benchmarks: realistic records in the shapes the service sends.
#include "model/CollectionItem.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class DiscItem;

namespace catalogue_generator {

// A disc title "D<index>" with genres, 15 credits, watched events, audio tracks and subtitles.
std::shared_ptr<DiscItem> generatedDisc(int index);

// The movie or series "C<index>" that every third generated disc title is connected to.
CollectionItemPtr connectedTitle(int index);

// A "GetElementsInCollectionSimpleV2" reply of `count` titles: disc titles, series and movies
// in equal parts, with the attributes the full collection list carries.
QByteArray collectionListReply(int count);

// Saves `count` disc titles and their connected titles in batched transactions.
// Returns false (with a message on stderr) at the first failure.
bool saveGeneratedCatalogue(int count, int batch = 500);

// The count a benchmark was given as its first argument, or `fallback`.
int countArgument(int argc, char *argv[], int fallback);

// Runs `work` `runs` times and prints the label, the median and the longest time in milliseconds,
// and what the last run returned (a count of rows, titles or results).
void measure(const char *label, int runs, const std::function<qint64()> &work);

// A private data root with a fresh settings store for the life of the object, so a benchmark
// never touches the user's catalogue.
class TemporaryDataRoot {
public:
    TemporaryDataRoot();

private:
    QTemporaryDir m_root;
};

} // namespace catalogue_generator
