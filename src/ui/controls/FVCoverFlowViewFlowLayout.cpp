#include "ui/controls/FVCoverFlowViewFlowLayout.h"

#include "platform/views/DeviceOrientation.h"
#include "settings/WallSettings.h"

#include <cmath>

FVCoverFlowViewFlowLayout::FVCoverFlowViewFlowLayout(QObject *parent) : platform::CollectionViewFlowLayout(parent)
{
    setScrollDirection(ScrollDirection::Horizontal);
}

QSizeF FVCoverFlowViewFlowLayout::itemSizeForRowsCount(qint64 rowsCount)
{
    const double k = double(rowsCount <= 0 ? 1 : rowsCount);
    // The short side is the height of the landscape screen, less what the safe area takes.
    const double side = platform::ScreenMetrics::shortSide() - platform::ScreenMetrics::bottomSafeAreaInset();
    const double height = std::floor((side - (k - 1)) / k);
    return QSizeF(std::floor(height * 0.708), height);
}

void FVCoverFlowViewFlowLayout::prepare()
{
    // Set before the base lays out, so this pass already uses the current row count.
    // Each setter invalidates the layout; only a real change may.
    const QSizeF size = itemSizeForRowsCount(WallSettings::shared().coverFlowVerticalRowsCount());
    if (itemSize() != size)
        setItemSize(size);
    if (minimumLineSpacing() != 1.0)
        setMinimumLineSpacing(1);
    if (minimumInteritemSpacing() != 1.0)
        setMinimumInteritemSpacing(1);
    if (sectionInset() != QMarginsF(1, 0, 1, 0))
        setSectionInset(QMarginsF(1, 0, 1, 0));
    platform::CollectionViewFlowLayout::prepare();
}
