#include "collection-ui/FVCoverFlowViewFlowLayout.h"

#include "platform/foundation/Device.h"

#include <algorithm>
#include <cmath>

QSizeF FVCoverFlowViewFlowLayout::itemSizeForRowsCount(qint64 rowsCount)
{
    const double k = double(rowsCount == 0 ? 1 : rowsCount);
    // The screen's short side; there are no safe-area insets on this platform.
    const QSizeF screen = platform::Device::screenSize();
    const double side = std::min(screen.width(), screen.height());
    const double height = std::floor((side - (k - 1)) / k);
    return QSizeF(std::floor(height * 0.708), height);
}
