/*
 * Checks how the settings store is filled at the first and later starts, from the StandardDefaults
 * resource and from values that depend on the locale and the services. The fixture installs a fake
 * services object, the tests set the locale where the country matters, run the static fill and
 * compare the store with the resource read again. The fill writes to the shared store while
 * UserDefaultsManager answers from a cache, so some tests drop the manager or compare its cache
 * with a new one.
 */
#include "FakeSettingsServices.h"
#include "SettingsTestFixture.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SettingsStore.h"
#include "ui/theme/ThemeKeys.h"

#include <QLocale>

namespace {

// The resource keys that the wall reset may rewrite; the reset test requires all other resource
// keys to stay as they were.
const QStringList wallKeys = {QStringLiteral("WallSectionsHeadersShownDefaultsKey"),
                              QStringLiteral("FlatWallCoverMarginDefaultsKey"),
                              QStringLiteral("FlatWallShowItemTitleDefaultsKey"),
                              QStringLiteral("FlatWallAlwaysShowHDTitleGraphicsDefaultsKey"),
                              QStringLiteral("DisplayWallBackground")};

QVariantMap standardDefaults()
{
    const auto resource = platform::PropertyList::readResource(QStringLiteral("StandardDefaults"));
    // Loops over an empty map check nothing, so a failed read has to be reported here to keep the
    // callers from passing silently.
    EXPECT_TRUE(resource.ok());
    return resource.ok() ? resource.value().toMap() : QVariantMap();
}

class StandardDefaultsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        // The base set-up installs null services, so the fake has to be installed after it.
        SettingsTest::SetUp();
        // QLocale() copies the current default. Tests change that process-wide default, and
        // TearDown puts this copy back.
        m_locale = QLocale();
        services = std::make_shared<FakeSettingsServices>();
        // Denmark appears twice, as ids 1 and 3, to show which duplicate wins. France is not in
        // the list, which gives the case without a match.
        services->countries = {country(1, "Denmark"), country(2, "United States"), country(3, "Denmark")};
        services->language = {{QStringLiteral("code"), QStringLiteral("da")}};
        services->contentGroups = {QVariantMap{{QStringLiteral("name"), QStringLiteral("Owned")}}};
        SettingsServices::install(services);
    }
    void TearDown() override
    {
        QLocale::setDefault(m_locale);
        SettingsTest::TearDown();
    }
    static QVariant country(qint64 id, const char *name)
    {
        return QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("name"), QString::fromLatin1(name)}};
    }

    std::shared_ptr<FakeSettingsServices> services;

private:
    QLocale m_locale;
};

// Every key other subsystems expect from the first-run defaults, with the kind they read.
TEST_F(StandardDefaultsTest, ResourceHoldsTheKeysOtherSubsystemsRead)
{
    const QVariantMap defaults = standardDefaults();
    const struct {
        const char *key;
        QMetaType::Type type;
    } expected[] = {
        {"WallSectionsHeadersShownDefaultsKey", QMetaType::Bool},
        {"FlatWallCoverMarginDefaultsKey", QMetaType::Double},
        {"FlatWallShowItemTitleDefaultsKey", QMetaType::Bool},
        {"FlatWallAlwaysShowHDTitleGraphicsDefaultsKey", QMetaType::Bool},
        {"DisplayWallBackground", QMetaType::Bool},
        {"SyncUpdateProfiles", QMetaType::Bool},
        {"SyncPersonsLimit", QMetaType::LongLong},
        {"NeedFullSync", QMetaType::Bool},
        {"SyncAutomaticSynchronization", QMetaType::Bool},
        {"CopyDatabase", QMetaType::Bool},
        {"WatchedOptionExtended", QMetaType::Bool},
        {"PostersLanguageFilterDefaultsKey", QMetaType::LongLong},
    };
    // The key must exist before its type is compared, since a missing one yields an invalid
    // variant. Types are compared exactly: a whole number stored as LongLong fails where Double is
    // expected.
    for (const auto &e : expected) {
        SCOPED_TRACE(e.key);
        ASSERT_TRUE(defaults.contains(QString::fromLatin1(e.key)));
        EXPECT_EQ(defaults.value(QString::fromLatin1(e.key)).typeId(), e.type);
    }
    // The fill writes this key itself, even when the resource cannot be read, so it must not come
    // from the resource.
    EXPECT_FALSE(defaults.contains(QStringLiteral("FirstRun")));
    // Absent until the catalogue has been examined for duplicates once.
    EXPECT_FALSE(defaults.contains(QStringLiteral("NeedFullResyncForDatabase")));
}

TEST_F(StandardDefaultsTest, FirstStartFillsEverything)
{
    // The country is found by the region's name, so this region has to match an entry of the
    // fake's list.
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();

    const QVariantMap defaults = standardDefaults();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        EXPECT_EQ(store().value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(store().value(QStringLiteral("dFVApplicationTheme")), QVariant(ThemeKey::BlackTheme));
    // Written because the services report appearance styles; with appearanceStyles set to false
    // the key stays absent.
    EXPECT_EQ(store().value(QStringLiteral("UseSystemApplicationThemeDefaultsKey")), QVariant(false));
    // The later of two entries named "Denmark".
    for (const char *key : {"dFVSettingsCountry", "dFVAddItemCountry", "dFVScannerCountry"})
        EXPECT_EQ(store().value(QString::fromLatin1(key)).toMap().value(QStringLiteral("id")), QVariant(qint64(3))) << key;
    EXPECT_EQ(store().value(QStringLiteral("dFVSettingsLanguage")).toMap().value(QStringLiteral("code")),
              QVariant(QStringLiteral("da")));
    for (const char *key : {"dFVNestDiscTitleBoxSets", "dFVDisplayBoxSetContainer", "4KUltraHDAddedToDatabase",
                            "DATABASE_UPDATED_FROM_3_03", "DATABASE_UPDATED_FROM_3_15",
                            "PersonsSortByLastNameDefaultsKey", "PersonsDisplayFirstLastNameDefaultsKey"})
        EXPECT_EQ(store().value(QString::fromLatin1(key)), QVariant(true)) << key;
    // The value depends on when the test runs, so its type is what can be compared.
    EXPECT_EQ(store().value(QStringLiteral("FirstRun")).typeId(), QMetaType::QDateTime);
    EXPECT_EQ(store().value(QStringLiteral("collection-content-groups")), QVariant(services->contentGroups));
    EXPECT_EQ(store().value(QStringLiteral("DiscItemUpperRow1")), QVariant(QStringLiteral("releaseDateString")));

    // Dropping the shared manager makes the next manager() call build one from the filled store,
    // so the getters below show what a restarted program would read.
    UserDefaultsManager::resetSharedManager();
    EXPECT_TRUE(manager().isNestDiscTitleBoxSets());
    EXPECT_TRUE(manager().sortPersonsByLastName());
}

// The manager kept what it had read before the fill: on a new device box-set parts were not
// nested although the store said so, until the next start.
TEST_F(StandardDefaultsTest, AManagerReadBeforeTheFillAnswersEveryKeyAsStored)
{
    QLocale::setDefault(QLocale(QLocale::Danish, QLocale::Denmark));
    // Compares the whole cache of the early manager with that of one constructed now, which reads
    // the store as it stands. Both key lists are sorted because QHash has no fixed order.
    const auto expectCacheAsStored = [](const UserDefaultsManager &early) {
        const QHash<QString, QVariant> cached = early.cachedValues();
        const UserDefaultsManager fresh;
        const QHash<QString, QVariant> stored = fresh.cachedValues();
        QStringList keys = cached.keys();
        keys.sort();
        QStringList storedKeys = stored.keys();
        storedKeys.sort();
        // A failed ASSERT returns from the lambda alone, not from the test, and needs the lambda
        // to return void.
        ASSERT_EQ(keys, storedKeys);
        for (const QString &key : std::as_const(keys))
            EXPECT_EQ(cached.value(key), stored.value(key)) << key.toStdString();
    };

    // The manager is made from the empty data root before the fill, as at a first start.
    UserDefaultsManager &early = manager();
    // Proves that the cache held false before the fill. Without this read the test could not tell
    // a refreshed cache from one loaded late.
    ASSERT_FALSE(early.isNestDiscTitleBoxSets());
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    EXPECT_TRUE(early.isNestDiscTitleBoxSets());
    EXPECT_TRUE(early.isDisplayBoxSetContainer());
    EXPECT_EQ(early.settingsCountry().value(QStringLiteral("id")), QVariant(qint64(3)));
    expectCacheAsStored(early);
}

TEST_F(StandardDefaultsTest, RegionWithoutMatchLeavesCountriesAbsentAndOldSystemsKeepTheThemeKeyAbsent)
{
    // No country in the fake's list belongs to this region, so the country key has to stay absent
    // instead of receiving some other entry.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // The installed services and this pointer share one object, so the change reaches the fill
    // without a new install.
    services->appearanceStyles = false;
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    EXPECT_FALSE(store().contains(QStringLiteral("dFVSettingsCountry")));
    EXPECT_FALSE(store().contains(QStringLiteral("UseSystemApplicationThemeDefaultsKey")));
}

TEST_F(StandardDefaultsTest, SecondFillOnlyAddsMissingKeys)
{
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    // Read before the second fill, to show that the date of the first start survives it.
    const QDateTime firstRun = store().value(QStringLiteral("FirstRun")).toDateTime();
    store().setValue(QStringLiteral("SyncPersonsLimit"), qint64(15)); // the user's own value
    store().removeValue(QStringLiteral("NeedFullSync"));               // removed since
    store().removeValue(QStringLiteral("dFVSettingsCountry"));         // a first-run-only key
    store().setValue(QStringLiteral("dFVApplicationTheme"), ThemeKey::WhiteTheme);

    QStringList lines;
    // The sink is set after the first fill, so it sees the second one alone. It holds a reference
    // to the local list and must be removed before that list goes out of scope.
    platform::setLogSink([&](const QString &line) { lines << line; });
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    platform::setLogSink({});

    EXPECT_EQ(store().value(QStringLiteral("SyncPersonsLimit")), QVariant(qint64(15)));
    EXPECT_EQ(store().value(QStringLiteral("NeedFullSync")), standardDefaults().value(QStringLiteral("NeedFullSync")));
    // A missing key of this kind is not restored, because FirstRun is already in the store;
    // NeedFullSync comes from the resource and is.
    EXPECT_FALSE(store().contains(QStringLiteral("dFVSettingsCountry")));
    EXPECT_EQ(store().value(QStringLiteral("dFVApplicationTheme")), QVariant(ThemeKey::WhiteTheme));
    EXPECT_EQ(store().value(QStringLiteral("FirstRun")).toDateTime(), firstRun);
    lines = lines.filter(QStringLiteral("Filling defaults"));
    // One line means one key written: NeedFullSync was missing, while SyncPersonsLimit was present
    // with another value and was left alone.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("'' for'key 'NeedFullSync'"))) << lines[0].toStdString();
}

TEST_F(StandardDefaultsTest, WallResetRewritesExactlyTheFiveWallKeys)
{
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    const QVariantMap defaults = standardDefaults();
    // Change every key of the resource and the covers per row.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
        store().setValue(it.key(), QStringLiteral("user value"));
    // The default of 5 and the current 9 differ on purpose: reading 5 after the reset shows that
    // the count went back to its default.
    manager().setFlatWallCoversPerRowCountDefault(5);
    manager().setFlatWallCoversPerRowCount(9);

    UserDefaultsManager::fillDefaultsWithWallSettingsStandartValuesIfNeeded();
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Both branches matter: wall keys return to their resource value, and the others must
        // still hold the text written above.
        if (wallKeys.contains(it.key()))
            EXPECT_EQ(store().value(it.key()), it.value());
        else
            EXPECT_EQ(store().value(it.key()), QVariant(QStringLiteral("user value")));
    }
    EXPECT_EQ(manager().flatWallCoversPerRowCount(), 5);
}

TEST_F(StandardDefaultsTest, MissingResourceFillsNothingButTheFirstRunKeys)
{
    // This directory does not contain the resource, so reading it fails, yet the keys that the
    // fill sets by itself must still arrive.
    platform::Bundle::setResourceDirectory(dataRoot());
    UserDefaultsManager::fillDefaultsWithStandartValuesIfNeeded();
    platform::Bundle::setResourceDirectory(QString());
    EXPECT_FALSE(store().contains(QStringLiteral("SyncUpdateProfiles")));
    EXPECT_TRUE(store().contains(QStringLiteral("FirstRun")));
}

} // namespace
