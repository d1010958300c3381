#include "platform/foundation/KeyedArchive.h"

#include <QRandomGenerator>
#include <QSize>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>

using platform::KeyedArchive;

namespace {

QVariant roundTrip(const QVariant &tree)
{
    const QByteArray bytes = KeyedArchive::archive(tree);
    EXPECT_FALSE(bytes.isEmpty());
    auto back = KeyedArchive::unarchive(bytes);
    EXPECT_TRUE(back.ok()) << back.error().toString().toStdString();
    return back.ok() ? back.value() : QVariant();
}

// A record as the settings store archives it: keyed fields, nested records, a null field.
QVariant sampleTree()
{
    return QVariantMap{
        {QStringLiteral("name"), QStringLiteral("Living room 🎬")},
        {QStringLiteral("remoteType"), qint64(5)},
        {QStringLiteral("port"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("timeout"), 2.5},
        {QStringLiteral("isServer"), false},
        {QStringLiteral("macAdres"), QVariant::fromValue(nullptr)},
        {QStringLiteral("added"), QDateTime(QDate(2022, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc())},
        {QStringLiteral("icon"), QByteArray("\x00\x01\x02", 3)},
        {QStringLiteral("bridgeDevices"),
         QVariantList{QVariantMap{{QStringLiteral("data"), QVariantMap{}}, {QStringLiteral("userInfo"), QVariantList{}}},
                      QString(), QVariant(), QDateTime()}},
    };
}

} // namespace

TEST(KeyedArchive, RoundTripsValueTrees)
{
    const QVariant tree = sampleTree();
    const QVariant back = roundTrip(tree);
    EXPECT_EQ(back, tree);
    const QVariantMap map = back.toMap();
    EXPECT_EQ(map.value(QStringLiteral("macAdres")).typeId(), QMetaType::Nullptr);
    EXPECT_EQ(map.value(QStringLiteral("port")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(map.value(QStringLiteral("timeout")).typeId(), QMetaType::Double);
    const QVariantList devices = map.value(QStringLiteral("bridgeDevices")).toList();
    ASSERT_EQ(devices.size(), 4);
    EXPECT_FALSE(devices[2].isValid());
    EXPECT_EQ(devices[3].typeId(), QMetaType::QDateTime);
    EXPECT_FALSE(devices[3].toDateTime().isValid());
}

TEST(KeyedArchive, ConvertsToTheStoredKinds)
{
    struct Case { const char *name; QVariant in; QVariant out; };
    const QDateTime local(QDate(2020, 6, 1), QTime(12, 0), QTimeZone(7200));
    const Case cases[] = {
        {"int", QVariant(42), QVariant(qint64(42))},
        {"uint", QVariant(uint(7)), QVariant(qint64(7))},
        {"float", QVariant(1.5f), QVariant(1.5)},
        {"string list", QVariant(QStringList{QStringLiteral("a")}), QVariant(QVariantList{QStringLiteral("a")})},
        {"hash", QVariant(QVariantHash{{QStringLiteral("k"), true}}), QVariant(QVariantMap{{QStringLiteral("k"), true}})},
        {"offset date", QVariant(local), QVariant(local.toUTC())},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant back = roundTrip(c.in);
        EXPECT_EQ(back.typeId(), c.out.typeId());
        EXPECT_EQ(back, c.out);
    }
}

TEST(KeyedArchive, UnsupportedTypeGivesNoBytes)
{
    EXPECT_TRUE(KeyedArchive::archive(QVariantMap{{QStringLiteral("size"), QSize(1, 1)}}).isEmpty());
    EXPECT_TRUE(KeyedArchive::archive(QVariant(std::numeric_limits<quint64>::max())).isEmpty());
}

TEST(KeyedArchive, RejectsGarbageWithoutCrashing)
{
    const QByteArray valid = KeyedArchive::archive(sampleTree());
    auto rejected = [](const QByteArray &bytes) {
        auto result = KeyedArchive::unarchive(bytes);
        return !result.ok() && result.error().is(KeyedArchive::errorDomain, KeyedArchive::Unreadable);
    };
    EXPECT_TRUE(rejected(QByteArray()));
    EXPECT_TRUE(rejected(QByteArray("bplist00\x01\x02", 10)));
    EXPECT_TRUE(rejected(QByteArray("FVKA\x09\x03", 6))); // unknown version
    EXPECT_TRUE(rejected(valid + '\x00'));               // trailing bytes

    // Every truncation of a valid archive.
    for (qsizetype n = 0; n < valid.size(); ++n) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(rejected(valid.left(n)));
    }

    // Counts and lengths that claim more than there is: no huge allocation, just an error.
    EXPECT_TRUE(rejected(QByteArray("FVKA\x01\x0a\xff\xff\xff\xff", 10)));
    EXPECT_TRUE(rejected(QByteArray("FVKA\x01\x06\x7f\xff\xff\xff" "abc", 13)));
    EXPECT_TRUE(rejected(QByteArray("FVKA\x01\x0b\x00\x00\x00\x01\xff\xff\xff\xff", 14)));

    // Nesting far past any real tree must not exhaust the stack.
    QByteArray deep("FVKA\x01", 5);
    for (int i = 0; i < 100000; ++i)
        deep.append(QByteArray("\x0a\x00\x00\x00\x01", 5));
    deep.append('\x00');
    EXPECT_TRUE(rejected(deep));

    // Random damage after the header: whatever comes back, it must not crash.
    QRandomGenerator random(20240601);
    for (int round = 0; round < 2000; ++round) {
        QByteArray damaged = valid;
        const int flips = 1 + int(random.bounded(4));
        for (int f = 0; f < flips; ++f)
            damaged[5 + random.bounded(int(valid.size() - 5))] = char(random.bounded(256));
        (void)KeyedArchive::unarchive(damaged);
    }
}
