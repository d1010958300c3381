#pragma once

#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QColor>
#include <QString>

// The plain row of the small settings screens: no selection, the theme's cell background.
inline FVBaseTableViewCell *makeSettingsCell(const QString &theme)
{
    auto *cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, {}, theme);
    cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
    cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, theme));
    return cell;
}
