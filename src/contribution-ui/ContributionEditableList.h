#pragma once

#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtGlobal>
#include <functional>

class QObject;

namespace platform {
class BarButtonItem;
class TableViewCell;
class TableViewDataSource;
class TableViewDelegate;
class View;
class ViewController;
} // namespace platform

// What the list editors (discs, audio tracks, subtitles) share: a table kept in editing mode
// with rows that stay selectable, and the toolbar with "Add" and "Reset all values" that shows
// only while the editor is on top of its navigation.
namespace ContributionEditableList {

struct ToolbarItems {
    QPointer<platform::BarButtonItem> add;
    QPointer<platform::BarButtonItem> resetAllValues;
};

// A screen-sized root view filled by a plain table with automatic row heights. `registerCells`
// runs before the table has its data source, which asks for cells at once.
platform::View *makeRootWithTable(platform::TableView *&table, platform::TableViewDataSource *dataSource,
                                  platform::TableViewDelegate *delegate, double estimatedRowHeight,
                                  const std::function<void(platform::TableView *)> &registerCells);
// Registers the cell under the identifiers both themes give "kFVCellIdentifier".
void registerCellForBothThemes(platform::TableView *table, const std::function<platform::TableViewCell *()> &factory);
// "Add", a flexible space, "Reset all values".
ToolbarItems setupToolbarItems(platform::ViewController *screen, std::function<void()> add, std::function<void()> reset);
void setToolbarShown(platform::ViewController *screen, bool shown, bool animated);
// On each appearance: no row stays selected, the toolbar shows and every row is editable.
void willAppear(platform::ViewController *screen, platform::TableView *table, bool animated);
// Without spaces and tabs at either end; other white space is kept.
QString trimmedBlanks(const QString &text);
// A commit for a row the list does not hold is a programming error.
[[noreturn]] void failWrongIndexPath(const QObject *screen, const platform::IndexPath &indexPath);

// Deletes the row and its item in one batch.
template <typename T>
void deleteRow(const QObject *screen, platform::TableView *table, QList<T> &items, const platform::IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= items.size())
        failWrongIndexPath(screen, indexPath);
    table->beginUpdates();
    items.removeAt(indexPath.row());
    table->deleteRowsAtIndexPaths({indexPath}, platform::TableView::RowAnimation::Automatic);
    table->endUpdates();
}

// The item dropped at another row moves there.
template <typename T>
void moveItem(QList<T> &items, const platform::IndexPath &from, const platform::IndexPath &to)
{
    if (from.row() < 0 || from.row() >= items.size() || from.row() == to.row())
        return;
    T item = items.takeAt(from.row());
    items.insert(qBound(0, to.row(), int(items.size())), item);
}

} // namespace ContributionEditableList
