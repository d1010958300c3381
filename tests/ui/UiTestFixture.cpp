#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "ui/FVBaseTableViewCell.h"

platform::TableViewCell *RowsSource::cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(QStringLiteral("kFVCellIdentifier"));
    platform::TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
    cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row() + 1));
    return cell;
}
