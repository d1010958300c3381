#pragma once

#include "ui/cells/TitleResultCell.h"

// The row of the title search results; a spinner stands in for the check button while its title is added.
class FVAddCollectionItemTableViewCell : public TitleResultCell {
    Q_OBJECT
public:
    explicit FVAddCollectionItemTableViewCell(const QString &reuseIdentifier = {}) : TitleResultCell(true, reuseIdentifier) {}
};
