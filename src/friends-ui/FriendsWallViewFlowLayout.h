#pragma once

#include "platform/views/CollectionViewFlowLayout.h"

#include <QSizeF>

// The friend's cover wall: the main wall's cover size, but in a column narrower than the screen
// (a tablet's split view) fewer covers a row rather than bigger ones.
class FriendsWallViewFlowLayout : public platform::CollectionViewFlowLayout {
    Q_OBJECT
public:
    static constexpr double margin = 10;
    static constexpr double titleLineHeight = 34;

    struct Metrics {
        qint64 coversPerRowCount = 0;
        QSizeF coverSize;
        QSizeF itemSize;
        double rightInset = margin;
    };
    // `settingCount` is the covers-a-row setting; `columnWidth` the wall's own width (used on a tablet).
    static Metrics metrics(bool tablet, qint64 settingCount, double rightOffset, double screenWidth, double columnWidth);

    explicit FriendsWallViewFlowLayout(QObject *parent = nullptr) : platform::CollectionViewFlowLayout(parent) {}

    double wallHeaderHeight() const { return m_wallHeaderHeight; }
    void setWallHeaderHeight(double height) { m_wallHeaderHeight = height; }
    double rightOffset() const { return m_rightOffset; }
    void setRightOffset(double offset) { m_rightOffset = offset; }
    QSizeF wallCoverSize() const { return m_wallCoverSize; }
    QSizeF wallItemSize() const { return m_wallItemSize; }
    qint64 coversPerRowCount() const { return m_coversPerRowCount; }

    void prepare() override;

private:
    double m_wallHeaderHeight = 0;
    double m_rightOffset = 0;
    QSizeF m_wallCoverSize;
    QSizeF m_wallItemSize;
    qint64 m_coversPerRowCount = 0;
};
