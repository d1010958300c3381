#pragma once

#include "ui/cells/TitleResultCell.h"

// The row of a candidate among several titles found for one barcode.
class FVMultipleResultsTableViewCell : public TitleResultCell {
    Q_OBJECT
public:
    explicit FVMultipleResultsTableViewCell(const QString &reuseIdentifier = {}) : TitleResultCell(false, reuseIdentifier) {}
};
