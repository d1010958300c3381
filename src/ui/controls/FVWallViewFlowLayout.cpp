/*
 * Turns the wall settings and the collection view's width into cover size, item size, spacing and
 * insets on each preparation. The base flow layout then places the items from those values, and
 * the content size it reports is raised to the minimum when it is too low.
 */
#include "ui/controls/FVWallViewFlowLayout.h"

#include "platform/views/CollectionView.h"
#include "settings/WallSettings.h"

#include <algorithm>
#include <cmath>

QSizeF FVWallViewFlowLayout::wallCoverSizeWithCount(qint64 count, double margin, double rightOffset, double width)
{
    const qint64 n = std::max<qint64>(count, 1);
    // A row holds n covers, n - 1 gaps, the left margin and the wider right one. Width 320, margin
    // 10, right offset 20 and 3 covers give (320 - 20 - 30) / 3 = 90.
    const double w0 = (width - std::max(margin, rightOffset) - double(n) * margin) / double(n);
    // Rounded down in single precision, as the stored sizes always were.
    const float coverWidth = std::max(1.0f, std::floor(float(w0)));
    // For a width of 90 the double product lies just below 126; the cast rounds it to 126, where
    // flooring the double would give 125.
    const float coverHeight = std::max(1.0f, std::floor(float(1.4 * double(coverWidth))));
    return QSizeF(double(coverWidth), double(coverHeight));
}

void FVWallViewFlowLayout::prepare()
{
    ++m_preparations;
    const WallSettings &settings = WallSettings::shared();
    const double margin = settings.flatWallCoverMargin();
    m_coversPerRowCount = settings.flatWallCoversPerRowCount();
    m_coversPerRowCountMax = settings.flatWallCoversPerRowCountDefault() + 2;
    const double width = collectionView() ? collectionView()->bounds().width() : 0;
    m_wallCoverSize = wallCoverSizeWithCount(m_coversPerRowCount, margin, m_rightOffset, width);
    m_wallItemSize = QSizeF(m_wallCoverSize.width(),
                            m_wallCoverSize.height() + (settings.flatWallShowItemTitle() ? titleLineHeight : 0));
    m_wallSectionInset = QMarginsF(margin, margin, std::max(margin, m_rightOffset), margin);
    setItemSize(m_wallItemSize);
    setMinimumLineSpacing(margin);
    setHeaderReferenceSize(QSizeF(0, settings.isWallSectionsHeadersShown() ? m_wallHeaderHeight : 0));
    setSectionInset(m_wallSectionInset);
    setMinimumInteritemSpacing(margin);
    // Has to come last, so that the base works from the values set above.
    platform::CollectionViewFlowLayout::prepare();
}

QSizeF FVWallViewFlowLayout::contentSize() const
{
    const QSizeF size = platform::CollectionViewFlowLayout::contentSize();
    return size.height() < m_minimumContentSize.height() ? m_minimumContentSize : size;
}
