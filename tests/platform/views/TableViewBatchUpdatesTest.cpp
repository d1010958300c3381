#include "platform/views/TableViewBatchUpdates.h"

#include <gtest/gtest.h>

#include <QList>
#include <functional>
#include <optional>

namespace platform {
namespace {

// The gathering of updates on its own: a host with one section whose row count goes from `before`
// to `after` when the data source is asked again, and that records what it was asked to show.
struct BatchHost {
    QList<int> before{3};
    QList<int> after{3};
    int reloads = 0;
    struct Applied {
        bool animated;
        std::optional<IndexPath> firstRowGoesTo;
    };
    QList<Applied> applied;

    TableViewBatchUpdates make()
    {
        TableViewBatchUpdates::Host host;
        host.counts = [this](bool fresh) { return fresh ? after : before; };
        host.reloadData = [this] { ++reloads; };
        host.apply = [this](const IndexPathUpdate &update, bool animated, std::function<void(bool)> completion) {
            applied.append({animated, update.newIndexPath(IndexPath(0, 0))});
            if (completion)
                completion(true);
        };
        return TableViewBatchUpdates(host);
    }
};

TEST(TableViewBatchUpdatesTest, NestedBatchesAreShownOnceAtTheOutermostEnd)
{
    BatchHost host;
    TableViewBatchUpdates batch = host.make();
    std::optional<bool> inner;
    batch.begin();
    host.after = {5};
    batch.record([](IndexPathUpdate &u) { u.insertRows({IndexPath(0, 0)}); }, false);
    // A perform inside an open batch finishes at once; its changes wait for the outer end.
    batch.perform([&] { batch.record([](IndexPathUpdate &u) { u.insertRows({IndexPath(0, 1)}); }, true); },
                  [&](bool finished) { inner = finished; });
    EXPECT_EQ(inner, true);
    EXPECT_TRUE(host.applied.isEmpty());
    batch.end();
    ASSERT_EQ(host.applied.size(), 1);
    EXPECT_TRUE(host.applied[0].animated);
    EXPECT_EQ(host.applied[0].firstRowGoesTo, IndexPath(0, 2));
    // An end without a begin does nothing.
    batch.end();
    EXPECT_EQ(host.applied.size(), 1);
}

TEST(TableViewBatchUpdatesTest, AChangeOutsideABatchIsShownAtOnce)
{
    BatchHost host;
    TableViewBatchUpdates batch = host.make();
    host.after = {2};
    batch.record([](IndexPathUpdate &u) { u.deleteRows({IndexPath(0, 0)}); }, false);
    ASSERT_EQ(host.applied.size(), 1);
    EXPECT_FALSE(host.applied[0].animated);
    EXPECT_EQ(host.applied[0].firstRowGoesTo, std::nullopt);
    EXPECT_EQ(host.reloads, 0);
}

TEST(TableViewBatchUpdatesTest, ChangesThatDisagreeWithTheCountsReloadAndReportIt)
{
    BatchHost host;
    TableViewBatchUpdates batch = host.make();
    std::optional<bool> finished;
    batch.perform(
        [&] {
            host.after = {2}; // a row went, but the change says one came
            batch.record([](IndexPathUpdate &u) { u.insertRows({IndexPath(0, 0)}); }, true);
        },
        [&](bool f) { finished = f; });
    EXPECT_EQ(finished, false);
    EXPECT_EQ(host.reloads, 1);
    EXPECT_TRUE(host.applied.isEmpty());
    // The next batch starts clean.
    host.after = {4};
    batch.record([](IndexPathUpdate &u) { u.insertRows({IndexPath(0, 0)}); }, false);
    EXPECT_EQ(host.applied.size(), 1);
}

} // namespace
} // namespace platform
