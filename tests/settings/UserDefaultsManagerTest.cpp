/*
 * Checks the shared settings manager against the places it works with: the settings store, the
 * keychain and the installed services. A typical test changes one side, through manager() or
 * store(), and reads the other. Tests that need services install a fake before the setters that
 * call it and read its records afterwards. resetSharedManager drops the shared manager, so getters
 * called after it have to rely on what was persisted and not on cached values. Two tests run
 * setters from several threads at once.
 */
#include "FakeSettingsServices.h"
#include "SettingsTestFixture.h"

#include "model/DiscItem.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/FilvanoSettings.h"
#include "ui/theme/ThemeKeys.h"

#include <QFile>
#include <QStringList>
#include <thread>

namespace {

using ClassicStoreTest = SettingsTest;

TEST_F(ClassicStoreTest, EqualSetterCallsPostOnce)
{
    NotificationRecorder recorder({UserDefaultsManager::remoteEnabledDidChangeNotification});
    manager().setIsRemoteEnabled(true);
    manager().setIsRemoteEnabled(true);
    EXPECT_EQ(recorder.count(UserDefaultsManager::remoteEnabledDidChangeNotification), 1);
    EXPECT_TRUE(manager().isRemoteEnabled());
    EXPECT_EQ(store().value(QStringLiteral("dFVRemoteEnabled")), QVariant(true));
}

TEST_F(ClassicStoreTest, NullThemeChangesNothing)
{
    NotificationRecorder recorder({UserDefaultsManager::applicationThemeDidChangeNotification});
    // Null and empty are both refused: neither changes the theme, writes the key nor posts. The
    // recorder counts over the whole test, so the single post expected at the end belongs to the
    // white theme.
    manager().setApplicationTheme(QString());
    manager().setApplicationTheme(QStringLiteral(""));
    EXPECT_EQ(manager().applicationTheme(), ThemeKey::BlackTheme);
    EXPECT_FALSE(store().contains(QStringLiteral("dFVApplicationTheme")));
    manager().setApplicationTheme(ThemeKey::WhiteTheme);
    EXPECT_EQ(recorder.count(UserDefaultsManager::applicationThemeDidChangeNotification), 1);
}

// A stored theme the application lacks used to stop the program on the first themed image.
TEST_F(ClassicStoreTest, UnknownStoredThemeReadsAsTheDefaultAndStays)
{
    store().setValue(QStringLiteral("dFVApplicationTheme"), QStringLiteral("kFVPurpleTheme"));
    EXPECT_EQ(manager().applicationTheme(), ThemeKey::BlackTheme);
    EXPECT_EQ(store().value(QStringLiteral("dFVApplicationTheme")), QVariant(QStringLiteral("kFVPurpleTheme")));
    manager().setApplicationTheme(ThemeKey::WhiteTheme);
    EXPECT_EQ(manager().applicationTheme(), ThemeKey::WhiteTheme);
}

TEST_F(ClassicStoreTest, TabBarOrderDefaultsWithoutWriting)
{
    const QList<qint64> standard{0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(manager().tabBarControllersOrder(), standard);
    EXPECT_FALSE(store().contains(QStringLiteral("dFVTabBarControllersOrder")));

    manager().setTabBarControllersOrder({3, 1, 2, 0, 4, 5, 6});
    EXPECT_TRUE(store().contains(QStringLiteral("dFVTabBarControllersOrder")));
    // An empty list means back to the standard order: the key is removed, and the getter again
    // supplies all seven entries without storing them.
    manager().setTabBarControllersOrder({});
    EXPECT_FALSE(store().contains(QStringLiteral("dFVTabBarControllersOrder")));
    EXPECT_EQ(manager().tabBarControllersOrder(), standard);
}

TEST_F(ClassicStoreTest, AbsentValuesOfAnEmptyStore)
{
    // An absent flag does not read the same everywhere: names sort ascending by default, credits
    // do not. A getter that took every missing flag as false would break the first.
    EXPECT_TRUE(manager().isPersonsNameSortAscending());
    EXPECT_FALSE(manager().isPersonsCreditsSortAscending());
    EXPECT_EQ(manager().coverFlowVerticalRowsCount(), 0);
    EXPECT_EQ(manager().loginType(), 0);
    // Null and not merely empty: a null string is also what a caller passes to delete a
    // credential.
    EXPECT_TRUE(manager().username().isNull());
    EXPECT_TRUE(manager().settingsCountry().isEmpty());
    EXPECT_FALSE(manager().lastSynchronizedDate().isValid());
}

TEST_F(ClassicStoreTest, StoredValuesWinOverAbsentValues)
{
    // Each stored value differs from what its getter returns on an empty store (true, 0 and the
    // black theme), so a getter that ignored the store would fail.
    store().setValue(QStringLiteral("dFVPersonsNameSortAscending"), false);
    store().setValue(QStringLiteral("CoverFlowVerticalRowsCountDefaultsKey"), qint64(3));
    store().setValue(QStringLiteral("dFVApplicationTheme"), ThemeKey::WhiteTheme);
    EXPECT_FALSE(manager().isPersonsNameSortAscending());
    EXPECT_EQ(manager().coverFlowVerticalRowsCount(), 3);
    EXPECT_EQ(manager().applicationTheme(), ThemeKey::WhiteTheme);
}

// A corrupted store must not crash the start or be rewritten by reading it.
TEST_F(ClassicStoreTest, WrongStoredTypeReadsAbsentAndStays)
{
    // Getters have to check the type and not convert: QVariant itself would turn "YES" into true
    // and "1" into 1, and both must read as absent here. The last row has the right type, a byte
    // array, but contents that cannot be unarchived.
    const struct {
        const char *key;
        QVariant stored;
    } cases[] = {
        {"dFVRemoteEnabled", QStringLiteral("YES")},
        {"dFVLoginType", QStringLiteral("1")},
        {"dFVApplicationTheme", qint64(7)},
        {"dFVSettingsCountry", QStringLiteral("Denmark")},
        {"dFVLastSynchronizedDate", QStringLiteral("yesterday")},
        {"dFVTabBarControllersOrder", QVariantMap{{QStringLiteral("a"), 1}}},
        {"dFVCachedMultiscanResults", QStringLiteral("not an archive")},
        {"FVRemoteServers", QByteArray("garbled")},
    };
    for (const auto &c : cases)
        store().setValue(QString::fromLatin1(c.key), c.stored);

    EXPECT_FALSE(manager().isRemoteEnabled());
    EXPECT_EQ(manager().loginType(), 0);
    EXPECT_EQ(manager().applicationTheme(), ThemeKey::BlackTheme);
    EXPECT_TRUE(manager().settingsCountry().isEmpty());
    EXPECT_FALSE(manager().lastSynchronizedDate().isValid());
    EXPECT_EQ(manager().tabBarControllersOrder().size(), 7);
    EXPECT_TRUE(manager().cachedMultiscanResults().isEmpty());
    EXPECT_TRUE(manager().remoteServers().isEmpty());
    // Runs after all the getters, so it would show any value that reading had removed, converted
    // or replaced by a default.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store().value(QString::fromLatin1(c.key)), c.stored);
    }
}

// Setting the nesting flag carries the container flag along: switching nesting off also clears the
// container flag that had been set by itself. The link is one-way, as switching the container on
// later leaves nesting off.
TEST_F(ClassicStoreTest, NestingBoxSetsSetsTheContainerFirst)
{
    manager().setIsDisplayBoxSetContainer(true);
    manager().setIsNestDiscTitleBoxSets(true);
    manager().setIsNestDiscTitleBoxSets(false);
    EXPECT_FALSE(manager().isNestDiscTitleBoxSets());
    EXPECT_FALSE(manager().isDisplayBoxSetContainer());
    EXPECT_EQ(store().value(QStringLiteral("dFVNestDiscTitleBoxSets")), QVariant(false));
    EXPECT_EQ(store().value(QStringLiteral("dFVDisplayBoxSetContainer")), QVariant(false));

    manager().setIsDisplayBoxSetContainer(true);
    EXPECT_FALSE(manager().isNestDiscTitleBoxSets());
}

TEST_F(ClassicStoreTest, NewSortKeyStartsWithItsNaturalDirection)
{
    auto services = std::make_shared<FakeSettingsServices>();
    // The position in the list is the sort type, and direction 1 is descending. Type 1 has
    // "default-asc" false and so starts at 1; type 0 has it true and starts at 0.
    services->sorting = {QVariantMap{{QStringLiteral("default-asc"), true}},
                         QVariantMap{{QStringLiteral("default-asc"), false}}, QVariantMap{}};
    SettingsServices::install(services);

    manager().setCollectionSortByType(1);
    EXPECT_EQ(manager().collectionSortDirection(), 1);
    manager().setCollectionSortByType(0);
    EXPECT_EQ(manager().collectionSortDirection(), 0);
    manager().setCollectionSortDirection(1); // the user flips it
    manager().setCollectionSortByType(2);    // no "default-asc": descending
    EXPECT_EQ(manager().collectionSortDirection(), 1);
    // Only the difference counts, as the earlier changes may have reloaded too. Choosing the
    // current sort type again must not reload anything.
    const int reloads = services->reloads;
    manager().setCollectionSortByType(2);
    EXPECT_EQ(services->reloads, reloads);
}

TEST_F(ClassicStoreTest, DeviceTokenIsRegisteredOnlyWhenSignedIn)
{
    auto services = std::make_shared<FakeSettingsServices>();
    SettingsServices::install(services);
    // Nobody is signed in yet, so the token is stored but not registered.
    manager().setDeviceToken(QStringLiteral("token-1"));
    EXPECT_TRUE(services->deviceTokenRegistrations.isEmpty());
    EXPECT_EQ(store().value(QStringLiteral("dFVDeviceToken")), QVariant(QStringLiteral("token-1")));

    // Username, password and login type must all be in place before the token is set. The list has
    // to hold exactly one entry, so signing in does not by itself register the earlier token.
    manager().setUsername(QStringLiteral("ann"));
    manager().setPassword(QStringLiteral("s3cret"));
    manager().setLoginType(1);
    manager().setDeviceToken(QStringLiteral("token-2"));
    EXPECT_EQ(services->deviceTokenRegistrations, QStringList{QStringLiteral("ann/s3cret")});
}

TEST_F(ClassicStoreTest, CredentialsLiveOnlyInTheKeychain)
{
    manager().setUsername(QStringLiteral("ann-user"));
    manager().setPassword(QStringLiteral("pw-9f3a"));
    manager().setAnonimousUsername(QStringLiteral("anon-4711"));
    manager().setAnonimousPassword(QStringLiteral("anonpw-0815"));
    // The last username is an ordinary setting. Finding it in the file proves that the right
    // contents were read, without which the missing secrets below would mean nothing.
    manager().setLastUsername(QStringLiteral("visible-name"));
    // The file is read directly further down, so pending changes have to be on disk first.
    ASSERT_TRUE(store().synchronize());

    QFile file(store().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray contents = file.readAll();
    EXPECT_TRUE(contents.contains("visible-name"));
    for (const char *secret : {"ann-user", "pw-9f3a", "anon-4711", "anonpw-0815"})
        EXPECT_FALSE(contents.contains(secret)) << secret;

    auto stored = platform::Keychain::shared().password(UserDefaultsManager::keychainService, QStringLiteral("dFVPassword"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), QStringLiteral("pw-9f3a"));

    // A new store reads them back; nil deletes.
    UserDefaultsManager::resetSharedManager();
    EXPECT_EQ(manager().username(), QStringLiteral("ann-user"));
    EXPECT_EQ(manager().anonimousPassword(), QStringLiteral("anonpw-0815"));
    // Null removes the keychain entry itself: the lookup below fails instead of returning an empty
    // password.
    manager().setPassword(QString());
    manager().setAnonimousUsername(QString());
    EXPECT_FALSE(platform::Keychain::shared().password(UserDefaultsManager::keychainService, QStringLiteral("dFVPassword")).ok());
    EXPECT_TRUE(manager().anonimousUsername().isNull());
}

TEST_F(ClassicStoreTest, ArchivedObjectsRoundTrip)
{
    auto services = std::make_shared<FakeSettingsServices>();
    SettingsServices::install(services);
    const QVariantMap server{{QStringLiteral("host"), QStringLiteral("10.0.0.2")}, {QStringLiteral("port"), qint64(8080)}};
    manager().setInternalServer(server);
    // An equal server is no change, so the reachability update runs once for the two calls.
    manager().setInternalServer(server);
    EXPECT_EQ(services->reachabilityUpdates, 1);
    const QVariantList remotes{QVariantMap{{QStringLiteral("name"), QStringLiteral("Living room")}}};
    manager().setRemoteServers(remotes);
    EXPECT_EQ(store().value(QStringLiteral("FVRemoteServers")).typeId(), QMetaType::QByteArray);

    // From here the objects have to come out of their stored bytes. The maps must compare equal
    // again, numbers and nested entries included.
    UserDefaultsManager::resetSharedManager();
    EXPECT_EQ(manager().internalServer(), QVariant(server));
    EXPECT_EQ(manager().remoteServers(), remotes);
    manager().setInternalServer(QVariant());
    EXPECT_FALSE(store().contains(QStringLiteral("FVInternalServer")));
}

TEST_F(ClassicStoreTest, SettersFromSeveralThreadsKeepTheCacheWhole)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // Each thread writes its own range, 0 to 199 for the first and 3000 to 3199 for the
            // last, so a value tells which thread wrote it.
            for (int i = 0; i < 200; ++i) {
                manager().setCollectionViewType(t * 1000 + i);
                manager().setLastUsername(QStringLiteral("user-%1-%2").arg(t).arg(i));
                (void)manager().lastUsername();
            }
        });
    }
    for (auto &thread : threads)
        thread.join();
    // Which thread finishes last is open, but the last write of all is also some thread's own last
    // one, with i at 199: 2199 % 1000 gives 199, for example.
    EXPECT_EQ(manager().collectionViewType() % 1000, 199);
    EXPECT_TRUE(manager().lastUsername().endsWith(QStringLiteral("-199")));
}

// An add removes its title from the kept scan results on its own thread while the scan screen
// adds new ones: each change must survive the other, in memory and on disk.
TEST_F(ClassicStoreTest, KeptScanResultsChangedFromTwoThreadsLoseNoChange)
{
    constexpr int count = 150;
    CollectionItemList seeded;
    for (int i = 0; i < count; ++i)
        seeded.append(DiscItem::discTitleWithServiceId(QStringLiteral("R%1").arg(i)));
    manager().setCachedMultiscanResults(seeded);

    // The whole read, change and write has to happen inside one update call. With a getter
    // followed by a setter, both threads could start from the same list, and the later write would
    // undo the other's change.
    std::thread adding([] {
        for (int i = 0; i < count; ++i)
            manager().updateCachedMultiscanResults([i](CollectionItemList &cached) {
                cached.append(DiscItem::discTitleWithServiceId(QStringLiteral("S%1").arg(i)));
            });
    });
    std::thread removing([] {
        for (int i = 0; i < count; ++i) {
            const QString serviceId = QStringLiteral("R%1").arg(i);
            // serviceId is captured by reference, which requires the callback to run before the
            // update call returns.
            manager().updateCachedMultiscanResults([&serviceId](CollectionItemList &cached) {
                cached.removeIf([&](const auto &item) { return item->serviceId() == serviceId; });
            });
        }
    });
    adding.join();
    removing.join();

    const auto serviceIds = [](const CollectionItemList &items) {
        QStringList ids;
        for (const auto &item : items)
            ids.append(item->serviceId());
        return ids.join(u' ');
    };
    // Every R title is gone and S0 to S149 stand in order: a single thread appends them, and
    // removing others does not reorder them.
    QStringList expected;
    for (int i = 0; i < count; ++i)
        expected.append(QStringLiteral("S%1").arg(i));
    EXPECT_EQ(serviceIds(manager().cachedMultiscanResults()), expected.join(u' '));
    UserDefaultsManager::resetSharedManager();
    EXPECT_EQ(serviceIds(manager().cachedMultiscanResults()), expected.join(u' '));
}

TEST_F(ClassicStoreTest, OwnsItsTypedSettingsGroup)
{
    // Stored before the group is asked for, because a typed group reads its items while it is
    // being built and this one does not watch for later changes.
    store().setValue(QStringLiteral("Filvano.Settings.appleSignInUserName"), QStringLiteral("Ann"));
    EXPECT_EQ(manager().settings().appleSignInUserName.value(), std::optional<QString>(QStringLiteral("Ann")));
}

} // namespace
