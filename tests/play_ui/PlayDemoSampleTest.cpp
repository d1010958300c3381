// The demo's sample gives "The Lantern Keeper" the paths under which a Dune player finds it, so
// the play screen's Dune entry has something to start.
#include "record_ops/DemoSampleFixture.h"

#include "model/DiscItem.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using PlayDemoSampleTest = DemoSampleFixture;

TEST_F(PlayDemoSampleTest, TheLanternKeeperCarriesItsDunePaths)
{
    auto added = DiscItem::discTitleWithServiceId(QStringLiteral("D101"));
    ASSERT_TRUE(RecordOpsTest::offMain([&] { return added->addToCollection(); }).ok());
    const QVariantList paths = DiscItem::discTitleWithServiceId(QStringLiteral("D101"))->dunePaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0).toMap(), (QVariantMap{{QStringLiteral("name"), QStringLiteral("Main Movie")},
                                                {QStringLiteral("type"), QStringLiteral("BluRay")},
                                                {QStringLiteral("path"), QStringLiteral("smb://demo-nas/films/The Lantern Keeper")}}));
    EXPECT_EQ(paths.at(1).toMap().value(QStringLiteral("type")).toString(), QStringLiteral("File"));
}

} // namespace
} // namespace filvano::test
