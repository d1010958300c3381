#pragma once

#include "ui/FVBaseTableViewController.h"

// The list-row customisation screen, pushed from the menu's settings button while a list is
// shown. Its rows come with the list-row customisation; until then it shows an empty table.
class FVCollectionItemCellSettingsViewController : public FVBaseTableViewController {
    Q_OBJECT
public:
    explicit FVCollectionItemCellSettingsViewController(QObject *parent = nullptr);
};
