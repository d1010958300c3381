/*
 * Supplies the plain table screen that tests use as a backdrop, with rows that are numbered and
 * coloured from the current theme.
 */
#include "UiTestFixture.h"

#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/ThemeKeys.h"

platform::TableViewCell *RowsSource::cellForRowAtIndexPath(platform::TableView *table, const platform::IndexPath &path)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier);
    platform::TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
    // Set on each call, because a dequeued cell still carries the text and colour of its former
    // row. Numbering starts at 1, so row 0 reads "Row 1".
    cell->textLabel()->setText(QStringLiteral("Row %1").arg(path.row() + 1));
    cell->textLabel()->setTextColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTitleColor));
    return cell;
}

void BackdropController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Plain);
    table->setFrame(root->bounds());
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    root->addSubview(table);
    setTableView(table);
    setView(root);
}

void BackdropController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // Applied once by hand, so the first display is themed without waiting for a change.
    applicationThemeDidChange();
}
