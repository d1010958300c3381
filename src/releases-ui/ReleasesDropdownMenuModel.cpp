/*
 * Supplies the titles, icons and tints of the release filter menu from the country and disc type
 * in ListViewSettings. The disc type is stored as a number, which is looked up in the list of item
 * maps to find its name and icon, whereas the country's stored map carries its own name and icon
 * name. A row identifier that matches neither row gives an empty title and an empty image, and
 * takes the main tint.
 */
#include "releases-ui/ReleasesDropdownMenuModel.h"

#include "platform/foundation/Localization.h"
#include "settings/ListViewSettings.h"
#include "ui/services/DropdownMenuItems.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>

namespace {

// Shared by the code that builds the item maps and the code that reads them, so that both sides
// use the same key.
const QString releasesMenuNameKey = QStringLiteral("name");
const QString releasesMenuIconKey = QStringLiteral("icon");

// If the lookup gives something other than a map, toMap() yields an empty one, so the title comes
// out empty and iconByRow returns an empty image.
QVariantMap releasesCurrentDiscType()
{
    return dropdownItemWithValue(ReleasesDropdownMenuModel::discTypeItems(),
                                 ListViewSettings::shared().releasesDiscType())
        .toMap();
}

} // namespace

QStringList ReleasesDropdownMenuModel::menuRows()
{
    return {rowCountry, rowDiscType};
}

// The values are matched against the stored disc type, so they must stay as they are when entries
// are moved or added: a stored 3 stands for Blu-ray although that is the third entry, at index 2.
QVariantList ReleasesDropdownMenuModel::discTypeItems()
{
    // Only "All" is translated; the format names are shown as written.
    return {QVariantMap{{releasesMenuNameKey, platform::localized(QStringLiteral("All"))}, {releasesMenuIconKey, QStringLiteral("FilterByIcon")},
                        {QStringLiteral("value"), 0u}},
            QVariantMap{{releasesMenuNameKey, QStringLiteral("DVD")}, {releasesMenuIconKey, QStringLiteral("ReleasesDVDIcon")},
                        {QStringLiteral("value"), 1u}},
            QVariantMap{{releasesMenuNameKey, QStringLiteral("Blu-ray")}, {releasesMenuIconKey, QStringLiteral("ReleasesBluRayIcon")},
                        {QStringLiteral("value"), 3u}},
            QVariantMap{{releasesMenuNameKey, QStringLiteral("4K Ultra HD")}, {releasesMenuIconKey, QStringLiteral("Releases4KUltraHDIcon")},
                        {QStringLiteral("value"), 4u}}};
}

QString ReleasesDropdownMenuModel::titleByRow(const QString &row)
{
    if (row == rowCountry)
        return ListViewSettings::shared().releasesCountryInfo().value(QStringLiteral("name_localized")).toString();
    if (row == rowDiscType)
        return releasesCurrentDiscType().value(releasesMenuNameKey).toString();
    return {};
}

platform::Image ReleasesDropdownMenuModel::iconByRow(const QString &row)
{
    if (row == rowCountry) {
        const QString flag = ListViewSettings::shared().releasesCountryInfo().value(QStringLiteral("icon_name")).toString();
        // With no icon name stored, an empty image is returned without looking one up.
        return flag.isEmpty() ? platform::Image()
                              : platform::Image::named(flag).withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal);
    }
    if (row == rowDiscType) {
        const QString icon = releasesCurrentDiscType().value(releasesMenuIconKey).toString();
        return icon.isEmpty() ? platform::Image()
                              : platform::Image::named(icon).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
    }
    return {};
}

QColor ReleasesDropdownMenuModel::iconTintColorByRow(const QString &row)
{
    // Green marks a disc type filter that is in force: a stored 0 (All) keeps the main tint, a
    // stored 4 turns the icon green. The country row keeps the main tint whatever is chosen.
    const bool filtered = row == rowDiscType && ListViewSettings::shared().releasesDiscType() != 0;
    return FVThemeManager::sharedManager().colorForKey(filtered ? ThemeKey::MainGreenColor
                                                                : ThemeKey::MainTintColor);
}

QString ReleasesDropdownMenuModel::iconNameForCollectionViewType(qint64 viewType)
{
    switch (viewType) {
    case 0: return QStringLiteral("CollectionWallModeIcon");
    case 1: return QStringLiteral("CollectionListModeIcon");
    case 2: return QStringLiteral("CollectionSmallListModeIcon");
    case 3: return QStringLiteral("CollectionTitlesFlowModeIcon");
    default: return {};
    }
}
