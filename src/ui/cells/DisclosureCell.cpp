/*
 * Builds a themed row with a disclosure indicator, and separately colours the two labels of such a
 * row, so the colours can be set again without rebuilding it.
 */
#include "ui/cells/DisclosureCell.h"

#include "platform/views/Label.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

namespace DisclosureCell {

// The cell is created without a parent, so the caller takes charge of it. No text colour is set
// here; applyTextColors() does that.
platform::TableViewCell *make(const QString &reuseIdentifier, const QString &theme)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, reuseIdentifier, theme);
    cell->setBackgroundColor(
        FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
    return cell;
}

// Works on any cell that has both labels, not just those from make().
void applyTextColors(platform::TableViewCell &cell, const QString &theme)
{
    auto &themes = FVThemeManager::sharedManager();
    cell.textLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor, theme));
    cell.detailTextLabel()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor, theme));
}

} // namespace DisclosureCell
