#pragma once

#include "platform/views/CollectionViewFlowLayout.h"

#include <QSizeF>

// The titles flow's layout: rows of covers stacked across the screen's short side.
class FVCoverFlowViewFlowLayout : public platform::CollectionViewFlowLayout {
    Q_OBJECT
public:
    explicit FVCoverFlowViewFlowLayout(QObject *parent = nullptr) : platform::CollectionViewFlowLayout(parent) {}

    // The item size for `rowsCount` rows (0 counts as 1) with one-point gaps between rows.
    static QSizeF itemSizeForRowsCount(qint64 rowsCount);
};
