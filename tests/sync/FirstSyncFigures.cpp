#include "FullSyncFixture.h"

#include <QtGlobal>
#include <chrono>
#include <cstdio>

namespace filvano::test {
namespace {

// Figures, not a check: the first synchronisation of a 1,000-title account (or
// FILVANO_FIGURES_TITLES titles) from the loopback fake. Run by hand:
//   FILVANO_FIGURES_TITLES=10000 build/tests/test_service --gtest_also_run_disabled_tests
//       --gtest_filter='*FirstSynchronisationFigures*'
TEST_F(FullSyncTest, DISABLED_FirstSynchronisationFigures)
{
    const int asked = qEnvironmentVariableIntValue("FILVANO_FIGURES_TITLES");
    const int titles = asked > 0 ? asked : 1000;
    addAccountTitles(titles);
    forgetSynchronization();
    const int requestsBefore = service->peer().requestCount();

    const auto start = std::chrono::steady_clock::now();
    synchronize();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int requests = service->peer().requestCount() - requestsBefore;

    EXPECT_EQ(discRows(), titles);
    EXPECT_EQ(settings().synchronizedTimestamp(), serviceStamp());
    std::printf("first synchronisation of %d titles: %.2f s (%.2f ms per title, goal 2), %d requests (%.3f per "
                "title), at most %d in flight\n",
                titles, seconds, seconds * 1000 / titles, requests, double(requests) / titles,
                service->peer().peakConcurrentRequests());
}

} // namespace
} // namespace filvano::test
