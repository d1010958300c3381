// The scan results' ways to add, the cache of unprocessed results, the refresh of rows from the
// catalogue, and the screen's answers to the add interactor, the editor and the synchroniser.
#include "adding/ScanResultsViewController.h"

#include "settings/TitleDefaultsSettings.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "adding/CollectionActionsPresenter.h"
#include "adding/ResultMarks.h"
#include "groups/GroupChooserScreen.h"
#include "personal/PersonalDataEditorScreen.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "ui/services/LockForEditing.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "settings/ScannerSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/services/NotificationObserving.h"

#include <QSet>

// ---- answers

void ScanResultsAnswers::addToCollectionDidStart(const QStringList &)
{
    // The interactor is given this object instead of the screen, and a report that comes while no
    // screen is set is dropped. The same holds for the three answers below.
    if (m_screen)
        m_screen->addToCollectionDidStart();
}

void ScanResultsAnswers::addToCollectionDidFinish(const QStringList &)
{
    if (m_screen)
        m_screen->addToCollectionDidFinish();
}

void ScanResultsAnswers::addToCollectionDidSucceed(const QStringList &serviceIDs)
{
    if (m_screen)
        m_screen->addToCollectionDidSucceed(serviceIDs);
}

void ScanResultsAnswers::addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
{
    if (m_screen)
        m_screen->addToCollectionDidFail(serviceIDs, error);
}

// ---- interactor, presenter, editor

std::shared_ptr<CollectionActionsInteractor> ScanResultsViewController::instantiateInteractor()
{
    // Made once and reused, so that each interactor created here reports through the same object.
    if (!m_answers)
        m_answers = std::make_shared<ScanResultsAnswers>(this);
    return CollectionActionsInteractor::instantiate(std::static_pointer_cast<CollectionActionsInteractorOutput>(m_answers));
}

std::shared_ptr<CollectionActionsPresenter> ScanResultsViewController::instantiatePresenter()
{
    // The interactor is read at this moment, so m_interactor must be set before the presenter is
    // made.
    return std::make_shared<CollectionActionsPresenter>(this, m_interactor);
}

void ScanResultsViewController::personalDataEditorDidFinishEditingItems(const CollectionItemList &items)
{
    // With no items, or a null first one, nothing is added and the screen stays open.
    if (items.isEmpty() || !items.first())
        return;
    QPointer<ScanResultsViewController> self(this);
    // The group alert can run this later, when the screen may be gone, hence the guarded pointer.
    const auto add = [self, items] {
        if (self)
            self->addAndClose(items);
    };
    // Only the first item's group is looked at; it stands for the whole list.
    const QString group = items.first()->groupNameInternal();
    // Titles without a group can be hidden by no group selection: nothing to warn about.
    if (!group.isEmpty())
        AddToGroup::showGroupsAlertIfNeededWithGroup(group, add);
    else
        add();
}

void ScanResultsViewController::addAndClose(const CollectionItemList &items)
{
    // The results are cached first, then the add is started, and the screen closes without waiting
    // for its outcome.
    saveScanResultsIfNeeded(items);
    if (m_interactor)
        m_interactor->addCollectionItems(items);
    closeViewController();
}

// ---- the ways to add

void ScanResultsViewController::addDiscItemsDidPress()
{
    QPointer<ScanResultsViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(this, [self](int result) {
        // Only a cancelled check stops here; with any other result the add goes on.
        if (!self || result == LockForEditing::Cancelled)
            return;
        CollectionItemList items;
        for (const CollectionItemPtr &item : std::as_const(self->m_discItems)) {
            // A row must be both checked and still open to be taken.
            if (!ResultMarks::flag(*item, ResultMarks::isChecked) || !self->isOpen(*item))
                continue;
            // Children follow their parent directly and are then handled as items of their own: a
            // checked set with three children and one checked single title make five items.
            items.append(item);
            items += item->childItemsToAdd();
        }
        // The setting decides what comes before the add: 0 fills in the personal defaults and adds
        // at once, 1 asks for a group, 2 opens the editor. Any other value adds nothing.
        switch (TitleDefaultsSettings::shared().personalizationType()) {
        case 0:
            // Here the cache is updated before the defaults are filled in. In the other two cases
            // addAndClose saves items that have already been through the chooser or the editor.
            self->saveScanResultsIfNeeded(items);
            fillWithPersonalDefaults(items);
            if (self->m_interactor)
                self->m_interactor->addCollectionItems(items);
            self->closeViewController();
            break;
        case 1: {
            platform::ViewController *groups = makeAddToGroupChooser(
                self, items,
                [self](const CollectionItemList &grouped) {
                    // A group picked in the chooser goes straight to the add, without the group
                    // alert of the editor's path.
                    if (self)
                        self->addAndClose(grouped);
                },
                {}, false);
            if (self->navigationController())
                self->navigationController()->pushViewController(groups, true);
            break;
        }
        case 2: {
            platform::ViewController *editor =
                makeAddingPersonalDataEditor(items, [self](platform::ViewController *, const CollectionItemList &edited,
                                                           const QList<PersonalDataFieldType> &) {
                    // The edited items take the longer way, which can show the group alert before
                    // anything is added.
                    if (self)
                        self->personalDataEditorDidFinishEditingItems(edited);
                });
            if (self->navigationController())
                self->navigationController()->pushViewController(editor, true);
            break;
        }
        default:
            break;
        }
    }, 0.6);
}

void ScanResultsViewController::saveScanResultsIfNeeded(const CollectionItemList &items)
{
    if (!m_shouldSaveScanResults)
        return;
    ScannerSettings::shared().updateCachedMultiscanResults([&items](CollectionItemList &cache) {
        // Merges by service id, leaving the entries already cached in place: a cache of A and B
        // given B and C becomes A, B, C.
        QSet<QString> cached;
        for (const CollectionItemPtr &item : std::as_const(cache))
            cached.insert(item->serviceId());
        for (const CollectionItemPtr &item : items)
            if (!cached.contains(item->serviceId()))
                cache.append(item);
        // The set of ids is not extended while appending, so one item given twice would enter the
        // cache twice. This pass keeps its first place and the order of the rest.
        CollectionItemList unique;
        for (const CollectionItemPtr &item : std::as_const(cache))
            if (!unique.contains(item))
                unique.append(item);
        cache = std::move(unique);
    });
}

// ---- refresh from the catalogue

void ScanResultsViewController::fillItems(const CollectionItemList &items, std::function<void()> completion)
{
    // Only the refresh still waiting makes way; one already running finishes and is applied.
    for (const auto &operation : m_queue->operations())
        if (!operation->isExecuting())
            operation->cancel();
    // The operation works on copies, so the rows on show do not change while the table may be
    // reading them. replaceRows swaps them in later.
    CollectionItemList copies;
    for (const CollectionItemPtr &item : items)
        copies.append(item->copy());
    QPointer<ScanResultsViewController> self(this);
    m_queue->addOperation([self, items, copies, completion] {
        for (const CollectionItemPtr &copy : copies) {
            // A failed load is only logged: the copy is still used, with the data it already had.
            if (copy->isInDatabase()) {
                const platform::Status loaded = copy->loadFromDatabase();
                if (!loaded)
                    platform::logLine(QStringLiteral("Error loading data from database: %1").arg(loaded.error().localizedDescription()));
            } else {
                // A title that is not stored must not keep a row id from an earlier time.
                copy->clearRowID();
            }
            // ResultMarks chooses the mark from these flags alone, so they are worked out here
            // once and not at each drawing of a row.
            copy->setUserInfoValue(copy->isInDatabase(), ResultMarks::isInDatabase);
            copy->setUserInfoValue(copy->isThereNonTVSeriesItemsWithSameImdb(), ResultMarks::isSecondEdition);
        }
        // Rows change only on the main thread, and the completion comes after the swap so that a
        // reload there shows the new items. If the screen is gone, neither happens.
        platform::DispatchQueue::main().async([self, items, copies, completion] {
            if (!self)
                return;
            self->replaceRows(items, copies);
            if (completion)
                completion();
        });
    });
}

void ScanResultsViewController::replaceRows(const CollectionItemList &originals, const CollectionItemList &refreshed)
{
    // Each row is looked up again by its original item, because the list may have changed during
    // the refresh. With originals A and B and rows now B and C, only B is replaced and A is
    // skipped.
    for (qsizetype i = 0; i < originals.size() && i < refreshed.size(); ++i) {
        const qsizetype row = m_discItems.indexOf(originals.at(i));
        if (row >= 0)
            m_discItems[row] = refreshed.at(i);
    }
}

qsizetype ScanResultsViewController::rowOfServiceId(const QString &serviceId) const
{
    // An empty id matches no row, so records without one are not taken for each other. The first
    // match wins, and -1 means none.
    for (qsizetype row = 0; row < m_discItems.size(); ++row)
        if (!serviceId.isEmpty() && m_discItems.at(row)->serviceId() == serviceId)
            return row;
    return -1;
}

// ---- reports of the add and of the synchroniser

void ScanResultsViewController::addToCollectionDidStart()
{
    // Start and finish only redraw the table; checks and rows change in the success and failure
    // answers.
    if (tableView())
        tableView()->reloadData();
}

void ScanResultsViewController::addToCollectionDidFinish()
{
    if (tableView())
        tableView()->reloadData();
}

void ScanResultsViewController::addToCollectionDidSucceed(const QStringList &serviceIDs)
{
    // Rows are matched by service id. Reported ids without a row are passed over, as are rows
    // without an id.
    CollectionItemList added;
    for (const CollectionItemPtr &item : std::as_const(m_discItems))
        if (!item->serviceId().isEmpty() && serviceIDs.contains(item->serviceId()))
            added.append(item);
    // The checks are cleared before the refresh is queued, so pressing add again meanwhile does
    // not take the same rows. The reload below shows this at once.
    for (const CollectionItemPtr &item : std::as_const(added))
        ResultMarks::setFlag(*item, ResultMarks::isChecked, false);
    if (tableView())
        tableView()->reloadData();
    updateUI();
    QPointer<ScanResultsViewController> self(this);
    // A second redraw is needed when the refreshed copies arrive, since they carry the new stored
    // and second-edition flags.
    fillItems(added, [self] {
        if (self && self->tableView())
            self->tableView()->reloadData();
        if (self)
            self->updateUI();
    });
}

void ScanResultsViewController::addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
{
    // Some of the titles may have been stored before the failure. The reported rows are therefore
    // unchecked and read again as after a success, and the database tells which ones are in.
    addToCollectionDidSucceed(serviceIDs);
    const platform::Error shown = AppError(error).error();
    ErrorAlert::showInAlertViewWithTitle(shown, AppError::alertTitle(shown), AppError::alertMessage(shown));
}

void ScanResultsViewController::observeSyncNotifications()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    QPointer<ScanResultsViewController> self(this);
    // Delivered on the main queue, because the handler touches rows and views. m_observers keeps
    // the registration.
    m_observers.push_back(observeWithName(center, FVNetworkOperationQueue::didAddToSyncQueueNotification, nullptr,
                                          &platform::DispatchQueue::main(), [self](const platform::Notification &n) {
        if (!self)
            return;
        for (auto it = n.userInfo.cbegin(); it != n.userInfo.cend(); ++it) {
            // The map holds a service id as key and its operation as value, and can name several
            // titles. Only removals matter here: the row's check is cleared, and ids not in this
            // list are ignored.
            if (it.value().toULongLong() != removeFromCollectionOperation)
                continue;
            const qsizetype row = self->rowOfServiceId(it.key());
            if (row >= 0)
                ResultMarks::setFlag(*self->m_discItems.at(row), ResultMarks::isChecked, false);
        }
        if (self->tableView())
            self->tableView()->reloadData();
        self->updateUI();
    }));
    m_observers.push_back(observeWithName(center, FVNetworkManager::syncOperationDidStopNotification, nullptr,
                                          &platform::DispatchQueue::main(), [self](const platform::Notification &n) {
        // Unlike the map above, this notification describes a single operation, with its type and
        // id under fixed keys.
        if (!self || n.userInfo.value(QStringLiteral("operationType")).toULongLong() != removeFromCollectionOperation)
            return;
        const qsizetype row = self->rowOfServiceId(n.userInfo.value(QStringLiteral("id")).toString());
        if (row < 0)
            return;
        // The removal has stopped, so the row is read again and its flags follow what the database
        // now holds; the table is redrawn once the copy is in place.
        self->fillItems({self->m_discItems.at(row)}, [self] {
            if (self && self->tableView())
                self->tableView()->reloadData();
        });
    }));
}
