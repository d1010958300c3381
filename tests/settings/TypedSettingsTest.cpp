/*
 * Checks how typed setting items move values between memory and the settings store: out through
 * setValue and reset, in through restoreValue, with didChange reporting changes. The tests alter
 * either the item or the store beneath it and then compare both sides. Later tests do the same
 * through whole groups, which read their items while being built and may reread some of them on a
 * foreground notification.
 */
#include "SettingsTestFixture.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "settings/FilvanoSettings.h"
#include "settings/Settings.h"

namespace {

enum class Flavour { vanilla = 1, chocolate = 2 };

} // namespace

// Lists the numbers that decode to a case; 9 is not among them, which RawValueCoding relies on.
// The specialization stands outside the unnamed namespace and ahead of the first
// SettingItem<Flavour>, as the language requires.
template <>
struct RawCodableCases<Flavour> {
    static constexpr std::array all{Flavour::vanilla, Flavour::chocolate};
};

namespace {

using TypedSettingsTest = SettingsTest;

TEST_F(TypedSettingsTest, ChangeEventFiresOnlyOnARealChangeAfterTheStoreHoldsIt)
{
    SettingItem<bool> item(QStringLiteral("Filvano.Settings.flag"), false, true, false);
    QList<std::pair<bool, bool>> changes;
    // Filled inside the handler, so it shows what the store held at the moment of the event, not
    // after setValue returned.
    QVariant storedWhenNotified;
    auto token = item.didChange().addHandler([&](const EventHandlerValueChange<bool> &change) {
        changes << std::make_pair(change.oldValue, change.newValue);
        storedWhenNotified = store().value(item.key());
    });

    item.setValue(true);
    item.setValue(true); // stored again, no event
    EXPECT_EQ(changes, (QList<std::pair<bool, bool>>{{false, true}}));
    EXPECT_EQ(storedWhenNotified, QVariant(true));
    // QVariant equality converts between numeric types, so a stored 1 would pass the comparison
    // above; the type id pins a real bool.
    EXPECT_EQ(store().value(item.key()).typeId(), QMetaType::Bool);

    item.reset();
    EXPECT_FALSE(store().contains(item.key()));
    EXPECT_EQ(changes.size(), 2);
    EXPECT_EQ(changes.last(), std::make_pair(true, false));
    item.reset(); // already the default: no event
    EXPECT_EQ(changes.size(), 2);
}

TEST_F(TypedSettingsTest, WrongStoredTypeReadsAsDefaultAndStays)
{
    store().setValue(QStringLiteral("Filvano.Settings.flag"), QStringLiteral("yes"));
    SettingItem<bool> flag(QStringLiteral("Filvano.Settings.flag"), true, false, false);
    flag.restoreValue();
    EXPECT_TRUE(flag.value());
    EXPECT_EQ(store().value(flag.key()), QVariant(QStringLiteral("yes")));

    store().setValue(QStringLiteral("Filvano.Settings.name"), qint64(4));
    SettingItem<std::optional<QString>> name(QStringLiteral("Filvano.Settings.name"), std::nullopt, false, false);
    name.restoreValue();
    EXPECT_FALSE(name.value().has_value());
}

// For an optional item, none means that the key is absent. The two events are none to 5 and 5 to
// none; the restore afterwards finds nothing new and must stay silent.
TEST_F(TypedSettingsTest, OptionalItemsRemoveTheirKeyForNone)
{
    SettingItem<std::optional<qint64>> count(QStringLiteral("Filvano.Settings.count"), std::nullopt, false, false);
    int events = 0;
    auto token = count.didChange().addHandler([&](const auto &) { ++events; });
    count.setValue(5);
    EXPECT_EQ(store().value(count.key()), QVariant(qint64(5)));
    count.setValue(std::nullopt);
    EXPECT_FALSE(store().contains(count.key()));
    count.restoreValue();
    EXPECT_FALSE(count.value().has_value());
    EXPECT_EQ(events, 2);
}

TEST_F(TypedSettingsTest, RawValueCoding)
{
    SettingItem<Flavour> flavour(QStringLiteral("Filvano.Settings.flavour"), Flavour::vanilla, false, false);
    flavour.setValue(Flavour::chocolate);
    EXPECT_EQ(store().value(flavour.key()), QVariant(qint64(2)));

    const struct {
        QVariant stored;
        Flavour plain;
        std::optional<Flavour> optional;
    } cases[] = {
        {qint64(2), Flavour::chocolate, Flavour::chocolate},
        {qint64(9), Flavour::vanilla, std::nullopt},          // names no case
        {QStringLiteral("2"), Flavour::vanilla, std::nullopt}, // another type
    };
    SettingItem<std::optional<Flavour>> maybe(QStringLiteral("Filvano.Settings.maybeFlavour"), std::nullopt, false, false);
    // The order of the rows matters: the first leaves chocolate in both items, so the second
    // proves that an undecodable number replaces the old value with the fallback instead of
    // keeping it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        store().setValue(flavour.key(), c.stored);
        store().setValue(maybe.key(), c.stored);
        flavour.restoreValue();
        maybe.restoreValue();
        EXPECT_EQ(flavour.value(), c.plain);
        EXPECT_EQ(maybe.value(), c.optional);
    }
    // The last row left text under this key while the item already reads none. Setting none must
    // still remove the key although the value does not change.
    maybe.setValue(std::nullopt);
    EXPECT_FALSE(store().contains(maybe.key()));
}

TEST_F(TypedSettingsTest, AppleIDItemIsStoredAsJson)
{
    FilvanoSettings settings;
    settings.appleIDItemCached.setValue(AppleIDItem{QStringLiteral("u1"), QStringLiteral("Ann Lee"), QStringLiteral("ann@example.org")});
    const QByteArray json = store().value(QStringLiteral("Filvano.Settings.appleIDItemCached")).toByteArray();
    EXPECT_EQ(QJsonDocument::fromJson(json).object(),
              (QJsonObject{{QStringLiteral("userID"), QStringLiteral("u1")}, {QStringLiteral("fullName"), QStringLiteral("Ann Lee")},
                           {QStringLiteral("email"), QStringLiteral("ann@example.org")}}));

    // Without fullName the object does not decode at all: the item reads as none, not as an
    // account with an empty name.
    store().setValue(QStringLiteral("Filvano.Settings.appleIDItemCached"), QByteArray(R"({"userID":"u1","email":"a@b"})"));
    FilvanoSettings reread;
    EXPECT_FALSE(reread.appleIDItemCached.value().has_value());
}

TEST_F(TypedSettingsTest, FilvanoSettingsRestoresAndResets)
{
    store().setValue(QStringLiteral("Filvano.Settings.appleSignInUserName"), QStringLiteral("Ann"));
    FilvanoSettings settings;
    EXPECT_EQ(settings.appleSignInUserName.value(), std::optional<QString>(QStringLiteral("Ann")));
    EXPECT_FALSE(settings.isObservingWillEnterForeground());
    EXPECT_EQ(settings.allItems().size(), 2);

    // The flag decides whether this item takes part: false spares its key, true removes it and
    // clears the value in memory.
    settings.resetItems(false);
    EXPECT_TRUE(store().contains(QStringLiteral("Filvano.Settings.appleSignInUserName")));
    settings.resetItems(true);
    EXPECT_FALSE(store().contains(QStringLiteral("Filvano.Settings.appleSignInUserName")));
    EXPECT_FALSE(settings.appleSignInUserName.value().has_value());
}

// A group like the shell's analytics switches: changeable from outside the application.
class SwitchSettings : public Settings {
public:
    // Called here and not from a base constructor, where the override of collectItems could not be
    // reached and the three items would not exist yet.
    SwitchSettings() { initialize(); }
    SettingItem<bool> tracking{QStringLiteral("Filvano.Settings.eventsTrackingEnabled"), true, false, true};
    SettingItem<bool> crashes{QStringLiteral("Filvano.Settings.crashReportingEnabled"), true, false, true};
    SettingItem<bool> local{QStringLiteral("Filvano.Settings.localOnly"), false, true, false};

protected:
    QList<SettingItemBase *> collectItems() override { return {&tracking, &crashes, &local}; }
};

TEST_F(TypedSettingsTest, ForegroundReturnRereadsOnlyChangeableItems)
{
    auto settings = std::make_unique<SwitchSettings>();
    EXPECT_TRUE(settings->isObservingWillEnterForeground());
    QList<EventHandlerValueChange<bool>> changes;
    auto token = settings->tracking.didChange().addHandler([&](const auto &change) { changes << change; });

    // Both writes bypass the items. After the post, tracking goes from its default true to the
    // stored false, while local ignores the stored true and keeps its default false.
    store().setValue(settings->tracking.key(), false);
    store().setValue(settings->local.key(), true);
    platform::NotificationCenter::defaultCenter().post(Settings::willEnterForegroundNotification);
    EXPECT_FALSE(settings->tracking.value());
    EXPECT_FALSE(settings->local.value());
    ASSERT_EQ(changes.size(), 1);
    EXPECT_TRUE(changes[0].oldValue);

    // Destroying the group must end its observation, or the next post would reach a dead object.
    // Surviving that post is the whole check.
    settings.reset();
    platform::NotificationCenter::defaultCenter().post(Settings::willEnterForegroundNotification);
    SUCCEED();
}

// An optional item's default has to be none, so a present one ends the process. The death test
// runs the constructor in a child process and matches its error output.
TEST(TypedSettingsDeathTest, OptionalItemWithAPresentDefaultStops)
{
    EXPECT_DEATH((SettingItem<std::optional<QString>>(QStringLiteral("k"), QStringLiteral("x"), false, false)),
                 "defaultValue is non-nil for optional base type");
}

} // namespace
