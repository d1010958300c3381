/*
 * Pins down how a key tag becomes something that can be sent: a Media Center key name, a Dune IR
 * code, a selector or a custom button name. The first test swaps the key table for a tiny one
 * through setRemoteKeys, the second reads button names from the tracker's current target, and the
 * third walks the bundled table. The table and the tracker are reached statically, so what one
 * test sets there must not leak into the next.
 */
#include "RemoteFixture.h"

#include <gtest/gtest.h>

using namespace filvano::test;

namespace {

// The selector is written only when one is given, so an entry without it really lacks the key and
// the lookup has to supply its default.
QVariantMap entry(int tag, const QString &name, const QString &selector = {}, bool repeat = false)
{
    QVariantMap map{{QStringLiteral("tag"), qint64(tag)}, {QStringLiteral("name"), name},
                    {QStringLiteral("repeat"), repeat}};
    if (!selector.isEmpty())
        map.insert(QStringLiteral("selector"), selector);
    return map;
}

} // namespace

class KeySenderTest : public RemoteTest {};

TEST_F(KeySenderTest, MediaCenterEntryDecidesAndTheLastEntryOfATagWins)
{
    // Tag 7 stands in both arrays with opposite values. The last Media Center entry has no
    // selector and does not repeat, and that wins even though the Dune entry has a selector and
    // repeats. Tag 8 is in the Dune array alone, so there the Dune entry decides.
    KeySender::setRemoteKeys(QVariantMap{
        {QStringLiteral("wmcKeys"), QVariantList{entry(7, QStringLiteral("Old")), entry(7, QStringLiteral("Play"), {}, false)}},
        {QStringLiteral("duneKeys"), QVariantList{entry(7, QStringLiteral("A1"), QStringLiteral("dunePowerButtonPressed:"), true),
                                                  entry(8, QStringLiteral("B2"), {}, true)}}});
    EXPECT_EQ(KeySender::wmcKeyNameForTag(7), QStringLiteral("Play"));
    EXPECT_EQ(KeySender::duneIrCodeForTag(7), QStringLiteral("A1"));
    EXPECT_EQ(KeySender::selectorNameForTag(7), QStringLiteral("keyPressed:"));
    EXPECT_FALSE(KeySender::keyShouldBeRepeated(7));
    EXPECT_TRUE(KeySender::keyShouldBeRepeated(8));
    // A tag in neither array still gets the default selector, but its name is null.
    EXPECT_EQ(KeySender::selectorNameForTag(9), QStringLiteral("keyPressed:"));
    EXPECT_TRUE(KeySender::wmcKeyNameForTag(9).isNull());
}

TEST_F(KeySenderTest, CustomButtonTagsIndexTheCurrentTargetsButtons)
{
    for (int count : {3, 4}) {
        SCOPED_TRACE(count);
        // Starts each pass without the target of the pass before.
        FVRemoteDevicesTracker::resetSharedTracker();
        QVariantList buttons;
        for (int i = 0; i < count; ++i)
            buttons.append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("button%1").arg(i)}});
        RemoteModel server = target(RemoteType::RemoteTypeDunePlayer, QStringLiteral("10.0.0.5"), 80);
        server.setCustomButtons(buttons);
        tracker().setRemoteServers({server});
        tracker().setCurrentServerIndex(0);
        // Tag 100003 means index 3: with three buttons (0 to 2) it is out of range and gives null,
        // with four it is button3.
        EXPECT_EQ(KeySender::customButtonNameForTag(100003), count == 4 ? QStringLiteral("button3") : QString());
        EXPECT_TRUE(KeySender::customButtonNameForTag(3).isNull());
    }
}

TEST_F(KeySenderTest, TheBundledTableHasTheButtonsOfTheRemotePages)
{
    const QList<int> wmcTags = {8, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21, 31, 32, 33, 34, 35, 52, 53};
    const QList<int> duneTags = {110, 111, 112, 113, 114, 115, 116, 117, 118, 150, 151, 152, 153,
                                 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 180, 181, 182, 183};
    for (int tag : wmcTags)
        EXPECT_FALSE(KeySender::wmcKeyNameForTag(tag).isEmpty()) << tag;
    for (int tag : duneTags)
        EXPECT_FALSE(KeySender::duneIrCodeForTag(tag).isEmpty()) << tag;
    // Power and home keys have their own selectors, which lead to sequences instead of a plain key
    // send.
    EXPECT_EQ(KeySender::selectorNameForTag(183), QStringLiteral("dunePowerButtonPressed:"));
    EXPECT_EQ(KeySender::selectorNameForTag(8), QStringLiteral("wmcPowerButtonPressed:"));
    EXPECT_EQ(KeySender::selectorNameForTag(20), QStringLiteral("wmcHomeButtonPressed:"));
    // Every entry says where it is usable.
    for (const QString &array : {QStringLiteral("wmcKeys"), QStringLiteral("duneKeys")})
        for (const QVariant &key : KeySender::remoteKeys().value(array).toList())
            EXPECT_TRUE(key.toMap().contains(QStringLiteral("enabledStatuses"))) << key.toMap().value(QStringLiteral("tag")).toInt();
}
