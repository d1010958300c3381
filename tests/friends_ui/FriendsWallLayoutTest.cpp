/*
 * Checks the grid arithmetic of the friends wall: how many covers go in a row, how big they are
 * and how wide the right inset is. On a tablet a narrow column may cut the number of covers, while
 * the cover size is held to at most what the full width gives.
 */
#include "friends-ui/FriendsWallViewFlowLayout.h"

#include <gtest/gtest.h>

#include <QSizeF>

TEST(FriendsWallLayout, PhoneKeepsTheSettingAndTheMainWallCoverSize)
{
    const auto m = FriendsWallViewFlowLayout::metrics(false, 4, 0, 320, 320);
    EXPECT_EQ(m.coversPerRowCount, 4);
    // Four covers with gaps of 10 fit the 320 points: 4 * (67 + 10) + 10 = 318, where covers of 68
    // would need 322.
    EXPECT_EQ(m.coverSize, QSizeF(67, 93));
    EXPECT_EQ(m.itemSize, QSizeF(67, 127));
    EXPECT_EQ(m.rightInset, 10);

    // Room for the section index strip widens the right inset.
    EXPECT_EQ(FriendsWallViewFlowLayout::metrics(false, 4, 24, 320, 320).rightInset, 24);
}

TEST(FriendsWallLayout, ANarrowTabletColumnShowsFewerCoversNeverBiggerOnes)
{
    struct Case {
        double column;
        qint64 setting;
    };
    for (const Case &c : {Case{1024, 6}, Case{700, 6}, Case{703, 4}, Case{320, 8}, Case{100, 5}}) {
        SCOPED_TRACE(c.column);
        const auto full = FriendsWallViewFlowLayout::metrics(true, c.setting, 0, 1024, 1024);
        const auto column = FriendsWallViewFlowLayout::metrics(true, c.setting, 0, 1024, c.column);
        EXPECT_LE(column.coversPerRowCount, c.setting);
        EXPECT_GE(column.coversPerRowCount, 1);
        EXPECT_LE(column.coverSize.width(), full.coverSize.width());
        // The row fits the column.
        EXPECT_LE(column.coversPerRowCount * (column.coverSize.width() + 10) + 10, c.column + 0.5);
    }
    EXPECT_LT(FriendsWallViewFlowLayout::metrics(true, 6, 0, 1024, 700).coversPerRowCount, 6);
}
