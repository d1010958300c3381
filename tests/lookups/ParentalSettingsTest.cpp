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
            ParentalControl::parentalLockChangedNotification, nullptr, [this](const platform::Notification &note) {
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
    EXPECT_FALSE(db().parental().parentalEnabled());
    EXPECT_TRUE(db().parental().parentalPincode().isNull());
    EXPECT_EQ(db().parental().parentalMaxAllowed(), 0);
    db().parental().setParentalDeactivated(false);
    EXPECT_TRUE(db().parental().parentalDeactivated());
}

TEST_F(ParentalSettingsTest, SettingPinArmsBothLevelsAtEightAndAnnouncesOnceOnTheMainThread)
{
    int reloads = 0;
    ParentalControl::setCollectionReloader([&](std::function<void()> completion) {
        ++reloads;
        platform::DispatchQueue::main().async(completion);
    });
    db().parental().setParentalPincode(QStringLiteral("1234"));
    EXPECT_EQ(posted, 0) << "announced before the reload finished";
    settle();

    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(postedOnMain);
    EXPECT_EQ(sender, &db());
    EXPECT_TRUE(db().parental().parentalEnabled());
    EXPECT_FALSE(db().parental().parentalDeactivated());
    EXPECT_EQ(db().parental().parentalMaxAllowed(), 8);
    EXPECT_EQ(db().parental().parentalSerieMaxAllowed(), 8);
    // The PIN lives in the keychain only.
    EXPECT_FALSE(store().contains(QStringLiteral("ParentalPinCode")));
    auto stored = platform::Keychain::shared().password(UserDefaultsManager::keychainService, QStringLiteral("ParentalPinCode"));
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), QStringLiteral("1234"));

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

    db().parental().setParentalPincode(QString());
    settle();
    EXPECT_FALSE(db().parental().parentalEnabled());
    EXPECT_TRUE(db().parental().parentalDeactivated());
    for (const char *key : {"ParentalControlLevel", "ParentalControlSerieLevel", "ParentalControlBlockCategiry",
                            "ParentalControlBlockOutsideCategiry"})
        EXPECT_FALSE(store().contains(QLatin1String(key))) << key;
    EXPECT_TRUE(db().parental().parentalAllowUnrated());
    EXPECT_TRUE(db().parental().parentalDisallowWatchedMarking());
    EXPECT_TRUE(db().parental().parentalDisallowCollectionEditing());
    EXPECT_FALSE(db().parental().parentalDisallowSettingsEditing());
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
    db().parental().setParentalMaxAllowed(ParentalControl::noParentalLevel);
    db().parental().setParentalSerieMaxAllowed(0);
    EXPECT_EQ(db().parental().parentalMaxAllowed(), ParentalControl::noParentalLevel);
    EXPECT_EQ(db().parental().parentalSerieMaxAllowed(), 0);
}

using ParentalSettingsDeathTest = ParentalSettingsTest;

TEST_F(ParentalSettingsDeathTest, LevelOutsideTheScaleStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(db().parental().setParentalMaxAllowed(9), "Wrong parental level \\(9\\)");
    EXPECT_DEATH(db().parental().setParentalSerieMaxAllowed(-1), "Wrong parental level \\(-1\\)");
}

// An older version kept the PIN in the plain settings.
TEST_F(ParentalSettingsTest, PinLeftInPlainSettingsMovesToTheKeychain)
{
    store().setValue(QStringLiteral("ParentalPinCode"), QStringLiteral("9876"));
    EXPECT_EQ(db().parental().parentalPincode(), QStringLiteral("9876"));
    EXPECT_FALSE(store().contains(QStringLiteral("ParentalPinCode")));
    EXPECT_EQ(platform::Keychain::shared()
                  .password(UserDefaultsManager::keychainService, QStringLiteral("ParentalPinCode"))
                  .valueOr(QString()),
              QStringLiteral("9876"));
    EXPECT_TRUE(db().parental().parentalEnabled());
}

TEST_F(ParentalSettingsTest, ServiceFilterReadsTheCatalogueSettings)
{
    CatalogueServices::install();
    ParentalFilter::installCatalogueSettings();
    EXPECT_TRUE(ParentalFilter::currentSettings().parentalDeactivated);
    db().parental().setParentalPincode(QStringLiteral("1111"));
    db().parental().setParentalSerieMaxAllowed(5);
    db().parental().setParentalAllowUnrated(false);
    const ParentalSettings settings = ParentalFilter::currentSettings();
    EXPECT_FALSE(settings.parentalDeactivated);
    EXPECT_EQ(settings.parentalMaxAllowed, 8);
    EXPECT_EQ(settings.parentalSerieMaxAllowed, 5);
    EXPECT_FALSE(settings.parentalAllowUnrated);
    SettingsServices::install(nullptr);
    ParentalFilter::setProvider({});
}

} // namespace
