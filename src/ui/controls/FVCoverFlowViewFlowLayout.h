#pragma once

#include "platform/views/CollectionViewFlowLayout.h"

#include <QSizeF>

// The titles flow's layout: a horizontal band of covers stacked in rows across the screen's
// short side, the row count taken from the settings at each preparation.
class FVCoverFlowViewFlowLayout : public platform::CollectionViewFlowLayout {
    Q_OBJECT
public:
    explicit FVCoverFlowViewFlowLayout(QObject *parent = nullptr);

    // The item size for `rowsCount` rows (0 counts as 1) with one-point gaps between rows.
    static QSizeF itemSizeForRowsCount(qint64 rowsCount);

    void prepare() override;
};
