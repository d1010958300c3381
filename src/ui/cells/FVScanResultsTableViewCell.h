#pragma once

#include "ui/cells/TitleResultCell.h"

// The row of the scan results; busy while its title is added or removed.
class FVScanResultsTableViewCell : public TitleResultCell {
    Q_OBJECT
public:
    explicit FVScanResultsTableViewCell(const QString &reuseIdentifier = {}) : TitleResultCell(true, reuseIdentifier) {}
};
