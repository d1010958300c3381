/*
 * Builds a title-and-detail row with a disclosure arrow, in two steps. make sets the background,
 * fonts and arrow, while applyTextColors colours the two labels and can be repeated on a reused
 * cell.
 */
#include "ui/DisclosureCell.h"

#include "platform/views/Label.h"
#include "ui/FVBaseTableViewCell.h"
#include "ui/FVThemeManager.h"
#include "ui/NamedFonts.h"

namespace DisclosureCell {

platform::TableViewCell *make(const QString &reuseIdentifier, const QString &theme)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, reuseIdentifier, theme);
    cell->setBackgroundColor(
        FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVTableViewCellBackgroundColor"), theme));
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
    cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
    return cell;
}

// Pass the same theme as to make, or the text and the background may come from different themes.
void applyTextColors(platform::TableViewCell &cell, const QString &theme)
{
    auto &themes = FVThemeManager::sharedManager();
    cell.textLabel()->setTextColor(themes.colorForKey(QStringLiteral("kFVMainTitleColor"), theme));
    cell.detailTextLabel()->setTextColor(themes.colorForKey(QStringLiteral("kFVMainDetailColor"), theme));
}

} // namespace DisclosureCell
