#include "TestEnvironment.h"

#include "platform/foundation/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// What a library or the engine keeps in a standard location, and every temporary file, lands in
// the test program's own home, never in the user's.
TEST(TestProcessHomeTest, StandardLocationsAndTemporaryFilesStayInTheProgramsHome)
{
    const QString home = qEnvironmentVariable("FILVANO_TEST_HOME");
    ASSERT_FALSE(home.isEmpty());
    EXPECT_EQ(QDir::homePath(), home);
    for (const auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation,
                                QStandardPaths::GenericConfigLocation, QStandardPaths::GenericCacheLocation,
                                QStandardPaths::CacheLocation, QStandardPaths::AppLocalDataLocation}) {
        SCOPED_TRACE(int(location));
        EXPECT_TRUE(QStandardPaths::writableLocation(location).startsWith(home + QLatin1Char('/')));
    }
    EXPECT_TRUE(QDir::tempPath().startsWith(home + QLatin1Char('/')));
}

class EndedRootTest : public TestEnvironment {
protected:
    static void setUpNext() { s_current->TestEnvironment::SetUp(); }
    static inline EndedRootTest *s_current = nullptr;
};

// Once a test has ended, asking for the data root fails, and a write into its root that a later
// set-up finds fails too and is removed.
TEST_F(EndedRootTest, UsingAnEndedTestsRootFailsAndLeavesNothing)
{
    s_current = this;
    const QString root = dataRoot();
    TestEnvironment::TearDown();
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(platform::Paths::dataRoot().isEmpty()), "no test's root was set");

    QDir().mkpath(root + QStringLiteral("/Documents/.Database"));
    EXPECT_NONFATAL_FAILURE(setUpNext(), "holds: Documents, Documents/.Database");
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(platform::Paths::dataRoot(), dataRoot());
}

} // namespace
} // namespace filvano::test
