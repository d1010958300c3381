#pragma once

#include "model/CollectionItem.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace platform {
class View;
} // namespace platform

// Copies of titles as stored, for actions that upload a title's whole personal data: a list
// record holds only what the list shows, and an upload from it cleared the purchase, the value
// and the condition on the service.
//
// A few titles are read at once on the caller's (main) thread. More are read on a worker, one
// title per trip to the catalogue's queue and never inside a transaction, while a box over
// `progressOver` (when given) counts them; the main thread stays free. The answer always comes on the main
// queue once every title has been tried, even when the view has gone; titles that could not be
// read, or are no longer stored, are left out, logged and named in an alert.
class StoredTitlesReader {
public:
    struct Result {
        CollectionItemList copies;
        QStringList leftOut; // titles as shown, or service ids
    };
    // Runs on the worker for each copy just read; false leaves the copy out of the answer.
    using Prepare = std::function<bool(const CollectionItemPtr &copy)>;
    using Done = std::function<void(const Result &)>;

    // Up to this many titles are read on the caller's thread, with no box.
    static constexpr qsizetype readAtOnceLimit = 25;
    static constexpr int progressTag = 905;

    // A series is read only when `withSeries`; a batch change of lending or watching never
    // takes one as a whole.
    static void read(const CollectionItemList &items, bool withSeries, platform::View *progressOver, Done done,
                     Prepare prepare = {});

    static QString progressText(qsizetype read, qsizetype total);
};
