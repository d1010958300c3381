#pragma once

// The collection list's stored arrangement: the first list of a process shown from it, queued
// ahead of the full rebuild (which still runs and replaces it), and each rebuilt list kept in it
// for the next start. Reads and sets the list's state; the list stays its only caller.

#include "database/CollectionList.h"
#include "database/StoredCollectionArrangement.h"
#include "model/CollectionItem.h"

#include <QList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Operation;
class OperationQueue;
}

class CollectionListStoredList {
public:
    using Request = CollectionList::Request;

    // The test hold of the rest of a start (CollectionList::setRestOfStartHold).
    static std::function<void()> &restOfStartHold();
    static void addStoredListOperation(CollectionList &list, platform::OperationQueue &queue, const Request &request);
    // Publishes the list's first screenful from the stored arrangement as soon as its rows are
    // read, then returns the whole list arranged as stored.
    static std::shared_ptr<CollectionItems> storedList(CollectionList &list, const Request &request,
                                                       const std::weak_ptr<platform::Operation> &operation);
    // Marks set on the stored list's records while the rebuild ran, set on the rebuilt list's
    // (over the places both show: the stored list's start shows fewer).
    static void carryCheckMarks(const CollectionItems &stored, const CollectionItems &rebuilt);
    // What a rebuild of `request` is built from, taken before it reads; none for a search.
    static StoredCollectionArrangement::Stamp storedStamp(const CollectionList &list, const Request &request);
    // Whether a rebuilt list is to be stored: the newest asked for, nothing it was built from
    // changed while it was built, and not stored under its stamp already.
    static bool keepsArrangement(const CollectionList &list, const Request &request,
                                 const StoredCollectionArrangement::Stamp &stamp);
    // Stores it on this thread, giving up when a newer list is asked for meanwhile.
    static void keepArrangement(const CollectionList &list, StoredCollectionArrangement::Saving &saving,
                                const CollectionItems &items, const Request &request,
                                const StoredCollectionArrangement::Stamp &stamp);

private:
    using Fetched = CollectionList::Fetched;
    using ChangedTitle = CollectionList::ChangedTitle;
    // Moves the fetched tables' records to `records`, with the keys that name them in the stored
    // arrangement beside; false when one cannot be named.
    static bool takeRecords(std::vector<Fetched> &fetched, CollectionItemList &records, QList<qint64> &keys);
    // The start of the stored list: the rows of its first records, read by rowid.
    static std::shared_ptr<CollectionItems> storedHead(CollectionList &list, const Request &request,
                                                       const QVariantMap &sorting,
                                                       const StoredCollectionArrangement::Arrangement &arrangement);
    // With no stored arrangement to trust, for a long list sorted by title: the arrangement of
    // its start, worked out from every listed title's sort title; none for another sorting or a
    // short list, or when a statement failed.
    static std::optional<StoredCollectionArrangement::Arrangement>
    titleHeadArrangement(CollectionList &list, const Request &request, const QVariantMap &sorting);
    // The keys beside the records of the held list, when `items` is that list; else none.
    static std::optional<StoredCollectionArrangement::KnownRowids> heldRowids(const CollectionList &list,
                                                                             const CollectionItems &items);
};
