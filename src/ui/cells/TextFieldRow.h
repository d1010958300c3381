#pragma once

#include <QString>

namespace platform {
class TableViewCell;
class TextField;
}

// The row that holds a screen's one text field. The screen owns the field, not the cell: a
// cell that leaves the table hands the field back, so the typed text outlives the cell.
namespace TextFieldRow {

// A new value-1 cell without selection highlight, the field laid in it at 10, 5 and resizing
// with it.
platform::TableViewCell *makeCell(platform::TextField *field, double rowHeight, const QString &reuseIdentifier,
                                  const QString &theme);
// Takes the field out of `cell` when it holds it.
void release(platform::TextField *field, platform::TableViewCell *cell);
// Deletes the field when no cell holds it.
void dispose(platform::TextField *field);

} // namespace TextFieldRow
