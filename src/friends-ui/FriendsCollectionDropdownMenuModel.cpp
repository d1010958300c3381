/*
 * Answers a menu's questions about its rows, each known by a string key: which rows there are, and
 * the title, icon and accessory of each. It keeps no state; titles and icons are worked out from
 * the stored settings at every call, so the menu has to ask again after a setting changes. The
 * sort type titles come from a table here, while sort directions and icon names are passed on to
 * the own collection's model, so a change there shows in both menus.
 */
#include "friends-ui/FriendsCollectionDropdownMenuModel.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "settings/CollectionViewType.h"
#include "settings/ListViewSettings.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>

namespace Row = FriendsCollectionDropdownMenuRow;

namespace {

// The friend's menu shows its icons and directions as the own collection's menu does.
using OwnMenu = CollectionDropdownMenuModel;

} // namespace

// The two conditions are independent: a phone with feed type 2 gets all three rows, a tablet with
// another feed type gets an empty list.
QStringList FriendsCollectionDropdownMenuModel::menuRows()
{
    QStringList rows;
    if (!platform::Device::isPad())
        rows << Row::collectionViewType;
    if (ListViewSettings::shared().friendCollectionFeedType() == 2)
        rows << Row::sortByType << Row::sortDirection;
    return rows;
}

QString FriendsCollectionDropdownMenuModel::titleByRow(const QString &row)
{
    const ListViewSettings &defaults = ListViewSettings::shared();
    if (row == Row::collectionViewType) {
        // The title names the mode a tap leads to, not the current one: with the wall stored it
        // reads "List Mode", with the small list "Wall Mode". Any other stored type gives a null
        // title.
        switch (defaults.friendCollectionViewType()) {
        case CollectionViewType::wall:
            return platform::localized(QStringLiteral("List Mode"));
        case CollectionViewType::smallList:
            return platform::localized(QStringLiteral("Wall Mode"));
        default:
            return {};
        }
    }
    if (row == Row::sortByType)
        return sortByTitleForSortByType(quint64(defaults.friendCollectionSortByType()));
    if (row == Row::sortDirection)
        return sortDirectionTitleForSortDirection(quint64(defaults.friendCollectionSortDirection()));
    return {};
}

platform::Image FriendsCollectionDropdownMenuModel::iconByRow(const QString &row)
{
    const ListViewSettings &defaults = ListViewSettings::shared();
    if (row == Row::collectionViewType) {
        // The mode the row switches to.
        switch (defaults.friendCollectionViewType()) {
        // Crossed over like the titles in titleByRow: a stored wall shows the small list's icon.
        // The two switches have to change together, or the icon and the title would name different
        // modes.
        case CollectionViewType::wall:
            return OwnMenu::templateIcon(iconNameForCollectionViewType(CollectionViewType::smallList));
        case CollectionViewType::smallList:
            return OwnMenu::templateIcon(iconNameForCollectionViewType(CollectionViewType::wall));
        default:
            return {};
        }
    }
    if (row == Row::sortByType)
        return OwnMenu::templateIcon(QStringLiteral("CollectionSortIcon"));
    if (row == Row::sortDirection)
        return OwnMenu::templateIcon(iconNameForSortDirection(quint64(defaults.friendCollectionSortDirection())));
    return {};
}

QColor FriendsCollectionDropdownMenuModel::iconTintColorByRow(const QString &)
{
    return FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
}

platform::TableViewCell::AccessoryType FriendsCollectionDropdownMenuModel::accessoryTypeForRow(const QString &row)
{
    // The arrow marks the rows that have a list of choices behind them, sortByItems or
    // sortDirectionsItems. The view mode only flips between two values and gets none.
    return row == Row::sortByType || row == Row::sortDirection ? platform::TableViewCell::AccessoryType::DisclosureIndicator
                                                               : platform::TableViewCell::AccessoryType::None;
}

QString FriendsCollectionDropdownMenuModel::sortByTitleForSortByType(quint64 type)
{
    const char *title = nullptr;
    // The numbers are the stored sort types, so they must not be renumbered. 1 and 5 have no title
    // here and give a null string, as does anything above 8.
    switch (type) {
    case 0: title = "Title"; break;
    case 2: title = "Rating"; break;
    case 3: title = "Production Year"; break;
    case 4: title = "Running Time"; break;
    case 6: title = "Release Date"; break;
    case 7: title = "Added Date"; break;
    case 8: title = "Watched"; break;
    default: return {};
    }
    // Unknown types have already returned, so title is never null here. Type 3, for example, looks
    // up "Production Year" with "Plist" as the second argument.
    return platform::localized(QLatin1String(title), QStringLiteral("Plist"));
}

QString FriendsCollectionDropdownMenuModel::sortDirectionTitleForSortDirection(quint64 direction)
{
    return OwnMenu::sortDirectionTitleForSortDirection(direction);
}

QString FriendsCollectionDropdownMenuModel::iconNameForSortDirection(quint64 direction)
{
    return OwnMenu::iconNameForSortDirection(direction);
}

QString FriendsCollectionDropdownMenuModel::iconNameForCollectionViewType(quint64 type)
{
    return OwnMenu::iconNameForCollectionViewType(type);
}

QVariantList FriendsCollectionDropdownMenuModel::sortByItems()
{
    QVariantList items;
    // This order is the order of the choices. Each type listed needs its case in
    // sortByTitleForSortByType, or its entry would carry an empty title. The number is stored
    // beside the title, so a choice can be saved without reading back localized text.
    for (quint64 type : {0ULL, 2ULL, 3ULL, 4ULL, 6ULL, 7ULL, 8ULL})
        items.append(QVariantMap{{QStringLiteral("title"), sortByTitleForSortByType(type)}, {QStringLiteral("sortByType"), type}});
    return items;
}

QVariantList FriendsCollectionDropdownMenuModel::sortDirectionsItems()
{
    return OwnMenu::sortDirectionsItems();
}
