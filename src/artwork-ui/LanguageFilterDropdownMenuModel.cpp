/*
 * Supplies a two-row menu with its titles, icon, checkmark and tint. The checkmark and tint read
 * the setting again on each query, so no copy of it is kept here that could go stale.
 */
#include "artwork-ui/LanguageFilterDropdownMenuModel.h"

#include "platform/foundation/Localization.h"
#include "settings/ListViewSettings.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

namespace {

qint64 filter()
{
    return ListViewSettings::shared().postersLanguageFilter();
}

} // namespace

QString LanguageFilterDropdownMenuModel::titleByRow(const QString &row)
{
    if (row == defaultRow)
        return platform::localized(QStringLiteral("Default Language"));
    if (row == allRow)
        return platform::localized(QStringLiteral("All Languages"));
    return {};
}

platform::Image LanguageFilterDropdownMenuModel::iconByRow(const QString &)
{
    // Template rendering uses the icon as a shape to be filled with the tint colour, which is what
    // lets iconTintColorByRow take effect.
    return platform::Image::named(QStringLiteral("FilterByIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
}

platform::TableViewCell::AccessoryType LanguageFilterDropdownMenuModel::accessoryTypeForRow(const QString &row)
{
    // A setting other than 0 or 1 leaves both rows without a checkmark.
    const bool chosen = (row == defaultRow && filter() == 0) || (row == allRow && filter() == 1);
    return chosen ? platform::TableViewCell::AccessoryType::Checkmark : platform::TableViewCell::AccessoryType::None;
}

QColor LanguageFilterDropdownMenuModel::iconTintColorByRow(const QString &row)
{
    if (row == allRow && filter() == 1)
        return FVThemeManager::sharedManager().colorForKey(ThemeKey::MainGreenColor);
    return {};
}
