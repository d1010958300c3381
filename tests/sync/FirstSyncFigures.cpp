#include "FullSyncFixture.h"

#include <chrono>
#include <cstdio>

namespace filvano::test {
namespace {

// Figures, not a check: the first synchronisation of a 1,000-title account from the loopback
// fake. Run by hand:
//   build/tests/test_sync --gtest_also_run_disabled_tests --gtest_filter='*FirstSynchronisationFigures*'
TEST_F(FullSyncTest, DISABLED_FirstSynchronisationFigures)
{
    const int titles = 1000;
    addAccountTitles(titles);
    forgetSynchronization();
    const int requestsBefore = service->peer().requestCount();

    const auto start = std::chrono::steady_clock::now();
    synchronize();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int requests = service->peer().requestCount() - requestsBefore;

    EXPECT_EQ(discRows(), titles);
    EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
    std::printf("first synchronisation of %d titles: %.2f s (%.2f ms per title), %d requests (%.3f per title), "
                "at most %d in flight\n",
                titles, seconds, seconds * 1000 / titles, requests, double(requests) / titles,
                service->peer().peakConcurrentRequests());
}

} // namespace
} // namespace filvano::test
