/*
 * Builds a two-section table of rows held as QVariantMaps and turns a tap on one into the grouping
 * passed to the database manager's collection list. generateTableContent() fills m_tableContent,
 * and both cell drawing and taps read their row back from it by index path, so the table and the
 * content must change together. The tick is not stored in a row: it is worked out from the current
 * grouping whenever a cell is prepared. The bar button pushes the groups editor and marks the
 * content stale, and the next appearance rebuilds it.
 */
#include "groups/GroupChooser.h"
#include "groups/GroupChooserScreen.h"

#include "database/VOVovazuduZeridav.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "settings/GroupConfiguration.h"
#include "settings/ListViewSettings.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/CountIndicatorView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QStringList>
#include <cmath>

namespace {

// Keys of a row map. A row without dbGroups stands for all groups; both the tick and the selection
// rely on that absence, so a row for particular groups must carry the key.
const QString chooserTextKey = QStringLiteral("text");
const QString chooserGroupsKey = QStringLiteral("dbGroups");
const QString chooserIconKey = QStringLiteral("icon");
const QString chooserCountKey = QStringLiteral("count");

// Reduces group entries to their names in list order, so groupings can be compared without their
// counts and other fields. An entry without a name gives an empty string and still takes its
// place.
QStringList groupNamesOf(const QVariantList &entries)
{
    QStringList names;
    for (const QVariant &entry : entries)
        names.append(entry.toMap().value(QStringLiteral("name")).toString());
    return names;
}

} // namespace

GroupChooser::GroupChooser(std::function<void()> callback, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Grouped, parent), m_callback(std::move(callback))
{
    setShouldComputePreferredContentSize(true);
}

std::optional<QVariantMap> GroupChooser::previouslyOwnedDBGroup()
{
    std::optional<QVariantMap> found;
    for (const QVariant &entry : VOVovazuduZeridav::sharedManager().groups().getAllGroupsWithCount(true, false, false))
        if (entry.toMap().value(QStringLiteral("name")).toString() == QLatin1String("PreOwned"))
            found = entry.toMap();
    return found;
}

// Rebuilds both sections without touching the table view, so a caller with a table on screen must
// reload it afterwards, as viewWillAppear() does.
void GroupChooser::generateTableContent()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const QVariantList groups = db.groups().getAllGroupsWithCount(true, true, true);
    const QVariantList ownedRentedAndDigital = db.groups().getOwnedRentedAndDigitalDBGroups();

    QList<QVariantMap> first{QVariantMap{{chooserTextKey, platform::localized(QStringLiteral("All Groups"))}}};
    // The combined row covers several groups, so its setting is found by a service name computed
    // from them. Without a matching configuration the row is left out; with several, the first
    // decides.
    const QString virtualName = GroupsViewController::ownedRentedAndDigitalServiceName(ownedRentedAndDigital);
    for (const GroupConfigurationPtr &configuration : ListViewSettings::shared().groupsConfigurations()) {
        if (!configuration || configuration->serviceName() != virtualName)
            continue;
        if (!configuration->isHidden())
            first.append(QVariantMap{{chooserTextKey, platform::localized(QStringLiteral("Owned, Rented and Digital"))},
                                     {chooserGroupsKey, ownedRentedAndDigital}});
        break;
    }

    QList<QVariantMap> second;
    for (const QVariant &value : groups) {
        const QVariantMap entry = value.toMap();
        // A single group is wrapped in a list of one, so the groups key holds a list in this
        // section as it does in the combined row.
        QVariantMap row{{chooserTextKey, entry.value(QStringLiteral("name_localized")).toString()},
                        {chooserGroupsKey, QVariantList{entry}},
                        {chooserCountKey, entry.value(QStringLiteral("count"))}};
        // Drawn in the tint, which follows the theme.
        const platform::Image icon = platform::Image::named(entry.value(QStringLiteral("icon_name")).toString())
                                         .withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
        // Without an icon the key is left out; the cell then reads a default Image, which replaces
        // the picture of a reused cell.
        if (!icon.isNull())
            row.insert(chooserIconKey, QVariant::fromValue(icon));
        second.append(row);
    }
    m_tableContent = {first, second};
}

void GroupChooser::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Groups")));
    tableView()->setDataSource(this);
    tableView()->setDelegate(this);
    generateTableContent();
    QPointer<GroupChooser> self(this);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::Image::named(QStringLiteral("SettingsIcon")), platform::BarButtonItem::Style::Done,
        [self](platform::BarButtonItem *) {
            if (self)
                self->configureButtonDidPress();
        }));
    applicationThemeDidChange();
}

void GroupChooser::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    // The groups may have changed in the pushed editor. The content is rebuilt before
    // reloadData(), since the table's row counts and cells come from m_tableContent.
    if (m_reloadOnAppear) {
        generateTableContent();
        tableView()->reloadData();
    }
    m_reloadOnAppear = false;
}

void GroupChooser::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::collectionGroups);
}

platform::TableViewCell *GroupChooser::cellForRowAtIndexPath(platform::TableView *tableView,
                                                             const platform::IndexPath &indexPath)
{
    FVThemeManager &theme = FVThemeManager::sharedManager();
    const QString identifier = theme.identifierForKey(ThemeKey::CellIdentifier);
    platform::TableViewCell *cell = tableView->dequeueReusableCell(identifier);
    // Fonts, background and badge are set up once per cell. What follows this block also runs for
    // reused cells and must overwrite what the previous row left.
    if (!cell) {
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Value1, identifier);
        // Sized as a row before the badge is placed, so its margins follow the row from there.
        cell->setFrame(QRectF(0, 0, tableView->bounds().width(), 44));
        cell->layoutIfNeeded();
        cell->setBackgroundColor(theme.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        cell->textLabel()->setFont(NamedFonts::tableViewTitleFont());
        cell->detailTextLabel()->setFont(NamedFonts::tableViewDetailFont());
        auto *badge = new CountIndicatorView;
        badge->setTag(countBadgeTag);
        const QSizeF content = cell->contentView()->bounds().size();
        const QSizeF size = badge->frame().size();
        // Moves the badge in from the right edge and widens it by 20. With a content view of 320
        // by 44 and a badge of 28 by 20, x is 320 - 28 - 30 = 262, y is 12 and the width is 48,
        // which leaves 10 free on the right.
        badge->setFrame(QRectF(content.width() - size.width() - 30, std::floor((content.height() - size.height()) / 2),
                               size.width() + 20, size.height()));
        cell->contentView()->addSubview(badge);
    }
    const QVariantMap row = m_tableContent.value(indexPath.section()).value(indexPath.row());
    cell->textLabel()->setText(row.value(chooserTextKey).toString());
    cell->imageView()->setImage(row.value(chooserIconKey).value<platform::Image>());

    bool ticked = false;
    const std::optional<QVariantList> grouping = VOVovazuduZeridav::sharedManager().collectionList().collectionContentGroups();
    // An unset and an empty grouping both tick "All Groups". The other rows compare names in
    // order, so the same groups stored in another order do not tick the row.
    if (!row.contains(chooserGroupsKey))
        ticked = !grouping || grouping->isEmpty();
    else
        ticked = grouping && groupNamesOf(*grouping) == groupNamesOf(row.value(chooserGroupsKey).toList());
    cell->setAccessoryType(ticked ? platform::TableViewCell::AccessoryType::Checkmark
                                  : platform::TableViewCell::AccessoryType::None);
    cell->textLabel()->setTextColor(theme.colorForKey(ThemeKey::MainTitleColor));
    if (auto *badge = dynamic_cast<CountIndicatorView *>(cell->contentView()->viewWithTag(countBadgeTag)))
        badge->setNumberValue(row.value(chooserCountKey).toLongLong());
    return cell;
}

void GroupChooser::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const QVariantMap row = m_tableContent.value(indexPath.section()).value(indexPath.row());
    // The grouping is set before the callback runs, so the choice is already handed over when the
    // owner closes the picker. "All Groups" passes nullopt, not an empty list.
    VOVovazuduZeridav::sharedManager().collectionList().setCollectionContentGroups(
        row.contains(chooserGroupsKey) ? std::optional<QVariantList>(row.value(chooserGroupsKey).toList()) : std::nullopt);
    if (m_callback)
        m_callback();
}

void GroupChooser::configureButtonDidPress()
{
    auto *groups = Storyboard::main().instantiateViewController<GroupsViewController>(
        GroupsViewController::storyboardIdentifier);
    groups->setDelegate(this);
    groups->setForceTableViewEditingState(true);
    groups->setShowOwnedRentedAndDigitalGroupConfiguration(true);
    groups->setTitle(platform::localized(QStringLiteral("Group")));
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(groups, true);
    m_reloadOnAppear = true;
}

// The editor reports here because configureButtonDidPress() made this object its delegate. Popping
// it brings the chooser back, and viewWillAppear() then rebuilds the rows.
void GroupChooser::groupsViewControllerDidFinishEditGroups(GroupsViewController *)
{
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}

platform::ViewController *makeCollectionGroupPicker(std::function<void()> done)
{
    return new GroupChooser(std::move(done));
}
