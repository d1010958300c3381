/*
 * Moves one long-lived text field between short-lived table cells: makeCell pulls it out of its
 * old cell into a new one, release detaches it, and dispose deletes it only once it is detached.
 */
#include "ui/cells/TextFieldRow.h"

#include "platform/views/TableViewCell.h"
#include "platform/views/TextField.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

namespace TextFieldRow {

platform::TableViewCell *makeCell(platform::TextField *field, double rowHeight, const QString &reuseIdentifier,
                                  const QString &theme)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, reuseIdentifier, theme);
    cell->setBackgroundColor(
        FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    const QRectF content = cell->contentView()->bounds();
    field->removeFromSuperview();
    field->setFrame(QRectF(10, 5, content.width() - 20, rowHeight - 10));
    field->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    cell->contentView()->addSubview(field);
    field->setHidden(false);
    return cell;
}

void release(platform::TextField *field, platform::TableViewCell *cell)
{
    // The superview test keeps a late release of an old cell from pulling the field out of the
    // newer cell that makeCell put it in.
    if (field && cell && field->superview() == cell->contentView())
        field->removeFromSuperview();
}

void dispose(platform::TextField *field)
{
    // A field with a parent is left alone, since Qt deletes children with their parent.
    if (field && !field->parent())
        delete field;
}

} // namespace TextFieldRow
