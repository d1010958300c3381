#include "support/Waits.h"

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace filvano::test {
namespace {

bool ranPastTheWait = false;
int calledAt = 0;

// A fixture's helper around a wait, as the screen fixtures have them.
void openScreen(const filvano::test::CallSite &where = filvano::test::CallSite::current())
{
    requireReached(false, "the screen's loads", where);
    ranPastTheWait = true;
}

void aTestBody()
{
    calledAt = int(filvano::test::CallSite::current().line()) + 1;
    openScreen();
    ranPastTheWait = true;
}

} // namespace

// An ASSERT inside a helper used to end only the helper: the test went on after its wait timed out.
TEST(WaitsTest, ATimedOutWaitEndsTheTestAndNamesTheCallersLine)
{
    ::testing::TestPartResultArray failures;
    {
        const ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        EXPECT_THROW(aTestBody(), WaitTimedOut);
    }
    EXPECT_FALSE(ranPastTheWait);
    ASSERT_EQ(failures.size(), 1);
    const ::testing::TestPartResult &failure = failures.GetTestPartResult(0);
    EXPECT_EQ(failure.line_number(), calledAt);
    EXPECT_EQ(std::string(failure.file_name()), std::string(filvano::test::CallSite::current().file_name()));
    EXPECT_THAT(failure.message(), ::testing::HasSubstr("timed out waiting for the screen's loads"));

    requireReached(true, "a state already reached");
}

} // namespace filvano::test
