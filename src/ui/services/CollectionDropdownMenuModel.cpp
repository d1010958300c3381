/*
 * Supplies the rows of the collection menu and, for a row, its title, icon, accessory and tint.
 * Rows are strings compared one after another, and an unknown one gets an empty title and icon.
 * The answers come from the stored list settings and from the group, filter, parental and
 * favourites state in the database, read anew at each lookup. Title, icon and tint test these
 * states separately, so a change to one of them usually needs the same change in the others.
 */
#include "ui/services/CollectionDropdownMenuModel.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "settings/CollectionViewType.h"
#include "settings/ListViewSettings.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariantMap>
#include <array>
#include <optional>

namespace {

namespace Row = CollectionDropdownMenuRow;

// The title is a localization key, translated when it is used; the report code is passed on
// untranslated.
struct SortType {
    const char *title;
    const char *reportCode;
};

// Index = sort-by type; the report codes are what the report site understands.
constexpr std::array<SortType, CollectionDropdownMenuModel::sortByTypeCount> sortTypes{{
    {"Title", "TITLE"},
    {"Collection Number", "COLLECTION_NUM"},
    {"Rating", "RATING"},
    {"Production Year", "PRODUCTION_YEAR"},
    {"Running Time", "RUNNING_TIME"},
    {"Parental Level", "PARENTAL_RATING"},
    {"Release Date", "RELEASE_DATE"},
    {"Added Date", "ADDED_DATE"},
    {"Watched", "WATCHED_DATE"},
    {"Genre", "GENRES"},
    {"Category", "CATEGORY"},
    {"Director", "DIRECTOR"},
    {"Type", "DISC_TYPE"},
    {"Group", "GROUPS"},
    {"Country", "COUNTRY"},
    {"Media Type", "MEDIA_TYPES"},
    {"Company", "STUDIOS"},
    {"Completeness", "COMPLETENESS"},
}};

// The mode the view-mode row switches to (the next browse controller), by stored mode.
std::optional<quint64> nextViewType(qint64 stored)
{
    // A pad cycles through four modes: wall, small list, list, titles flow and back to wall. Other
    // devices only alternate between wall and small list.
    if (platform::Device::isPad()) {
        switch (stored) {
        case CollectionViewType::wall: return CollectionViewType::smallList;
        case CollectionViewType::smallList: return CollectionViewType::list;
        case CollectionViewType::list: return CollectionViewType::titlesFlow;
        case CollectionViewType::titlesFlow: return CollectionViewType::wall;
        default: return std::nullopt;
        }
    }
    switch (stored) {
    case CollectionViewType::wall: return CollectionViewType::smallList;
    case CollectionViewType::smallList: return CollectionViewType::wall;
    // Off the pad this also takes a stored list or titles flow mode, and the row then has neither
    // title nor icon.
    default: return std::nullopt;
    }
}

QString viewModeTitle(quint64 type)
{
    // The numbers must agree with the CollectionViewType constants, because titleByRow() passes in
    // what nextViewType() returns.
    switch (type) {
    case 0: return QStringLiteral("Wall Mode");
    case 1: return QStringLiteral("Big List Mode");
    case 2: return QStringLiteral("List Mode");
    case 3: return QStringLiteral("Titles Flow Mode");
    default: return {};
    }
}

QString groupTitle()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const std::optional<QVariantList> groups = db.collectionList().collectionContentGroups();
    // No stored choice means that the collection is not narrowed to a group.
    if (!groups)
        return platform::localized(QStringLiteral("All Groups"));
    // Two or more chosen groups share this one title, whichever they are.
    if (groups->size() >= 2)
        return platform::localized(QStringLiteral("Owned, Rented and Digital"));
    if (groups->isEmpty())
        return {};
    // The stored entry may carry an old localized name; the catalogue's list has the current one.
    const QVariantMap last = groups->last().toMap();
    const QString name = last.value(QStringLiteral("name")).toString();
    // Compared by "name", which does not depend on the language, to pick up the label in the
    // current one.
    for (const QVariant &entry : db.groups().getAllGroupsWithCount(false, false, false)) {
        const QVariantMap group = entry.toMap();
        if (group.value(QStringLiteral("name")).toString() == name)
            return group.value(QStringLiteral("name_localized")).toString();
    }
    // The catalogue does not list the group, so the stored label is the best left.
    return last.value(QStringLiteral("name_localized")).toString();
}

QString groupIconName()
{
    const std::optional<QVariantList> groups = VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups();
    // A missing choice and an empty one both count as 0 and get the icon for all groups.
    const qsizetype count = groups ? groups->size() : 0;
    // The group brings its own icon name: "abc" becomes "abc-toolbar".
    if (count == 1)
        return groups->first().toMap().value(QStringLiteral("icon_name")).toString() + QStringLiteral("-toolbar");
    return count == 0 ? QStringLiteral("all-groups-toolbar") : QStringLiteral("owned-rented-digital-toolbar");
}

// Several chosen groups do not count; this decides the green tint of the group row.
bool oneGroupChosen()
{
    const std::optional<QVariantList> groups = VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups();
    return groups && groups->size() == 1;
}

bool filtersActive()
{
    const std::optional<QVariantMap> filters = VOVovazuduZeridav::sharedManager().collectionList().collectionContentFilters();
    // A missing map and an empty one both mean that no filter is set.
    return filters && !filters->isEmpty();
}

QString filtersTitle()
{
    // An active filter hides the parental state. The icon and the tint test in the same order, so
    // the three agree.
    if (filtersActive()) {
        const QVariantMap selected = ListViewSettings::shared().selectedFilter();
        // Filters can be active without a selected one to name, hence the general title.
        if (selected.isEmpty())
            return platform::localized(QStringLiteral("Filters Active"));
        const QString name = selected.value(QStringLiteral("filterName")).toString();
        // A selected filter without a name shows its placeholder instead.
        return name.isEmpty() ? selected.value(QStringLiteral("filterPlaceholder")).toString() : name;
    }
    // With no filter set, the row tells whether parental control is on; the call answers true when
    // it is off.
    if (VOVovazuduZeridav::sharedManager().parental().parentalDeactivated())
        return platform::localized(QStringLiteral("Filters"));
    return platform::localized(QStringLiteral("Parental Active"));
}

QString filtersIconName()
{
    if (filtersActive())
        return QStringLiteral("CollectionFilterActiveIcon");
    if (VOVovazuduZeridav::sharedManager().parental().parentalDeactivated())
        return QStringLiteral("FilterIcon");
    return QStringLiteral("CollectionParentalActiveIcon");
}

QString collectionRowIconName(const QString &row)
{
    const ListViewSettings &defaults = ListViewSettings::shared();
    // Shows the mode a tap leads to, not the current one: a stored wall mode gives the small list
    // icon.
    if (row == Row::collectionViewType) {
        const std::optional<quint64> next = nextViewType(defaults.collectionViewType());
        return next ? CollectionDropdownMenuModel::iconNameForCollectionViewType(*next) : QString();
    }
    if (row == Row::group)
        return groupIconName();
    if (row == Row::filters)
        return filtersIconName();
    if (row == Row::sortByType)
        return QStringLiteral("CollectionSortIcon");
    // A negative stored value turns into a huge number in this cast and ends in the default
    // branch, which gives no icon.
    if (row == Row::sortDirection)
        return CollectionDropdownMenuModel::iconNameForSortDirection(quint64(defaults.collectionSortDirection()));
    if (row == Row::resetCollectionNumbers)
        return QStringLiteral("CollectionResetCollectionNumbersIcon");
    if (row == Row::createPDFReport)
        return QStringLiteral("CollectionPDFIcon");
    if (row == Row::favouritesFilter)
        return QStringLiteral("CollectionFavouritesIcon");
    if (row == Row::selectAll)
        return QStringLiteral("CollectionSelectAllIcon");
    return {};
}

} // namespace

QColor CollectionDropdownMenuModel::themeColor(const QString &key)
{
    return FVThemeManager::sharedManager().colorForKey(key);
}

platform::Image CollectionDropdownMenuModel::templateIcon(const QString &name)
{
    // A row without an icon name gets a null image, with no lookup by an empty name.
    if (name.isEmpty())
        return {};
    // A template image is drawn in the tint colour, which is how the colour from
    // iconTintColorByRow() becomes visible.
    return platform::Image::named(name).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
}

QStringList CollectionDropdownMenuModel::menuRows()
{
    QStringList rows{Row::collectionViewType};
    // The group row is left out on a pad, which gives 8 rows there and 9 elsewhere.
    if (!platform::Device::isPad())
        rows << Row::group;
    rows << Row::filters << Row::sortByType << Row::sortDirection << Row::resetCollectionNumbers << Row::createPDFReport
         << Row::favouritesFilter << Row::selectAll;
    return rows;
}

platform::Image CollectionDropdownMenuModel::iconByRow(const QString &row)
{
    return templateIcon(collectionRowIconName(row));
}

QString CollectionDropdownMenuModel::titleByRow(const QString &row)
{
    const ListViewSettings &defaults = ListViewSettings::shared();
    if (row == Row::collectionViewType) {
        const std::optional<quint64> next = nextViewType(defaults.collectionViewType());
        // Names the same target mode as the icon, since both ask nextViewType().
        return next ? platform::localized(viewModeTitle(*next)) : QString();
    }
    if (row == Row::group)
        return groupTitle();
    if (row == Row::filters)
        return filtersTitle();
    // The text is localized before the argument goes in, so a translation may move the
    // placeholder. Type 2 gives "Sort By (Rating)" in English; a type outside the table leaves the
    // brackets empty.
    if (row == Row::sortByType)
        return platform::withArguments(platform::localized(QStringLiteral("Sort By (%@)")),
                                       {sortByTitleForSortByType(quint64(defaults.collectionSortByType()))});
    if (row == Row::sortDirection)
        return platform::withArguments(platform::localized(QStringLiteral("Sort Dir. (%@)")),
                                       {sortDirectionTitleForSortDirection(quint64(defaults.collectionSortDirection()))});
    if (row == Row::resetCollectionNumbers)
        return platform::localized(QStringLiteral("Reset Collection Numbers"));
    if (row == Row::createPDFReport)
        return platform::localized(QStringLiteral("Create PDF Report"));
    if (row == Row::favouritesFilter)
        return platform::localized(QStringLiteral("Favorites"));
    if (row == Row::selectAll)
        return platform::localized(QStringLiteral("Select All"));
    return {};
}

platform::TableViewCell::AccessoryType CollectionDropdownMenuModel::accessoryTypeForRow(const QString &row)
{
    // These four rows get the disclosure arrow; the others have no accessory.
    const bool opensChooser = row == Row::group || row == Row::filters || row == Row::sortByType || row == Row::sortDirection;
    return opensChooser ? platform::TableViewCell::AccessoryType::DisclosureIndicator
                        : platform::TableViewCell::AccessoryType::None;
}

QColor CollectionDropdownMenuModel::iconTintColorByRow(const QString &row)
{
    // Green marks a narrowed collection. With no single group chosen, the row falls through to the
    // main tint at the end.
    if (row == Row::group && oneGroupChosen())
        return themeColor(ThemeKey::MainGreenColor);
    if (row == Row::filters) {
        if (filtersActive())
            return themeColor(ThemeKey::MainGreenColor);
        // Orange appears only when no filter is active and parental control is on; with both off
        // the row gets the main tint.
        if (!VOVovazuduZeridav::sharedManager().parental().parentalDeactivated())
            return themeColor(ThemeKey::MainOrangeColor);
    }
    if (row == Row::favouritesFilter && VOVovazuduZeridav::sharedManager().favourites().favouritesFilterEnabled())
        return themeColor(ThemeKey::MainGreenColor);
    return themeColor(ThemeKey::MainTintColor);
}

QString CollectionDropdownMenuModel::sortByTitleForSortByType(quint64 type)
{
    // The type is unsigned, so this one test also stops a negative stored value: -1 arrives as the
    // largest quint64.
    if (type >= sortTypes.size())
        return {};
    return platform::localized(QLatin1String(sortTypes[type].title));
}

QString CollectionDropdownMenuModel::reportCodeForSortByType(quint64 type)
{
    if (type >= sortTypes.size())
        return QStringLiteral("");
    // Left untranslated, unlike the title, so that the code is the same in every language.
    return QLatin1String(sortTypes[type].reportCode);
}

QString CollectionDropdownMenuModel::sortDirectionTitleForSortDirection(quint64 direction)
{
    // Must use the same numbers as iconNameForSortDirection() and sortDirectionsItems(): 0 is
    // ascending and 1 descending.
    switch (direction) {
    case 0: return platform::localized(QStringLiteral("Ascending"));
    case 1: return platform::localized(QStringLiteral("Descending"));
    default: return {};
    }
}

QString CollectionDropdownMenuModel::iconNameForSortDirection(quint64 direction)
{
    switch (direction) {
    case 0: return QStringLiteral("CollectionSortDirectionUpIcon");
    case 1: return QStringLiteral("CollectionSortDirectionDownIcon");
    default: return {};
    }
}

QString CollectionDropdownMenuModel::iconNameForCollectionViewType(quint64 type)
{
    switch (type) {
    case CollectionViewType::wall: return QStringLiteral("CollectionWallModeIcon");
    case CollectionViewType::list: return QStringLiteral("CollectionListModeIcon");
    case CollectionViewType::smallList: return QStringLiteral("CollectionSmallListModeIcon");
    case CollectionViewType::titlesFlow: return QStringLiteral("CollectionTitlesFlowModeIcon");
    // A mode without an icon gives an empty name, which templateIcon() turns into a null image.
    default: return {};
    }
}

QVariantList CollectionDropdownMenuModel::sortByItems()
{
    QVariantList items;
    // Items follow the table's order, not the alphabet of the localized titles. "sortByType"
    // carries the table index, the number sortByTitleForSortByType() and reportCodeForSortByType()
    // take.
    for (quint64 type = 0; type < sortTypes.size(); ++type)
        items.append(QVariantMap{{QStringLiteral("title"), sortByTitleForSortByType(type)},
                                 {QStringLiteral("sortByType"), type}});
    return items;
}

QVariantList CollectionDropdownMenuModel::sortDirectionsItems()
{
    QVariantList items;
    // The ULL literals make the stored value a 64-bit unsigned number, like "sortByType" above.
    for (quint64 direction : {0ULL, 1ULL})
        items.append(QVariantMap{{QStringLiteral("title"), sortDirectionTitleForSortDirection(direction)},
                                 {QStringLiteral("icon"), iconNameForSortDirection(direction)},
                                 {QStringLiteral("sortDirection"), direction}});
    return items;
}
