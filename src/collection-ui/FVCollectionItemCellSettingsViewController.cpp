#include "collection-ui/FVCollectionItemCellSettingsViewController.h"

#include "platform/views/TableView.h"

FVCollectionItemCellSettingsViewController::FVCollectionItemCellSettingsViewController(QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent)
{
}
