/*
 * Shows the download queue as a table and keeps it in step with the shared downloads manager. The
 * manager's list is the single source of rows: the controller holds no copy and looks items up by
 * row when needed. Change notifications arrive through the observer set up in the constructor and
 * refresh either one row or the whole table, together with the footer's free-space text. Taps and
 * edits go the other way and become play, pause, delete or details calls.
 */
#include "servers-ui/DownloadsController.h"

#include "details/DetailsScreen.h"
#include "players-ui/PlayersScreens.h"
#include "model/DiscItem.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "homeserver/DownloadsManager.h"
#include "servers-ui/FVWHSTableViewCell.h"
#include "settings/NumberFormats.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QVariant>
#include <QtGlobal>

namespace {

DownloadsManager &queue()
{
    return DownloadsManager::sharedManager();
}

} // namespace

DownloadsController::DownloadsController(QObject *parent) : FVBaseViewController(parent)
{
    // The observer is set up at construction, before there is a view, and its handler may be
    // called when the controller is gone. The guarded pointer covers the latter, and
    // reloadContentWithNotification() ignores calls until the view is loaded.
    QPointer<DownloadsController> self(this);
    m_itemsToken = observeWithName(platform::NotificationCenter::defaultCenter(), DownloadsManager::itemsChangedNotification,
                                   nullptr, nullptr, [self](const platform::Notification &notification) {
                                       if (self)
                                           self->reloadContentWithNotification(&notification);
                                   });
}

DownloadsController::~DownloadsController() = default;

// This is a reference to the list the manager hands out, so a row number holds just until the
// queue next changes; do not keep one across a call that alters the queue.
const QList<DownloadItemPtr> &DownloadsController::content() const
{
    return queue().items();
}

DownloadItemPtr DownloadsController::itemAt(const platform::IndexPath &indexPath) const
{
    // QList::value() gives a null pointer for a row outside the list, which the callers test for,
    // since a row can outlast its item.
    return content().value(indexPath.row());
}

void DownloadsController::loadView()
{
    auto *root = new platform::View;
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain, root);
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);
    setView(root);
}

void DownloadsController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    navigationItem()->setTitle(platform::localized(QStringLiteral("Downloads")));
    platform::TableView *table = tableView();
    table->setSectionHeaderHeight(20);
    table->setRowHeight(FVWHSTableViewCell::cellHeight);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);

    m_freeLabel = new platform::Label;
    m_freeLabel->setBackgroundColor(Qt::transparent);
    m_freeLabel->setFont(NamedFonts::labelFont());
    m_freeLabel->setTextAlignment(Qt::AlignCenter);
    m_freeLabel->setAutoresizingMask(platform::View::FlexibleWidth);
    // Ten less than the table's width and never negative: 320 gives 310, while a table that still
    // has width 0 gives 0.
    m_freeLabel->setFrame(QRectF(0, 5, qMax(0.0, table->bounds().width() - 10), 30));
    table->setTableFooterView(m_freeLabel);

    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Edit, [this](platform::BarButtonItem *) { toggleEditing(); }, this));
    // Has to follow the creation of the footer label, as it returns without one.
    reloadFreeMemory();
    reloadContentWithNotification(nullptr);
    applicationThemeDidChange();
}

void DownloadsController::toggleEditing()
{
    // The table itself holds the editing state, so it is read before the switch. The bar item is
    // then replaced by a new one whose press comes back here, giving Edit, Done, Edit in turn.
    const bool editing = !tableView()->isEditing();
    setEditing(editing, true);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        editing ? platform::BarButtonItem::SystemItem::Done : platform::BarButtonItem::SystemItem::Edit,
        [this](platform::BarButtonItem *) { toggleEditing(); }, this));
}

void DownloadsController::setEditing(bool editing, bool animated)
{
    // Before the view is loaded the request is dropped, not remembered.
    if (isViewLoaded())
        tableView()->setEditing(editing, animated);
}

void DownloadsController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    platform::TableView *table = tableView();
    // A row that opened another screen can still be selected on return and is cleared here.
    if (table->indexPathForSelectedRow().isValid())
        table->deselectRowAtIndexPath(table->indexPathForSelectedRow(), true);
}

void DownloadsController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::whsDownloads);
}

void DownloadsController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
    if (!m_freeLabel)
        return;
    // The table places its footer; only the size is ours.
    const QRectF frame = m_freeLabel->frame();
    m_freeLabel->setFrame(QRectF(frame.x(), frame.y(), qMax(0.0, tableView()->bounds().width() - 10), 30));
}

void DownloadsController::didMoveToParentViewController(platform::ViewController *parent)
{
    FVBaseViewController::didMoveToParentViewController(parent);
    // A navigation controller deletes what leaves its stack unless someone else holds it.
    if (!parent && m_keeper)
        setParent(m_keeper);
}

void DownloadsController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    if (!isViewLoaded())
        return;
    applyScreenBackground();
    if (m_freeLabel)
        m_freeLabel->setTextColor(screenThemeColor(ThemeKey::MainDetailColor));
    // Row colors are set in cellForRowAtIndexPath(), so the rows have to be requested again to
    // take the new theme.
    tableView()->reloadData();
    ++m_reloads;
}

void DownloadsController::reloadFreeMemory()
{
    if (!m_freeLabel)
        return;
    m_freeLabel->setText(QStringLiteral("%1: %2").arg(platform::localized(QStringLiteral("Storage space available")),
                                                        NumberFormats::stringInMemoryFormat(double(DownloadsManager::freeMemory()))));
}

// An index of 0 or more in the notification refills that one row in place; no notification, no
// index or a negative index reloads the whole table. Index 4, for example, touches row 4 alone.
void DownloadsController::reloadContentWithNotification(const platform::Notification *notification)
{
    if (!isViewLoaded())
        return; // the first load reads the list
    const QVariant index = notification ? notification->userInfo.value(QStringLiteral("index")) : QVariant();
    // The isValid() test comes first because a missing index would convert to 0 and pass for row
    // 0.
    if (index.isValid() && index.toLongLong() >= 0) {
        const int row = int(index.toLongLong());
        const DownloadItemPtr item = content().value(row);
        auto *cell = dynamic_cast<FVWHSTableViewCell *>(tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)));
        // When the table has no cell for the row, or the item is gone, nothing is refilled;
        // cellForRowAtIndexPath() fills the row when the table next asks for it.
        if (item && cell) {
            cell->setDownloadsContentItem(*item);
            ++m_refilledRows;
        }
    } else {
        tableView()->reloadData();
        ++m_reloads;
    }
    reloadFreeMemory();
}

int DownloadsController::numberOfRowsInSection(platform::TableView *, int)
{
    return int(content().size());
}

platform::TableViewCell *DownloadsController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                    const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    auto *cell = dynamic_cast<FVWHSTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = FVWHSTableViewCell::cell();
        cell->setReuseIdentifier(identifier);
    }
    // A pooled row may come from before a theme change.
    cell->setBackgroundColor(screenThemeColor(ThemeKey::TableViewCellBackgroundColor));
    cell->setupThemeColors();
    cell->setPositionInTable(tableView, indexPath);
    if (const DownloadItemPtr item = itemAt(indexPath))
        cell->setDownloadsContentItem(*item);
    return cell;
}

platform::TableViewCell::EditingStyle DownloadsController::editingStyleForRowAtIndexPath(platform::TableView *,
                                                                                        const platform::IndexPath &)
{
    return platform::TableViewCell::EditingStyle::Delete;
}

void DownloadsController::commitEditingStyle(platform::TableView *tableView, platform::TableViewCell::EditingStyle style,
                                             const platform::IndexPath &indexPath)
{
    if (style != platform::TableViewCell::EditingStyle::Delete)
        return;
    if (const DownloadItemPtr item = itemAt(indexPath)) {
        // The row goes only after the manager reports the deletion, because
        // numberOfRowsInSection() counts the same list and the table's row count has to match it.
        if (queue().deleteItem(item, false, true))
            tableView->deleteRowsAtIndexPaths({indexPath}, platform::TableView::RowAnimation::Left);
    }
    reloadFreeMemory();
}

void DownloadsController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const DownloadItemPtr item = itemAt(indexPath);
    // Only a finished file plays; transfers in any state are not selectable.
    if (!item || item->isLoading || item->error) {
        tableView->deselectRowAtIndexPath(indexPath, false);
        return;
    }
    // Without a URL nothing opens, and the row stays selected until viewWillAppear() clears it.
    if (const std::optional<QUrl> url = queue().urlForItem(item))
        showMoviePlayer(this, *url);
}

void DownloadsController::accessoryButtonTappedForRowWithIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    const DownloadItemPtr item = itemAt(indexPath);
    if (!item)
        return;
    // The accessory does two jobs: it flips pause on a running transfer, and for an item that is
    // not loading, one with an error included, it opens the details.
    if (item->isLoading)
        queue().setItemOnPause(item, !item->isPaused, true);
    else
        openTitle(item);
}

void DownloadsController::openTitle(const DownloadItemPtr &item)
{
    // The details screen needs a title, not a queue item, so the title is looked up by the item's
    // id; with no match the tap has no effect.
    const std::shared_ptr<DiscItem> title = DiscItem::discTitleWithServiceId(item->id);
    if (!title)
        return;
    openDetails(*this, {.item = title, .allowSelectPersons = false, .fullScreenOnTablet = true});
}
