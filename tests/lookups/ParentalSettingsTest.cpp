/*
 * Exercises the parental lock: how it is stored, announced and read back. The plain tests drive it
 * through db().parental(); its announcements wait on the main queue, so a test calls settle()
 * before it reads the counters filled by the observer. The restart tests build a new
 * ParentalControl over the same settings file with a chosen keychain backend, which shows whether
 * the PIN is kept as a hash in the settings or as a secret in the keychain. The last test reads
 * the same values through the service filter.
 */
#include "LookupsFixture.h"

#include "database/CatalogueServices.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/KeychainBackend.h"
#include "platform/foundation/KeychainBackendMemory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "service/ParentalFilter.h"

#include <QFile>
#include <memory>

namespace {

// Records the lock's change notifications: how many arrived, whether the last came on the main
// thread, and who sent it.
class ParentalSettingsTest : public LookupsFixture {
protected:
    void SetUp() override
    {
        LookupsFixture::SetUp();
        // The callback captures this, so the token is kept as a member and the observation must
        // end before the fixture does.
        m_token = platform::NotificationCenter::defaultCenter().addObserver(
            ParentalControl::parentalLockChangedNotification, nullptr, [this](const platform::Notification &note) {
                ++posted;
                postedOnMain = platform::DispatchQueue::isMainThread();
                sender = note.sender;
            });
    }
    void TearDown() override
    {
        // Released before the base class drains the main queue, so late announcements do not reach
        // a fixture that is being torn down.
        m_token.reset();
        LookupsFixture::TearDown();
    }
    // Runs the queued announcements.
    static void settle() { platform::DispatchQueue::drainMain(std::chrono::milliseconds(500)); }
    static platform::SettingsStore &store() { return platform::SettingsStore::standard(); }

    // Google Test builds a new fixture object for each test, so the counts start at zero without a
    // reset.
    int posted = 0;
    bool postedOnMain = false;
    const void *sender = nullptr;

private:
    platform::NotificationToken m_token;
};

TEST_F(ParentalSettingsTest, WithoutPinTheLockIsOffWhateverTheFlagSays)
{
    EXPECT_FALSE(db().parental().parentalEnabled());
    // With no PIN stored, an empty entry is not a match either.
    EXPECT_FALSE(db().parental().parentalPincodeMatches(QString()));
    EXPECT_EQ(db().parental().parentalMaxAllowed(), 0);
    // Clearing the flag cannot switch the lock on by itself: without a PIN it still reads as
    // deactivated.
    db().parental().setParentalDeactivated(false);
    EXPECT_TRUE(db().parental().parentalDeactivated());
}

TEST_F(ParentalSettingsTest, SettingPinArmsBothLevelsAtEightAndAnnouncesOnceOnTheMainThread)
{
    int reloads = 0;
    // The completion is put on the main queue instead of being called at once, so the announcement
    // cannot come before settle() runs it.
    ParentalControl::setCollectionReloader([&](std::function<void()> completion) {
        ++reloads;
        platform::DispatchQueue::main().async(completion);
    });
    // One call sets the PIN and both default levels, yet it leads to one reload and one
    // notification, not one for each value.
    db().parental().setParentalPincode(QStringLiteral("1234"));
    EXPECT_EQ(posted, 0) << "announced before the reload finished";
    settle();

    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(postedOnMain);
    // The notification names the database object as its sender, not the ParentalControl.
    EXPECT_EQ(sender, &db());
    EXPECT_TRUE(db().parental().parentalEnabled());
    EXPECT_FALSE(db().parental().parentalDeactivated());
    EXPECT_EQ(db().parental().parentalMaxAllowed(), 8);
    EXPECT_EQ(db().parental().parentalSerieMaxAllowed(), 8);
    // Never in the plain settings; with the tests' keychain in memory, as a hash instead.
    EXPECT_FALSE(store().contains(QStringLiteral("ParentalPinCode")));
    EXPECT_TRUE(store().contains(ParentalControl::pincodeHashKey));
    EXPECT_TRUE(db().parental().parentalPincodeMatches(QStringLiteral("1234")));

    // With a PIN stored, the flag is obeyed in both directions.
    db().parental().setParentalDeactivated(true);
    EXPECT_TRUE(db().parental().parentalDeactivated());
    db().parental().setParentalDeactivated(false);
    EXPECT_FALSE(db().parental().parentalDeactivated());
}

TEST_F(ParentalSettingsTest, RemovingPinDropsLevelsAndCategoriesButKeepsTheFlags)
{
    const QVariantMap horror{{QStringLiteral("name"), QStringLiteral("Horror")}, {QStringLiteral("name_localized"), QStringLiteral("Horror")}};
    const QVariantMap kids{{QStringLiteral("name"), QStringLiteral("Kids")}, {QStringLiteral("name_localized"), QStringLiteral("Kids")}};
    db().parental().setParentalPincode(QStringLiteral("4321"));
    db().parental().setParentalAllowUnrated(true);
    db().parental().setParentalDisallowWatchedMarking(true);
    db().parental().setParentalDisallowCollectionEditing(true);
    db().parental().setParentalBlockCategory(horror);
    db().parental().setParentalBlockOutsideCategory(kids);
    EXPECT_EQ(db().parental().parentalBlockCategory(), horror);
    EXPECT_EQ(db().parental().parentalBlockOutsideCategory(), kids);

    // An empty PIN is the request to remove the lock. Levels and blocked categories go with it,
    // while the flags set above stay as they were.
    db().parental().setParentalPincode(QString());
    settle();
    EXPECT_FALSE(db().parental().parentalEnabled());
    EXPECT_TRUE(db().parental().parentalDeactivated());
    // The keys themselves have to be gone; reading back a default value would not prove that.
    for (const char *key : {"ParentalControlLevel", "ParentalControlSerieLevel", "ParentalControlBlockCategiry",
                            "ParentalControlBlockOutsideCategiry"})
        EXPECT_FALSE(store().contains(QLatin1String(key))) << key;
    EXPECT_TRUE(db().parental().parentalAllowUnrated());
    EXPECT_TRUE(db().parental().parentalDisallowWatchedMarking());
    EXPECT_TRUE(db().parental().parentalDisallowCollectionEditing());
    EXPECT_FALSE(db().parental().parentalDisallowSettingsEditing());
    // Setting the PIN, three flags, two categories and removing the PIN make 1 + 3 + 2 + 1 = 7
    // announcements. They arrive although no reloader is installed here.
    EXPECT_EQ(posted, 7);
}

TEST_F(ParentalSettingsTest, PinBeforeFlagsAnnounceWithoutReloading)
{
    int reloads = 0;
    ParentalControl::setCollectionReloader([&](std::function<void()> completion) {
        ++reloads;
        completion();
    });
    db().parental().setParentalDisallowWatchedMarking(true);
    db().parental().setParentalDisallowSettingsEditing(true);
    // The two disallow flags skip the reload; the unrated setting below asks for one.
    EXPECT_EQ(reloads, 0);
    db().parental().setParentalAllowUnrated(true);
    EXPECT_EQ(reloads, 1);
    settle();
    EXPECT_EQ(posted, 3);
    // Booleans are read as integers: any non-zero stored value is true.
    store().setValue(QStringLiteral("ParentalDisallowCollectionEditing"), 2);
    EXPECT_TRUE(db().parental().parentalDisallowCollectionEditing());
}

TEST_F(ParentalSettingsTest, NoMaximumIsAcceptedAndStored)
{
    // Both values must pass the range check that stops the program in the death test below.
    db().parental().setParentalMaxAllowed(ParentalControl::noParentalLevel);
    db().parental().setParentalSerieMaxAllowed(0);
    EXPECT_EQ(db().parental().parentalMaxAllowed(), ParentalControl::noParentalLevel);
    EXPECT_EQ(db().parental().parentalSerieMaxAllowed(), 0);
}

using ParentalSettingsDeathTest = ParentalSettingsTest;

// The values sit just outside the range used elsewhere here: 9 is one above the default level 8,
// and -1 is one below the accepted 0.
TEST_F(ParentalSettingsDeathTest, LevelOutsideTheScaleStopsTheProgram)
{
    // This style runs the test binary again for each death statement instead of only forking,
    // which suits a process that may already have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected message is a regular expression, so its parentheses are escaped.
    EXPECT_DEATH(db().parental().setParentalMaxAllowed(9), "Wrong parental level \\(9\\)");
    EXPECT_DEATH(db().parental().setParentalSerieMaxAllowed(-1), "Wrong parental level \\(-1\\)");
}

// A secret store whose secrets outlive the program: its contents are shared by every instance
// made from one `Secrets`, as a desktop's store is by every run.
class LastingBackend : public platform::KeychainBackend {
public:
    using Secrets = std::shared_ptr<platform::KeychainBackendMemory>;
    explicit LastingBackend(Secrets secrets) : m_secrets(std::move(secrets)) {}
    platform::Result<QString> password(const QString &service, const QString &account) override
    {
        return m_secrets->password(service, account);
    }
    platform::Status setPassword(const QString &service, const QString &account, const QString &secret) override
    {
        return m_secrets->setPassword(service, account, secret);
    }
    platform::Status removePassword(const QString &service, const QString &account) override
    {
        return m_secrets->removePassword(service, account);
    }

private:
    // The keychain owns a backend and drops it at the next restart; this shared pointer is what
    // carries the secrets over to the next instance.
    Secrets m_secrets;
};

// A desktop whose secret store does not answer.
class UnreachableBackend : public platform::KeychainBackend {
public:
    // All three operations return this error, so the keychain sees a store that fails, not one
    // that is merely empty.
    static platform::Error unreachable()
    {
        return platform::Error(platform::Keychain::errorDomain, platform::Keychain::Unavailable, QStringLiteral("no store"));
    }
    platform::Result<QString> password(const QString &, const QString &) override { return unreachable(); }
    platform::Status setPassword(const QString &, const QString &, const QString &) override { return unreachable(); }
    platform::Status removePassword(const QString &, const QString &) override { return unreachable(); }
};

// Plays several program runs within one test. What passes from one run to the next is the settings
// file and whatever the chosen backend holds.
class ParentalRestartTest : public ParentalSettingsTest {
protected:
    // What a new start of the program has: the settings read again from their file, a fresh
    // lock object, and the keychain the next run meets.
    ParentalControl &restart(std::unique_ptr<platform::KeychainBackend> keychain)
    {
        // Settings and backend are replaced before the new lock is built, so that it reads what
        // the next run would find.
        platform::SettingsStore::resetStandard();
        UserDefaultsManager::resetSharedManager();
        platform::Keychain::setBackendForTesting(std::move(keychain));
        // This destroys the lock of the previous run, so a reference returned by an earlier
        // restart() must not be used afterwards.
        m_lock = std::make_unique<ParentalControl>(nullptr);
        return *m_lock;
    }
    static QByteArray settingsFile()
    {
        QFile file(store().filePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The lock is on, the switch-off flag of the last run is gone, and only `pin` opens it.
    static void expectLockedWith(ParentalControl &lock, const QString &pin)
    {
        EXPECT_TRUE(lock.parentalEnabled());
        EXPECT_FALSE(lock.parentalDeactivated());
        EXPECT_TRUE(lock.parentalPincodeMatches(pin));
        // For the PIN 2468 the refused entries are 0000, 246, 24680 and the empty string. The PIN
        // given must therefore not be 0000 itself.
        for (const QString &wrong : QStringList{QStringLiteral("0000"), pin.left(3), pin + QLatin1Char('0'), QString()})
            EXPECT_FALSE(lock.parentalPincodeMatches(wrong)) << wrong.toStdString();
    }

private:
    std::unique_ptr<ParentalControl> m_lock;
};

// The lock used to switch itself off at each start where the secrets lived in memory only.
TEST_F(ParentalRestartTest, WithoutALastingStoreTheLockSurvivesARestartAsASaltedHash)
{
    db().parental().setParentalPincode(QStringLiteral("2468"));
    // Deactivated in the first run to show that this does not carry over: after the restart the
    // lock is active again.
    db().parental().setParentalDeactivated(true);
    settle();
    // The new memory backend starts empty, so the PIN can be checked only against what the
    // settings file holds.
    ParentalControl &lock = restart(std::make_unique<platform::KeychainBackendMemory>());
    expectLockedWith(lock, QStringLiteral("2468"));
    EXPECT_EQ(lock.parentalMaxAllowed(), 8);
    // A hash of its own salt is kept, never the PIN.
    const QVariantMap record = store().value(ParentalControl::pincodeHashKey).toMap();
    EXPECT_EQ(record.value(QStringLiteral("Algorithm")).toString(), QStringLiteral("PBKDF2-HMAC-SHA256"));
    // A lower bound leaves room to raise the iteration count without touching the test.
    EXPECT_GE(record.value(QStringLiteral("Iterations")).toLongLong(), 100000);
    EXPECT_EQ(record.value(QStringLiteral("Salt")).toByteArray().size(), 16);
    EXPECT_FALSE(settingsFile().contains("2468"));
    // The encoded form is looked for as well, in case the PIN was written as bytes: 2468 would
    // appear as MjQ2OA==.
    EXPECT_FALSE(settingsFile().contains(QByteArray("2468").toBase64()));

    // The same PIN set again gets a new salt; turning the lock off leaves nothing behind.
    lock.setParentalPincode(QStringLiteral("2468"));
    EXPECT_NE(store().value(ParentalControl::pincodeHashKey).toMap().value(QStringLiteral("Salt")),
              record.value(QStringLiteral("Salt")));
    lock.setParentalPincode(QString());
    settle();
    ParentalControl &unlocked = restart(std::make_unique<platform::KeychainBackendMemory>());
    EXPECT_FALSE(unlocked.parentalEnabled());
    EXPECT_TRUE(unlocked.parentalDeactivated());
    EXPECT_FALSE(unlocked.parentalPincodeMatches(QStringLiteral("2468")));
}

// The desktop's store fell back to memory at this start: the PIN is kept as a hash too.
TEST_F(ParentalRestartTest, AStoreThatFellBackToMemoryKeepsTheLockAsAHash)
{
    ParentalControl &first = restart(std::make_unique<UnreachableBackend>());
    first.setParentalPincode(QStringLiteral("1357"));
    settle();
    EXPECT_TRUE(platform::Keychain::shared().isUsingMemoryFallback());
    // The second start meets a store that fails in the same way, yet the PIN can be checked
    // because its hash is in the settings. The blind start in the next test has no such hash.
    expectLockedWith(restart(std::make_unique<UnreachableBackend>()), QStringLiteral("1357"));
}

TEST_F(ParentalRestartTest, ALastingStoreKeepsThePinAndAnUnansweringOneLeavesTheLockOn)
{
    const auto secrets = std::make_shared<platform::KeychainBackendMemory>();
    ParentalControl &first = restart(std::make_unique<LastingBackend>(secrets));
    first.setParentalPincode(QStringLiteral("1234"));
    settle();
    // With a lasting store the PIN goes to the keychain and no hash is written beside it.
    EXPECT_FALSE(store().contains(ParentalControl::pincodeHashKey));
    EXPECT_EQ(secrets->password(UserDefaultsManager::keychainService, QStringLiteral("ParentalPinCode")).valueOr(QString()),
              QStringLiteral("1234"));
    expectLockedWith(restart(std::make_unique<LastingBackend>(secrets)), QStringLiteral("1234"));

    // A start whose store does not answer cannot check the PIN, and the lock stays on.
    ParentalControl &blind = restart(std::make_unique<UnreachableBackend>());
    // The keychain answers with errors here, so it is the settings that must tell the lock that a
    // PIN exists.
    EXPECT_TRUE(blind.parentalEnabled());
    EXPECT_FALSE(blind.parentalDeactivated());
    EXPECT_FALSE(blind.parentalPincodeMatches(QStringLiteral("1234")));
    // The blind start must not have dropped the PIN: once the store answers again, the same one
    // opens the lock.
    expectLockedWith(restart(std::make_unique<LastingBackend>(secrets)), QStringLiteral("1234"));
}

// What older versions stored stays readable: a PIN in the keychain without the mark, and one in
// the plain settings, which moves to where this version keeps it.
TEST_F(ParentalRestartTest, OlderStoredPinsStillOpenTheLock)
{
    // Written straight into the backend, past the lock, so the settings hold no mark for this PIN.
    const auto secrets = std::make_shared<platform::KeychainBackendMemory>();
    ASSERT_TRUE(secrets->setPassword(UserDefaultsManager::keychainService, QStringLiteral("ParentalPinCode"),
                                     QStringLiteral("4321")).ok());
    expectLockedWith(restart(std::make_unique<LastingBackend>(secrets)), QStringLiteral("4321"));

    // The last field is what the settings should show after the move: true where the keychain is
    // only memory, false where the lasting store takes the PIN.
    struct Case { const char *name; bool lastingStore; bool hashed; };
    for (const Case &c : {Case{"memory keychain", false, true}, Case{"lasting store", true, false}}) {
        SCOPED_TRACE(c.name);
        // Each case has its own secrets. The lasting case shares them between its restarts, while
        // the memory case gets an empty backend every time.
        const auto lasting = std::make_shared<platform::KeychainBackendMemory>();
        const auto keychain = [&]() -> std::unique_ptr<platform::KeychainBackend> {
            if (c.lastingStore)
                return std::make_unique<LastingBackend>(lasting);
            return std::make_unique<platform::KeychainBackendMemory>();
        };
        restart(keychain());
        // The previous case may have left these keys behind; without them the plain PIN is the
        // only trace of a lock.
        store().removeValue(ParentalControl::pincodeHashKey);
        store().removeValue(ParentalControl::pincodeInKeychainKey);
        store().setValue(QStringLiteral("ParentalPinCode"), QStringLiteral("9876"));
        ParentalControl &lock = restart(keychain());
        expectLockedWith(lock, QStringLiteral("9876"));
        EXPECT_FALSE(store().contains(QStringLiteral("ParentalPinCode")));
        EXPECT_EQ(store().contains(ParentalControl::pincodeHashKey), c.hashed);
        // The plain copy is gone by now, so this start proves that the moved PIN works.
        expectLockedWith(restart(keychain()), QStringLiteral("9876"));
    }
}

TEST_F(ParentalSettingsTest, ServiceFilterReadsTheCatalogueSettings)
{
    CatalogueServices::install();
    ParentalFilter::installCatalogueSettings();
    EXPECT_TRUE(ParentalFilter::currentSettings().parentalDeactivated);
    db().parental().setParentalPincode(QStringLiteral("1111"));
    // The PIN has put both levels at 8. Lowering one to 5 makes them differ, so swapped fields in
    // the filter would show.
    db().parental().setParentalSerieMaxAllowed(5);
    db().parental().setParentalAllowUnrated(false);
    const ParentalSettings settings = ParentalFilter::currentSettings();
    EXPECT_FALSE(settings.parentalDeactivated);
    EXPECT_EQ(settings.parentalMaxAllowed, 8);
    EXPECT_EQ(settings.parentalSerieMaxAllowed, 5);
    EXPECT_FALSE(settings.parentalAllowUnrated);
    // Both installations are static and outlast the test, so they are undone here. The checks
    // above use EXPECT, which does not return early, so these lines are reached.
    SettingsServices::install(nullptr);
    ParentalFilter::setProvider({});
}

} // namespace
