/*
 * Sizes the friend's cover wall anew each time the layout is prepared. The calculation in metrics
 * depends on nothing but its arguments and the main wall's size function; prepare feeds it the
 * setting, the screen and the column width. The results are stored for the controller to read and
 * handed to the flow layout.
 */
#include "friends-ui/FriendsWallViewFlowLayout.h"

#include "settings/WallSettings.h"
#include "ui/controls/FVWallViewFlowLayout.h"
#include "platform/foundation/Device.h"
#include "platform/views/CollectionView.h"

#include <QMarginsF>
#include <algorithm>
#include <cmath>

FriendsWallViewFlowLayout::Metrics FriendsWallViewFlowLayout::metrics(bool tablet, qint64 settingCount, double rightOffset,
                                                                      double screenWidth, double columnWidth)
{
    Metrics m;
    m.rightInset = std::max(margin, rightOffset);
    m.coversPerRowCount = settingCount;
    m.coverSize = FVWallViewFlowLayout::wallCoverSizeWithCount(settingCount, margin, rightOffset, screenWidth);
    if (tablet) {
        // As many full-screen-sized covers as fit the column, never more than the setting asks.
        const float fit = std::ceil(float(columnWidth - m.rightInset) / float(margin + m.coverSize.width()));
        // With a column of 700, a right inset of 10 and covers 150 wide, 690 / 160 is 4.31,
        // rounded up to 5; a setting of 4 caps it at 4. A column of width 0 still gets 1.
        m.coversPerRowCount = std::max<qint64>(1, std::min<qint64>(settingCount, qint64(fit)));
        m.coverSize = FVWallViewFlowLayout::wallCoverSizeWithCount(m.coversPerRowCount, margin, rightOffset, columnWidth);
    }
    m.itemSize = QSizeF(m.coverSize.width(), m.coverSize.height() + titleLineHeight);
    return m;
}

void FriendsWallViewFlowLayout::prepare()
{
    const double columnWidth = collectionView() ? collectionView()->bounds().width() : 0;
    const Metrics m = metrics(platform::Device::isPad(), WallSettings::shared().flatWallCoversPerRowCount(),
                              m_rightOffset, platform::Device::screenSize().width(), columnWidth);
    m_coversPerRowCount = m.coversPerRowCount;
    m_wallCoverSize = m.coverSize;
    m_wallItemSize = m.itemSize;
    setItemSize(m_wallItemSize);
    setMinimumLineSpacing(margin);
    setHeaderReferenceSize(QSizeF(0, m_wallHeaderHeight));
    setSectionInset(QMarginsF(margin, margin, m.rightInset, margin));
    setMinimumInteritemSpacing(margin);
    // Runs last, since the base class lays out from the values set above.
    platform::CollectionViewFlowLayout::prepare();
}
