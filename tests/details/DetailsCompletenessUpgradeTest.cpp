/*
 * Runs the 3.03 upgrade step on a catalogue built from an old schema script and checks what it
 * does to stored section layouts. SetUp creates the catalogue and installs the settings updater,
 * the test writes two layouts to the standard settings store, and Updater then has to change those
 * two and leave the other item types without entries.
 */
#include "DetailsFixture.h"

#include "database/CatalogueSchema.h"
#include "database/Updater.h"
#include "details/DetailsContentConfigurator.h"
#include "platform/foundation/SettingsStore.h"

#include <QDir>
#include <QFileInfo>

namespace {

// A catalogue of the 3.03 era, before the completeness section existed.
class DetailsCompletenessUpgradeTest : public DetailsFixture {
protected:
    void SetUp() override
    {
        DetailsFixture::SetUp();
        QDir().mkpath(VOVovazuduZeridav::dbFolderPath());
        // Found relative to this source file, so the source tree must be present when the test
        // runs.
        const QString schema = QFileInfo(QStringLiteral(__FILE__)).absolutePath()
            + QStringLiteral("/../lookups/fixtures/schema-before-3.03.sql");
        ASSERT_TRUE(CatalogueSchema::createCatalogueFromFile(VOVovazuduZeridav::databaseFilePath(), schema).ok());
        DetailsContentConfigurator::installCompletenessSettingsUpdater();
    }
    void TearDown() override
    {
        // The updater is held statically by Updater and would outlive this test, so it is emptied
        // again.
        Updater::setDetailsCompletenessSettingsUpdater({});
        DetailsFixture::TearDown();
    }
    static platform::SettingsStore &store() { return platform::SettingsStore::standard(); }
};

TEST_F(DetailsCompletenessUpgradeTest, TheUpgradeFrom303AddsCompletenessToStoredLayoutsOnly)
{
    store().setValue(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-1"),
                     QVariantList{qint64(0), qint64(2), qint64(13), qint64(3)});
    // This layout lacks section 0, after which the first one gets its new entry; here 14 has to go
    // to the front.
    store().setValue(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-4"),
                     QVariantList{qint64(3), qint64(5)});

    Updater updater;
    const platform::Status status = updater.updateDatabaseseFrom_3_03();
    ASSERT_TRUE(status.ok()) << qPrintable(status.error().toString());

    EXPECT_EQ(store().value(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-1")),
              QVariant(QVariantList{qint64(0), qint64(14), qint64(2), qint64(13), qint64(3)}));
    EXPECT_EQ(store().value(QStringLiteral("DetailsContentConfiguratorSectionsTypesDefaultsKey-4")),
              QVariant(QVariantList{qint64(14), qint64(3), qint64(5)}));
    // The section's field list is written along with the layout, under the item type and section
    // 14.
    EXPECT_TRUE(store().contains(QStringLiteral("DetailsContentConfiguratorFieldsTypesDefaultsKey-4-14")));
    for (const char *key : {"DetailsContentConfiguratorSectionsTypesDefaultsKey-2",
                            "DetailsContentConfiguratorSectionsTypesDefaultsKey-3",
                            "DetailsContentConfiguratorFieldsTypesDefaultsKey-2-14",
                            "DetailsContentConfiguratorFieldsTypesDefaultsKey-3-14"})
        EXPECT_FALSE(store().contains(QLatin1String(key))) << key;
}

} // namespace
