#pragma once

#include "platform/views/IndexPathUpdate.h"

#include <QList>
#include <functional>

namespace platform {

// Row and section changes gathered between begin and end (nested pairs count as one) and handed
// to the table together at the outermost end. Deletes and reloads name rows as they were before,
// inserts as they are after. Changes that do not agree with the counts before and after are
// logged and the table reloads all its data instead.
class TableViewBatchUpdates {
public:
    struct Host {
        // The data source's counts; `fresh` asks it again.
        std::function<QList<int>(bool fresh)> counts;
        std::function<void()> reloadData;
        // The changes agree with the counts: the table carries its rows over and shows them.
        std::function<void(const IndexPathUpdate &, bool animated, std::function<void(bool)> completion)> apply;
    };

    explicit TableViewBatchUpdates(Host host) : m_host(std::move(host)) {}

    void begin();
    void end();
    // `completion` runs once the changes are shown, with false after a full reload; inside an
    // outer batch at once.
    void perform(const std::function<void()> &updates, std::function<void(bool)> completion);
    // A change outside begin and end is a batch of its own.
    void record(const std::function<void(IndexPathUpdate &)> &change, bool animated);

private:
    void apply(std::function<void(bool)> completion);

    Host m_host;
    int m_depth = 0;
    QList<int> m_oldCounts;
    IndexPathUpdate m_pending;
    bool m_animated = false;
};

} // namespace platform
