// Every image the lists and the passcode pad name exists in the bundle.
#include "support/TestEnvironment.h"

#include "model/CollectionItem.h"
#include "platform/views/Image.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(ListResources, EveryTypeIconCompletenessBadgeAndKeypadImageExists)
{
    QStringList names{QStringLiteral("DeleteCharIcon")};
    for (int n = 0; n <= 9; ++n)
        names << QStringLiteral("Completeness%1").arg(n) << QStringLiteral("CompletenessBig%1").arg(n);
    for (bool big : {false, true}) {
        for (int disc = 1; disc <= 4; ++disc)
            for (bool boxSet : {false, true})
                for (bool is3D : {false, true})
                    names << CollectionItem::collectionItemDiscTypeImageForDiscType(disc, big, boxSet, is3D);
        // Every movie type the catalogue knows, an unknown one and none, then a series.
        for (const char *type : {"Digital Copy", "LaserDisc", "Amazon Instant Video", "iTunes", "Netflix", "UltraViolet",
                                 "UMD", "VHS", "Video CD", "Vudu", "Google Play", "Movies Anywhere", "Betamax", ""})
            names << CollectionItem::collectionItemTypeImageForType(QString::fromLatin1(type), big, false);
        names << CollectionItem::collectionItemTypeImageForType({}, big, true);
    }
    names.removeDuplicates();
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_FALSE(name.isEmpty());
        const platform::Image image = platform::Image::named(name);
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.size().width(), 0);
    }
    // Outside the known disc types there is no icon to look for.
    EXPECT_TRUE(CollectionItem::collectionItemDiscTypeImageForDiscType(0, false, false, false).isEmpty());
}
