/*
 * Saves one disc to the test database and reads it back through the real catalogue, first by
 * title, then as a sign that the collection is known. The steps build on each other: the empty
 * state has to be checked before the first save.
 */
#include "CatalogueTestFixture.h"
#include "model/DiscItem.h"
#include "platform/foundation/SettingsStore.h"
#include "homeserver/DownloadsCatalogue.h"
#include "sync/FVNetworkManager.h"

#include <gtest/gtest.h>

namespace {

class DownloadsCatalogueTest : public CatalogueTestFixture {};

// The queue's own view of the catalogue: a title's name, and whether files of unknown titles
// may go at start.
TEST_F(DownloadsCatalogueTest, NamesComeFromTheRecordAndUnknownFilesWaitForAWholeCollection)
{
    DownloadsCatalogue catalogue;
    EXPECT_FALSE(catalogue.knowsWholeCollection()); // nothing synchronised yet

    auto disc = DiscItem::initWithServiceId(QStringLiteral("D101"));
    disc->setDataValue(QStringLiteral("The Lantern Keeper"), QStringLiteral("title"));
    ASSERT_TRUE(disc->saveToDatabase().ok());
    platform::Result<std::optional<QString>> name = catalogue.discTitleName(QStringLiteral("D101"));
    ASSERT_TRUE(name.ok());
    EXPECT_EQ(name.value(), QStringLiteral("The Lantern Keeper"));

    // A value under _title wins over the one under title, which is still set.
    disc->setDataValue(QStringLiteral("Lantern (director's cut)"), QStringLiteral("_title"));
    ASSERT_TRUE(disc->saveToDatabase().ok());
    EXPECT_EQ(catalogue.discTitleName(QStringLiteral("D101")).value(), QStringLiteral("Lantern (director's cut)"));

    // An unknown id is a successful lookup without a name, distinct from a failed query.
    name = catalogue.discTitleName(QStringLiteral("D404"));
    ASSERT_TRUE(name.ok());
    EXPECT_FALSE(name.value());

    EXPECT_TRUE(catalogue.knowsWholeCollection());
    // A pending full sync outweighs the saved disc.
    platform::SettingsStore::standard().setValue(FVNetworkManager::needFullSyncKey, true);
    EXPECT_FALSE(catalogue.knowsWholeCollection());
}

} // namespace
