#pragma once

#include "platform/views/CollectionViewFlowLayout.h"

#include <QMarginsF>
#include <QSizeF>

// The cover wall's grid: equal covers, a fixed number per row, equal spacing between covers,
// rows and edges, a wider right margin under the section index strip, and room for a title
// line. Its content is never lower than minimumContentSize, so the settings panel above the
// covers can always scroll out of view.
class FVWallViewFlowLayout : public platform::CollectionViewFlowLayout {
    Q_OBJECT
public:
    static constexpr double titleLineHeight = 34;

    explicit FVWallViewFlowLayout(QObject *parent = nullptr) : platform::CollectionViewFlowLayout(parent) {}

    // The cover size for a grid of that width. A count below 1 counts as 1, and a width
    // narrower than the margins still gives a cover of 1 x 1.
    static QSizeF wallCoverSizeWithCount(qint64 count, double margin, double rightOffset, double width);

    double wallHeaderHeight() const { return m_wallHeaderHeight; }
    void setWallHeaderHeight(double height) { m_wallHeaderHeight = height; }
    double rightOffset() const { return m_rightOffset; }
    void setRightOffset(double offset) { m_rightOffset = offset; }
    qint64 coversPerRowCount() const { return m_coversPerRowCount; }
    void setCoversPerRowCount(qint64 count) { m_coversPerRowCount = count; }
    qint64 coversPerRowCountMax() const { return m_coversPerRowCountMax; }
    void setCoversPerRowCountMax(qint64 count) { m_coversPerRowCountMax = count; }
    QSizeF minimumContentSize() const { return m_minimumContentSize; }
    void setMinimumContentSize(const QSizeF &size) { m_minimumContentSize = size; }
    QSizeF wallCoverSize() const { return m_wallCoverSize; }
    void setWallCoverSize(const QSizeF &size) { m_wallCoverSize = size; }
    QSizeF wallItemSize() const { return m_wallItemSize; }
    void setWallItemSize(const QSizeF &size) { m_wallItemSize = size; }
    QMarginsF wallSectionInset() const { return m_wallSectionInset; }
    void setWallSectionInset(const QMarginsF &inset) { m_wallSectionInset = inset; }

    // Preparations since creation: plain scrolling must not add to them.
    int preparationCount() const { return m_preparations; }

    void prepare() override;
    QSizeF contentSize() const override;

private:
    double m_wallHeaderHeight = 20;
    double m_rightOffset = 0;
    qint64 m_coversPerRowCount = 0;
    qint64 m_coversPerRowCountMax = 0;
    QSizeF m_minimumContentSize;
    QSizeF m_wallCoverSize;
    QSizeF m_wallItemSize;
    QMarginsF m_wallSectionInset;
    int m_preparations = 0;
};
