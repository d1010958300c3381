/*
 * Lists the home-server screens named in a bundled property list and opens the one chosen. A
 * screen is made when its row is first chosen and cached under a key taken from that row, so a
 * later choice finds the same object with its state. On a pad it replaces the stack of the split
 * view's detail pane and takes over the button that brings the browser back; elsewhere it is
 * pushed onto the browser's own navigation stack. Separately, the downloads count, asked for at
 * each appearance and then followed by notification, is shown as a badge on the enclosing
 * container.
 */
#include "servers-ui/WHSSourceController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/PropertyList.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "servers-ui/DownloadsController.h"
#include "servers-ui/DownloadsQueueHooks.h"
#include "servers-ui/WHSListController.h"
#include "settings/PropertyListLocalization.h"
#include "ui/cells/FVBaseTableViewCell.h"
#include "ui/containers/SideMenu.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/services/TabBarItemBadge.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace {

// Serves both as the row type looked for in the property list and as the cache key of the
// downloads screen.
const QString downloadsKey = QStringLiteral("downloads");

// The key a row's screen is cached under; empty for a row that opens nothing.
QString screenKey(const QVariantMap &item)
{
    const QString type = item.value(QStringLiteral("type")).toString();
    // All job lists share the type "api-list", so the cache tells them apart by "whs-type": a list
    // of type 2 is kept under "2". A list row without that value gets an empty key and opens
    // nothing.
    if (type == QLatin1String("api-list"))
        return item.value(QStringLiteral("whs-type")).toString();
    return type == downloadsKey ? downloadsKey : QString();
}

} // namespace

WHSSourceController::WHSSourceController(QObject *parent) : FVBaseViewController(parent)
{
    // The rows are read at construction, before the view exists, so the table has its content as
    // soon as it is loaded.
    initialSetup();
}

// The cached screens off every stack are the browser's QObject children and go with it.
WHSSourceController::~WHSSourceController() = default;

void WHSSourceController::initialSetup()
{
    const auto read = platform::PropertyList::readResource(QStringLiteral("WHSSourceController"));
    // Without the property list there would be no rows at all, so a failed read ends the program.
    if (!read.ok())
        qFatal("Can't load plist");
    QVariantList items = read.value().toMap().value(QStringLiteral("items")).toList();
    // Titles are translated in the local copy before it is stored, so the cells can show them as
    // they stand.
    PropertyListLocalization::localizeKeys(items, {QStringLiteral("title")}, QStringLiteral("Plist"));
    m_content = items;
    m_viewControllers.clear();
}

void WHSSourceController::loadView()
{
    // The table is the whole view of this screen: the same object is registered as table view and
    // as root view.
    auto *table = new platform::TableView(platform::TableView::Style::Plain);
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);
    setView(table);
}

void WHSSourceController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    // The observer holds a weak pointer, so a count notification arriving after the browser is
    // gone does nothing.
    QPointer<WHSSourceController> self(this);
    m_countToken = observeWithName(platform::NotificationCenter::defaultCenter(), countChangedNotification, nullptr, nullptr,
                                   [self](const platform::Notification &notification) {
                                       if (self)
                                           self->updateTabBarItemWithNtf(notification);
                                   });
    navigationItem()->setTitle(platform::localized(QStringLiteral("Server")));
    navigationItem()->setLeftBarButtonItem(new platform::BarButtonItem(
        platform::Image::named(QStringLiteral("NavigationMenuIcon")).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
        platform::BarButtonItem::Style::Plain, [this](platform::BarButtonItem *) { menuButtonDidPress(); }, this));
    // Gives the newly made table its colours; calls made before the view was loaded returned
    // without setting any.
    applicationThemeDidChange();
}

void WHSSourceController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    // The side menu makes the server screens anew each time they are chosen: the count they
    // would have heard of before is taken now.
    if (const auto &itemCount = DownloadsQueueHooks::shared().itemCount)
        updateTabBarItemWithCount(itemCount());
    platform::TableView *table = tableView();
    if (platform::Device::isPad()) {
        // The code below opens row 0, which must exist.
        if (m_content.isEmpty())
            return;
        // The first list fills an empty pane; back from a full-screen video or title the pane
        // keeps the list the person chose.
        if (const int shown = rowShownInDetail(); shown >= 0) {
            // This restores the highlight alone. The selection handler is not called, so the
            // pane's stack is left untouched.
            table->selectRowAtIndexPath(platform::IndexPath(0, shown), false, platform::TableView::ScrollPosition::None);
            return;
        }
        const platform::IndexPath first(0, 0);
        table->selectRowAtIndexPath(first, false, platform::TableView::ScrollPosition::None);
        // The handler is called by hand after the highlight, because it is what puts the first
        // screen into the pane.
        didSelectRowAtIndexPath(table, first);
    } else if (table->indexPathForSelectedRow().isValid()) {
        // On a phone the chosen row is still highlighted when its pushed screen is popped; the
        // highlight fades with the transition if that is animated.
        table->deselectRowAtIndexPath(table->indexPathForSelectedRow(), animated);
    }
}

void WHSSourceController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::whsSource);
}

void WHSSourceController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme can change before the table exists; viewDidLoad calls this method again once it
    // does.
    if (!isViewLoaded())
        return;
    tableView()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    tableView()->setSeparatorColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    // Cells take their colours in cellForRowAtIndexPath, so those on screen must be asked for
    // again to follow the new theme.
    tableView()->reloadData();
}

void WHSSourceController::menuButtonDidPress()
{
    SideMenu::open();
}

platform::TableViewCell *WHSSourceController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                    const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    auto *cell = dynamic_cast<FVBaseTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell)
        cell = new FVBaseTableViewCell(platform::TableViewCell::CellStyle::Default, identifier, applicationTheme());
    // Colours are set for reused cells as well as new ones, since a reused cell may have been
    // coloured earlier.
    cell->setBackgroundColor(screenThemeColor(ThemeKey::TableViewCellBackgroundColor));
    cell->setAccessoryType(platform::TableViewCell::AccessoryType::DisclosureIndicator);
    cell->textLabel()->setText(m_content.value(indexPath.row()).toMap().value(QStringLiteral("title")).toString());
    cell->textLabel()->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    return cell;
}

// Finds or makes the screen for a row. Null means that the row has no key or that no screen could
// be made, and callers must check for it.
platform::ViewController *WHSSourceController::controllerForItem(const QVariantMap &item)
{
    const QString key = screenKey(item);
    if (key.isEmpty())
        return nullptr;
    if (platform::ViewController *cached = m_viewControllers.value(key))
        return cached;
    platform::ViewController *made = nullptr;
    if (key == downloadsKey) {
        made = DownloadsQueueHooks::shared().makeDownloadsController();
        // The hook returns a general controller, so the keeper is set only if it really is a
        // DownloadsController; a screen of another class is still cached below.
        if (auto *downloads = dynamic_cast<DownloadsController *>(made))
            downloads->setKeeper(this);
    } else {
        // The list gets the whole browser row, not just its type, because it carries further data
        // such as the property descriptions.
        auto *list = new WHSListController(item);
        list->setKeeper(this);
        made = list;
    }
    // A null result is not stored, so choosing the row again makes a new attempt.
    if (made)
        m_viewControllers.insert(key, made);
    return made;
}

// Works back from the screen on top of the detail pane to its row. It gives -1 when the pane is
// empty and also when the top screen is not one of the cached ones.
int WHSSourceController::rowShownInDetail() const
{
    platform::ViewController *top = detailTop();
    // This check matters for the search too: a row whose screen has not been made looks up as null
    // and would match a null top.
    if (!top)
        return -1;
    for (int row = 0; row < m_content.size(); ++row)
        if (const QString key = screenKey(m_content.at(row).toMap()); !key.isEmpty() && m_viewControllers.value(key) == top)
            return row;
    return -1;
}

platform::ViewController *WHSSourceController::detailTop() const
{
    platform::SplitViewController *split = splitViewController();
    // The cast also rejects a detail pane that is not a navigation controller, so callers see null
    // for that, for a missing split view and for an empty stack alike.
    auto *navigation = split ? dynamic_cast<platform::NavigationController *>(split->detailViewController()) : nullptr;
    return navigation ? navigation->topViewController() : nullptr;
}

void WHSSourceController::didSelectRowAtIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    platform::ViewController *screen = controllerForItem(m_content.value(indexPath.row()).toMap());
    if (!screen)
        return;
    platform::SplitViewController *split = splitViewController();
    auto *detail = split ? dynamic_cast<platform::NavigationController *>(split->detailViewController()) : nullptr;
    if (platform::Device::isPad() && detail) {
        // Choosing the row of a screen that is alone in the pane changes nothing. If another
        // screen lies above it, the stacks differ and the choice returns the pane to the list
        // itself.
        if (detail->viewControllers() == QList<platform::ViewController *>{screen})
            return;
        detail->setViewControllers({screen}, false);
        // The new screen takes over the stored button. While the browser is visible the stored
        // value is null, which clears a button the cached screen may have kept from earlier.
        screen->navigationItem()->setLeftBarButtonItem(m_sourceButton);
        return;
    }
    // Reached on a phone, and on a pad whose detail pane is not a navigation controller.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
}

void WHSSourceController::splitViewControllerWillHideViewController(platform::SplitViewController *, platform::ViewController *,
                                                                    platform::BarButtonItem *item)
{
    if (!item)
        return;
    // The button stands for the hidden browser, so it carries the browser's title.
    item->setTitle(navigationItem()->title());
    if (platform::ViewController *top = detailTop())
        top->navigationItem()->setLeftBarButtonItem(item);
    // Kept for screens chosen later: the current top has it already, and didSelectRowAtIndexPath
    // hands it to the next one.
    m_sourceButton = item;
}

void WHSSourceController::splitViewControllerWillShowViewController(platform::SplitViewController *, platform::ViewController *,
                                                                    platform::BarButtonItem *)
{
    if (platform::ViewController *top = detailTop())
        top->navigationItem()->setLeftBarButtonItem(nullptr);
    // Forgotten together with its removal from the top screen; otherwise the next chosen screen
    // would be given a button for a browser that is already visible.
    m_sourceButton = nullptr;
}

void WHSSourceController::updateTabBarItemWithNtf(const platform::Notification &notification)
{
    // A missing count would convert to 0 and empty the badge, so such a notification is ignored.
    if (!notification.userInfo.contains(QStringLiteral("count")))
        return;
    updateTabBarItemWithCount(notification.userInfo.value(QStringLiteral("count")).toLongLong());
}

void WHSSourceController::updateTabBarItemWithCount(qint64 count)
{
    // The badge goes to the container around this screen, the split view on a pad and the
    // navigation controller elsewhere. The cast gives both branches one pointer type.
    platform::ViewController *container = platform::Device::isPad() ? static_cast<platform::ViewController *>(splitViewController())
                                                                    : navigationController();
    // A count of 3 gives "3"; zero or a negative count gives an empty text, so "0" is never shown.
    TabBarItemBadge::setBadgeValue(container, count > 0 ? QString::number(count) : QString());
}
