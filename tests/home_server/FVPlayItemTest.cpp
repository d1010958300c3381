/*
 * Checks the conversion of a play item into a key-value map and back. Each test builds an item or
 * a map, passes it through customDataFromPlayItem, playItemFromCustomData or both, and compares
 * what comes out. Both functions return an optional, so a test asserts that it holds a value
 * before reading through it.
 */
#include "cast/FVPlayItem.h"

#include <QImage>
#include <QVariantMap>
#include <gtest/gtest.h>

TEST(FVPlayItem, TypeAndServiceIdAloneGiveExactlyThoseKeys)
{
    FVPlayItem item;
    item.playItemType = PlayItemTypeDownloaded;
    item.serviceId = QStringLiteral("m-1042");
    const std::optional<QVariantMap> data = FVPlayItem::customDataFromPlayItem(item);
    ASSERT_TRUE(data);
    // QVariantMap lists its keys in sorted order, so the expected list must be alphabetical.
    // Fields left at their defaults add no key.
    EXPECT_EQ(data->keys(), (QStringList{QStringLiteral("playItemType"), QStringLiteral("serviceId")}));
    EXPECT_EQ(data->value(QStringLiteral("playItemType")).toUInt(), 2u);

    const std::optional<FVPlayItem> back = FVPlayItem::playItemFromCustomData(data);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->playItemType, PlayItemTypeDownloaded);
    EXPECT_EQ(back->serviceId, QStringLiteral("m-1042"));
    EXPECT_TRUE(back->url.isEmpty());
}

TEST(FVPlayItem, MissingTypeRebuildsAnAddEntryAndNothingGivesNothing)
{
    // Only an absent map or item gives nothing back. A map without playItemType still makes an
    // item, whose type falls back to PlayItemTypeAddTarget.
    const std::optional<FVPlayItem> item = FVPlayItem::playItemFromCustomData(QVariantMap{{QStringLiteral("serviceId"), QStringLiteral("x")}});
    ASSERT_TRUE(item);
    EXPECT_EQ(item->playItemType, PlayItemTypeAddTarget);
    EXPECT_FALSE(FVPlayItem::playItemFromCustomData(std::nullopt));
    EXPECT_FALSE(FVPlayItem::customDataFromPlayItem(std::nullopt));
}

TEST(FVPlayItem, CastFieldsSurviveTheTripAndLocalOnesDoNot)
{
    // The address holds a query and a space, so comparing it later also checks that its encoding
    // survives.
    FVPlayItem item(PlayItemTypeCastStream, QStringLiteral("Play Title"), QUrl(QStringLiteral("http://127.0.0.5:51415/s?a=b c")));
    item.iconImage = QImage(4, 4, QImage::Format_RGB32);
    item.indexPath = platform::IndexPath(1, 2);
    RemoteModel dune;
    dune.setName(QStringLiteral("Dune"));
    item.server = dune;
    item.dunePaths = {QVariantMap{{QStringLiteral("name"), QStringLiteral("Disc")}}};
    item.chromecastTitle = QStringLiteral("Kestrel Bay");
    item.chromecastSubtitle = QStringLiteral("Season 1");
    item.chromecastCoverURL = QUrl(QStringLiteral("https://covers.example/k.jpg"));
    item.chromecastTrailerId = QStringLiteral("tr9");

    const std::optional<FVPlayItem> back = FVPlayItem::playItemFromCustomData(FVPlayItem::customDataFromPlayItem(item));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->playItemType, PlayItemTypeCastStream);
    EXPECT_EQ(back->url, item.url);
    EXPECT_EQ(back->chromecastTitle, item.chromecastTitle);
    EXPECT_EQ(back->chromecastSubtitle, item.chromecastSubtitle);
    EXPECT_EQ(back->chromecastCoverURL, item.chromecastCoverURL);
    EXPECT_EQ(back->chromecastTrailerId, item.chromecastTrailerId);

    // These fields were all set on the source item but are not carried by the map, so the rebuilt
    // item holds defaults.
    EXPECT_TRUE(back->title.isEmpty());
    EXPECT_TRUE(back->iconImage.isNull());
    EXPECT_FALSE(back->indexPath.isValid());
    EXPECT_FALSE(back->server);
    EXPECT_TRUE(back->dunePaths.isEmpty());
}
