/*
 * Shows one home-server job list as a table, keeps it fresh by polling and sends the user's
 * commands to the server. viewWillAppear starts the cycle: loadContent asks the server,
 * contentLoaded updates m_content and the rows, then starts the timer that leads back to
 * loadContent; viewWillDisappear ends it. A tap on a row opens an action sheet whose chosen title
 * goes to actionChosen, which picks the command. Rows, sheets and removals read m_content, so it
 * changes before the table is told.
 */
#include "servers-ui/WHSListController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventClock.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "servers-ui/FVWHSTableViewCell.h"
#include "homeserver/WHSData.h"
#include "servers-ui/WHSPropertiesController.h"
#include "homeserver/WHSRequest.h"
#include "settings/ErrorAlert.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/JobOverwriteQuestion.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QtGlobal>

namespace {

QString listText(const char *key)
{
    return platform::localized(QString::fromLatin1(key));
}

int statusOf(const QVariantMap &job)
{
    return job.value(QStringLiteral("Status")).toInt();
}

} // namespace

// An empty item ends the program, since the list type and the title come from it. The timer is
// only created here; contentLoaded starts it.
WHSListController::WHSListController(const QVariantMap &item, QObject *parent)
    : FVBaseTableViewController(platform::TableView::Style::Plain, parent), m_item(item)
{
    if (item.isEmpty())
        qFatal("Item must not be nil");
    m_timer = new platform::ClockTimer([this] { loadContent(); }, this);
}

WHSListController::~WHSListController() = default;

// Selects how rows and sheets look, and is also added to the first load and remove commands to get
// this list's own, so those command numbers must follow the order of the types. A missing key
// gives 0.
int WHSListController::listType() const
{
    return m_item.value(QStringLiteral("whs-type")).toInt();
}

void WHSListController::loadView()
{
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(table);
}

void WHSListController::viewDidLoad()
{
    FVBaseTableViewController::viewDidLoad();
    navigationItem()->setTitle(m_item.value(QStringLiteral("title")).toString());
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Edit, [this](platform::BarButtonItem *) { toggleEditing(); }, this));
    platform::TableView *table = tableView();
    table->setSectionHeaderHeight(20);
    table->setRowHeight(FVWHSTableViewCell::cellHeight);
    // The cells draw their own lines, which depend on the row's place.
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    applicationThemeDidChange();
}

// The table holds the editing state; the bar button is replaced each time because Edit and Done
// are separate system items.
void WHSListController::toggleEditing()
{
    const bool editing = !tableView()->isEditing();
    tableView()->setEditing(editing, true);
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
        editing ? platform::BarButtonItem::SystemItem::Done : platform::BarButtonItem::SystemItem::Edit,
        [this](platform::BarButtonItem *) { toggleEditing(); }, this));
}

void WHSListController::viewWillAppear(bool animated)
{
    FVBaseTableViewController::viewWillAppear(animated);
    setReloadingEnabled(true);
}

void WHSListController::viewDidAppear(bool animated)
{
    FVBaseTableViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::whsList);
}

void WHSListController::viewWillDisappear(bool animated)
{
    FVBaseTableViewController::viewWillDisappear(animated);
    setReloadingEnabled(false);
}

void WHSListController::didMoveToParentViewController(platform::ViewController *parent)
{
    FVBaseTableViewController::didMoveToParentViewController(parent);
    // A navigation controller deletes what leaves its stack unless someone else holds it.
    if (!parent && m_keeper)
        setParent(m_keeper);
}

void WHSListController::applicationThemeDidChange()
{
    FVBaseTableViewController::applicationThemeDidChange();
    const QColor background = FVThemeManager::sharedManager().colorForKey(ThemeKey::MainBackgroundColor, applicationTheme());
    tableView()->setBackgroundColor(background);
    tableView()->reloadData();
    ++m_reloads;
}

// Turning it on loads at once. The flag is needed beside the timer: an answer still under way when
// the screen leaves arrives later, and contentLoaded would otherwise start the timer again.
void WHSListController::setReloadingEnabled(bool enabled)
{
    m_reloadingEnabled = enabled;
    if (enabled)
        loadContent();
    else
        m_timer->stop();
}

bool WHSListController::isRefreshPending() const
{
    return m_timer->isActive();
}

// Also runs after a command or when the screen appears, so a pending tick is dropped first. The
// next tick is set only once an answer has arrived; a failed request ends the cycle until
// setReloadingEnabled(true) or a successful command calls this again.
void WHSListController::loadContent()
{
    m_timer->stop();
    QPointer<WHSListController> self(this);
    WHSRequest::requestWithCmd(listType() + WHSRequest::GetMovieDiscCopyList, {}, false,
                               [self](const std::optional<QVariant> &result, const platform::Error &) {
                                   if (!self || !result)
                                       return; // the client has shown the error; refreshing stops
                                   self->contentLoaded(result->toList());
                               });
}

// A different number of jobs reloads the whole table. With the same number, rows are compared by
// position and only changed ones are refilled, so a progress step in one of five jobs touches one
// cell. One job removed and another added between two polls also ends up here as changed rows.
void WHSListController::contentLoaded(const QVariantList &jobs)
{
    if (jobs.size() != m_content.size()) {
        m_content = jobs;
        tableView()->reloadData();
        ++m_reloads;
    } else {
        for (int row = 0; row < jobs.size(); ++row) {
            if (jobs.at(row).toMap() == m_content.at(row).toMap())
                continue;
            m_content[row] = jobs.at(row);
            // A row without a cell is skipped; m_content already has its new job, so
            // cellForRowAtIndexPath fills it when asked.
            if (auto *cell = dynamic_cast<FVWHSTableViewCell *>(tableView()->cellForRowAtIndexPath(platform::IndexPath(0, row)))) {
                cell->setAPIContent(jobs.at(row).toMap(), listType());
                ++m_refilledRows;
            }
        }
    }
    if (m_reloadingEnabled)
        m_timer->start(refreshMilliseconds);
}

platform::TableViewCell *WHSListController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                  const platform::IndexPath &indexPath)
{
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    auto *cell = dynamic_cast<FVWHSTableViewCell *>(tableView->dequeueReusableCell(identifier));
    if (!cell) {
        cell = FVWHSTableViewCell::cell();
        // Without the identifier the table could not hand this cell out again for a later row.
        cell->setReuseIdentifier(identifier);
        cell->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::TableViewCellBackgroundColor, applicationTheme()));
    }
    // A pooled row may come from before a theme change.
    cell->setupThemeColors();
    cell->setPositionInTable(tableView, indexPath);
    cell->setAPIContent(m_content.value(indexPath.row()).toMap(), listType());
    return cell;
}

// The titles are also what actionChosen compares, so a new one here needs a branch there. A video
// conversion with status 3 gets Restart Job; with status 1 it gets nothing extra.
QStringList WHSListController::extraButtons(int listType, int status)
{
    switch (listType) {
    case WHSData::MovieDiscCopies:
        return status == 0 ? QStringList{listText("Add to Converter")} : QStringList{};
    case WHSData::MonitoredFolders:
        return {listText("Add to Converter")};
    case WHSData::VideoConversions:
        return status == 3 || status == -1 ? QStringList{listText("Restart Job")} : QStringList{};
    default:
        return {};
    }
}

// Goes with canRemove: for the four list types named there, the sheet says Remove exactly where
// canRemove is true, and shows a cancel title elsewhere. A video conversion with status 0 gives
// Cancel Conversion here and false there.
QString WHSListController::destructiveButton(int listType, int status)
{
    switch (listType) {
    case WHSData::MovieDiscCopies:
    case WHSData::MusicDiscCopies:
        return status == 1 ? listText("Cancel Copying") : listText("Remove");
    case WHSData::VideoConversions:
        return status == 0 || status == 1 ? listText("Cancel Conversion") : listText("Remove");
    default:
        return listText("Remove");
    }
}

// Decides for the table's edit mode what destructiveButton decides for the sheet, so a status rule
// changed in one has to change in the other.
bool WHSListController::canRemove(int listType, int status)
{
    switch (listType) {
    case WHSData::MovieDiscCopies:
    case WHSData::MusicDiscCopies:
        return status != 1;
    case WHSData::MonitoredFolders:
        return true;
    case WHSData::VideoConversions:
        return status != 0 && status != 1;
    default:
        return false;
    }
}

// The job is copied into the closure, so a cancel, convert or restart goes to the job that was
// tapped even if a refresh has since replaced m_content.
void WHSListController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    const QVariantMap job = m_content.value(indexPath.row()).toMap();
    const int status = statusOf(job);
    QStringList others{listText("Properties")};
    others += extraButtons(listType(), status);
    const QRectF rect = tableView->rectForRowAtIndexPath(indexPath).adjusted(10, 10, -10, -10);
    QPointer<WHSListController> self(this);
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        QString(), listText("Cancel"), destructiveButton(listType(), status), others, this, tableView, rect,
        [self, job, indexPath](qint64 index) {
            if (!self)
                return;
            FVActionSheetViewController *sheet = self->m_currentActionSheet;
            // Read before m_currentActionSheet is cleared below. Cancel, or a sheet already gone,
            // gives an empty title: the row is deselected and nothing else happens.
            const QString title = sheet && index != sheet->cancelButtonIndex() ? sheet->buttonTitleAtIndex(index) : QString();
            self->tableView()->deselectRowAtIndexPath(indexPath, true);
            self->m_currentActionSheet = nullptr;
            if (!title.isEmpty())
                self->actionChosen(title, job, indexPath);
        });
}

// Matching by localized text works because the sheet's titles come from the same listText keys.
// Branches are tried in order, so if a language gives two keys the same text, the earlier one
// wins.
void WHSListController::actionChosen(const QString &title, const QVariantMap &job, const platform::IndexPath &indexPath)
{
    const int type = listType();
    if (title == listText("Properties")) {
        accessoryButtonTappedForRowWithIndexPath(tableView(), indexPath);
    } else if (title == listText("Remove")) {
        removeJob(indexPath);
    } else if (title == listText("Cancel Copying") || title == listText("Cancel Conversion")) {
        if (type == WHSData::MovieDiscCopies)
            sendJobCommand(WHSRequest::MovieDiscCopierCancelItem, job);
        else if (type == WHSData::MusicDiscCopies)
            sendJobCommand(WHSRequest::MusicDiscCopierCancelItem, job);
        else if (type == WHSData::VideoConversions)
            sendJobCommand(WHSRequest::VideoConverterCancelItem, job);
    } else if (title == listText("Add to Converter")) {
        if (type == WHSData::MovieDiscCopies)
            sendJobCommand(WHSRequest::MovieDiscCopierAddItemToConverter, job);
        else if (type == WHSData::MonitoredFolders)
            sendJobCommand(WHSRequest::MonitoringAddItemToConverter, job);
    } else if (title == listText("Restart Job")) {
        sendJobCommand(WHSRequest::VideoConverterRestartItem, job);
    }
}

// A null error means success, and the list is loaded at once instead of at the next tick. The
// failure path doesn't use the controller: the question and the alert work from copied values, so
// they can appear even after it is gone.
void WHSListController::sendJobCommand(int command, const QVariantMap &job)
{
    const QVariantMap params{{QStringLiteral("id"), job.value(QStringLiteral("ID"))}};
    QPointer<WHSListController> self(this);
    WHSRequest::requestWithCmd(command, params, true, [self, command, params](const std::optional<QVariant> &, const platform::Error &error) {
        if (error.isNull()) {
            if (self)
                self->loadContent();
            return;
        }
        const bool addToConverter = command == WHSRequest::MonitoringAddItemToConverter
            || command == WHSRequest::MovieDiscCopierAddItemToConverter;
        // Only the two converter commands turn the "exists" status into a question; for other
        // commands it is shown as a plain error.
        if (addToConverter && error.userInfo().value(WHSRequest::statusKey).toString() == QLatin1String("exists"))
            askToOverwriteJob(command, params);
        else
            ErrorAlert::showInAlertView(error);
    });
}

// Serves both the cell's button and the sheet's Properties. The new controller has no owner until
// it is presented or pushed, so it is deleted when there is neither a tablet nor a navigation
// controller to take it.
void WHSListController::accessoryButtonTappedForRowWithIndexPath(platform::TableView *, const platform::IndexPath &indexPath)
{
    auto *properties = new WHSPropertiesController(m_item, m_content.value(indexPath.row()).toMap());
    if (platform::Device::isPad()) {
        auto *navigation = new FVBaseNavigationController(properties);
        navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        present(navigation, true);
    } else if (platform::NavigationController *navigation = navigationController()) {
        navigation->pushViewController(properties, true);
    } else {
        delete properties;
    }
}

platform::TableViewCell::EditingStyle WHSListController::editingStyleForRowAtIndexPath(platform::TableView *,
                                                                                      const platform::IndexPath &indexPath)
{
    return canRemove(listType(), statusOf(m_content.value(indexPath.row()).toMap()))
        ? platform::TableViewCell::EditingStyle::Delete
        : platform::TableViewCell::EditingStyle::None;
}

QString WHSListController::titleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    return listText("Remove");
}

void WHSListController::commitEditingStyle(platform::TableView *, platform::TableViewCell::EditingStyle style,
                                           const platform::IndexPath &indexPath)
{
    if (style == platform::TableViewCell::EditingStyle::Delete)
        removeJob(indexPath);
}

// The row goes only after the server has confirmed, so a failed request leaves the list as it is.
// If a refresh has already dropped the job, no id matches and the table is not touched.
void WHSListController::removeJob(const platform::IndexPath &indexPath)
{
    const QVariantMap job = m_content.value(indexPath.row()).toMap();
    const QString id = job.value(QStringLiteral("ID")).toString();
    QPointer<WHSListController> self(this);
    WHSRequest::requestWithCmd(listType() + WHSRequest::MovieDiscCopierRemoveItem, {{QStringLiteral("id"), id}}, false,
                               [self, id](const std::optional<QVariant> &, const platform::Error &error) {
                                   if (!self || !error.isNull())
                                       return;
                                   // Found again by id: a refresh may have moved the row meanwhile.
                                   for (int row = 0; row < self->m_content.size(); ++row) {
                                       if (self->m_content.at(row).toMap().value(QStringLiteral("ID")).toString() != id)
                                           continue;
                                       // The list shrinks before the table is told, so rows asked
                                       // for during the change are read at their new positions.
                                       // The return then ends the loop after one match.
                                       self->m_content.removeAt(row);
                                       self->tableView()->deleteRowsAtIndexPaths({platform::IndexPath(0, row)},
                                                                                 platform::TableView::RowAnimation::Left);
                                       return;
                                   }
                               });
}
