#include "LookupsFixture.h"

#include "database/CatalogueServices.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "service/ParentalFilter.h"

namespace {

class ParentalSettingsTest : public LookupsFixture {
protected:
    void SetUp() override
    {
        LookupsFixture::SetUp();
        m_token = platform::NotificationCenter::defaultCenter().addObserver(
            VOVovazuduZeridav::parentalLockChangedNotification, nullptr, [this](const platform::Notification &note) {
                ++posted;
                postedOnMain = platform::DispatchQueue::isMainThread();
                sender = note.sender;
            });
    }
    void TearDown() override
    {
        m_token.reset();
        LookupsFixture::TearDown();
    }
    // Runs the queued announcements.
    static void settle() { platform::DispatchQueue::drainMain(std::chrono::milliseconds(500)); }
    static platform::SettingsStore &store() { return platform::SettingsStore::standard(); }

    int posted = 0;
    bool postedOnMain = false;
    const void *sender = nullptr;

private:
    platform::NotificationToken m_token;
};

TEST_F(ParentalSettingsTest, WithoutPinTheLockIsOffWhateverTheFlagSays)
{
    EXPECT_FALSE(db().parentalEnabled());
    EXPECT_TRUE(db().parentalPincode().isNull());
    EXPECT_EQ(db().parentalMaxAllowed(), 0);
    db().setParentalDeactivated(false);
    EXPECT_TRUE(db().parentalDeactivated());
}

TEST_F(ParentalSettingsTest, SettingPinArmsBothLevelsAtEightAndAnnouncesOnceOnTheMainThread)
{
    int reloads = 0;
    VOVovazuduZeridav::setCollectionReloader([&](std::function<void()> completion) {
        ++reloads;
        platform::DispatchQueue::main().async(completion);
    });
    db().setParentalPincode(QStringLiteral("1234"));
    EXPECT_EQ(posted, 0) << "announced before the reload finished";
    settle();

    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(postedOnMain);
    EXPECT_EQ(sender, &db());
    EXPECT_TRUE(db().parentalEnabled());
    EXPECT_FALSE(db().parentalDeactivated());
    EXPECT_EQ(db().parentalMaxAllowed(), 8);
    EXPECT_EQ(db().parentalSerieMaxAllowed(), 8);
    // The PIN lives in the keychain only.
    EXPECT_FALSE(store().contains(QStringLiteral("ParentalPinCode")));
    auto stored = platform::Keychain::shared().password(UserDefaultsManager::keychainService, QStringLiteral("ParentalPinCode"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), QStringLiteral("1234"));

    db().setParentalDeactivated(true);
    EXPECT_TRUE(db().parentalDeactivated());
    db().setParentalDeactivated(false);
    EXPECT_FALSE(db().parentalDeactivated());
}

TEST_F(ParentalSettingsTest, RemovingPinDropsLevelsAndCategoriesButKeepsTheFlags)
{
    const QVariantMap horror{{QStringLiteral("name"), QStringLiteral("Horror")}, {QStringLiteral("name_localized"), QStringLiteral("Horror")}};
    const QVariantMap kids{{QStringLiteral("name"), QStringLiteral("Kids")}, {QStringLiteral("name_localized"), QStringLiteral("Kids")}};
    db().setParentalPincode(QStringLiteral("4321"));
    db().setParentalAllowUnrated(true);
    db().setParentalDisallowWatchedMarking(true);
    db().setParentalDisallowCollectionEditing(true);
    db().setParentalBlockCategory(horror);
    db().setParentalBlockOutsideCategory(kids);
    EXPECT_EQ(db().parentalBlockCategory(), horror);
    EXPECT_EQ(db().parentalBlockOutsideCategory(), kids);

    db().setParentalPincode(QString());
    settle();
    EXPECT_FALSE(db().parentalEnabled());
    EXPECT_TRUE(db().parentalDeactivated());
    for (const char *key : {"ParentalControlLevel", "ParentalControlSerieLevel", "ParentalControlBlockCategiry",
                            "ParentalControlBlockOutsideCategiry"})
        EXPECT_FALSE(store().contains(QLatin1String(key))) << key;
    EXPECT_TRUE(db().parentalAllowUnrated());
    EXPECT_TRUE(db().parentalDisallowWatchedMarking());
    EXPECT_TRUE(db().parentalDisallowCollectionEditing());
    EXPECT_FALSE(db().parentalDisallowSettingsEditing());
    EXPECT_EQ(posted, 7);
}

TEST_F(ParentalSettingsTest, PinBeforeFlagsAnnounceWithoutReloading)
{
    int reloads = 0;
    VOVovazuduZeridav::setCollectionReloader([&](std::function<void()> completion) {
        ++reloads;
        completion();
    });
    db().setParentalDisallowWatchedMarking(true);
    db().setParentalDisallowSettingsEditing(true);
    EXPECT_EQ(reloads, 0);
    db().setParentalAllowUnrated(true);
    EXPECT_EQ(reloads, 1);
    settle();
    EXPECT_EQ(posted, 3);
    // Booleans are read as integers: any non-zero stored value is true.
    store().setValue(QStringLiteral("ParentalDisallowCollectionEditing"), 2);
    EXPECT_TRUE(db().parentalDisallowCollectionEditing());
}

TEST_F(ParentalSettingsTest, NoMaximumIsAcceptedAndStored)
{
    db().setParentalMaxAllowed(VOVovazuduZeridav::noParentalLevel);
    db().setParentalSerieMaxAllowed(0);
    EXPECT_EQ(db().parentalMaxAllowed(), VOVovazuduZeridav::noParentalLevel);
    EXPECT_EQ(db().parentalSerieMaxAllowed(), 0);
}

using ParentalSettingsDeathTest = ParentalSettingsTest;

TEST_F(ParentalSettingsDeathTest, LevelOutsideTheScaleStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(db().setParentalMaxAllowed(9), "Wrong parental level \\(9\\)");
    EXPECT_DEATH(db().setParentalSerieMaxAllowed(-1), "Wrong parental level \\(-1\\)");
}

// An older version kept the PIN in the plain settings.
TEST_F(ParentalSettingsTest, PinLeftInPlainSettingsMovesToTheKeychain)
{
    store().setValue(QStringLiteral("ParentalPinCode"), QStringLiteral("9876"));
    EXPECT_EQ(db().parentalPincode(), QStringLiteral("9876"));
    EXPECT_FALSE(store().contains(QStringLiteral("ParentalPinCode")));
    EXPECT_EQ(platform::Keychain::shared()
                  .password(UserDefaultsManager::keychainService, QStringLiteral("ParentalPinCode"))
                  .valueOr(QString()),
              QStringLiteral("9876"));
    EXPECT_TRUE(db().parentalEnabled());
}

TEST_F(ParentalSettingsTest, ServiceFilterReadsTheCatalogueSettings)
{
    CatalogueServices::install();
    ParentalFilter::installCatalogueSettings();
    EXPECT_TRUE(ParentalFilter::currentSettings().parentalDeactivated);
    db().setParentalPincode(QStringLiteral("1111"));
    db().setParentalSerieMaxAllowed(5);
    db().setParentalAllowUnrated(false);
    const ParentalSettings settings = ParentalFilter::currentSettings();
    EXPECT_FALSE(settings.parentalDeactivated);
    EXPECT_EQ(settings.parentalMaxAllowed, 8);
    EXPECT_EQ(settings.parentalSerieMaxAllowed, 5);
    EXPECT_FALSE(settings.parentalAllowUnrated);
    SettingsServices::install(nullptr);
    ParentalFilter::setProvider({});
}

} // namespace
