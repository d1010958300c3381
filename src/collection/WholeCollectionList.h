#pragma once

#include <QObject>
#include <functional>
#include <memory>

struct CollectionItems;

// A start from the stored list shows the list's first titles while the rest is read. What acts
// on every title (select all, a random title, the title after the last one shown, an index
// letter past the start) waits for the whole list and then runs, rather than act on the start
// alone or be dropped.
class WholeCollectionList {
public:
    // No list counts as whole: there is nothing to wait for.
    static bool isWhole(const std::shared_ptr<const CollectionItems> &items);
    // The shown list.
    static bool isWhole();
    // Runs `act` now when the shown list is whole; otherwise once a whole list is shown, after
    // the screens have taken it up, unless `context` is gone by then. Held acts run in the order
    // they were asked for.
    static void whenWhole(QObject *context, std::function<void()> act);
};
