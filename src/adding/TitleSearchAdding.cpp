// The title search's adding: the checked results to the collection, the group or editor the
// personalization setting asks for, and the checks following the synchroniser's queue.
#include "adding/TitleSearchAdding.h"

#include "adding/TitleSearchRules.h"
#include "groups/GroupChooserScreen.h"
#include "personal/PersonalDataEditorScreen.h"
#include "personal/PersonalScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "service/APIRequest.h"
#include "settings/TitleDefaultsSettings.h"
#include "ui/services/LockForEditing.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QPointer>
#include <memory>

using namespace TitleSearchRules;

namespace {

using platform::localized;

// The only operation types that concern the results; both notification handlers pass over the
// others.
constexpr qint64 uploadOperationType = 8;
constexpr qint64 removeOperationType = 2;

} // namespace

// What the interactor holds of the screen: weak both ways.
class TitleSearchAdding::Answers : public CollectionActionsInteractorOutput {
public:
    // Each callback tests m_screen before it touches m_adding, which is a plain reference. An
    // answer that arrives after the screen has closed is dropped.
    Answers(TitleSearchAdding &adding, platform::ViewController &screen) : m_adding(adding), m_screen(&screen) {}

    void addToCollectionDidStart(const QStringList &ids) override
    {
        if (m_screen)
            m_adding.addToCollectionDidStart(ids);
    }
    void addToCollectionDidFinish(const QStringList &ids) override
    {
        if (m_screen)
            m_adding.addToCollectionDidFinish(ids);
    }
    void addToCollectionDidSucceed(const QStringList &ids) override
    {
        if (m_screen)
            m_adding.addToCollectionDidSucceed(ids);
    }
    void addToCollectionDidFail(const QStringList &ids, const platform::Error &error) override
    {
        if (m_screen)
            m_adding.addToCollectionDidFail(ids, error);
    }

private:
    TitleSearchAdding &m_adding;
    // The part goes with the screen.
    QPointer<platform::ViewController> m_screen;
};

// Members are initialised in the order the header declares them, so m_answers has to be declared
// before m_interactor, which takes it as its output, and m_interactor before m_presenter.
TitleSearchAdding::TitleSearchAdding(FVBaseViewController &screen, Host &host)
    : m_screen(screen), m_host(host), m_answers(std::make_shared<Answers>(*this, screen)),
      m_interactor(CollectionActionsInteractor::instantiate(std::static_pointer_cast<CollectionActionsInteractorOutput>(m_answers))),
      m_presenter(std::make_unique<CollectionActionsPresenter>(&screen, m_interactor))
{
}

TitleSearchAdding::~TitleSearchAdding() = default;

// Each call appends another pair of observers, so call it once per object; a second call would
// make the handlers run twice for one event.
void TitleSearchAdding::startObservingSyncQueue()
{
    // Both notifications share this wrapper, which copies the data, moves to the main thread and
    // tests the guard before it calls the given handler.
    const auto observe = [this](const QString &name, void (TitleSearchAdding::*handler)(const QVariantMap &)) {
        QPointer<platform::ViewController> guard(&m_screen);
        m_observers.append(platform::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [this, guard, handler](const platform::Notification &notification) {
                // The synchroniser may post from any thread; the work is the main thread's.
                const QVariantMap userInfo = notification.userInfo;
                // The guard is tested inside the block, since the screen can close while the block
                // waits in the queue.
                platform::DispatchQueue::main().async([this, guard, handler, userInfo] {
                    if (guard)
                        (this->*handler)(userInfo);
                });
            }));
    };
    observe(FVNetworkOperationQueue::didAddToSyncQueueNotification, &TitleSearchAdding::collectionItemDidAddToSyncQueue);
    observe(FVNetworkManager::syncOperationDidStopNotification, &TitleSearchAdding::collectionItemSyncOperationDidStop);
}

// The checks are kept in the items' user info and not in a list of their own, so this is worked
// out anew on each call. The order is that of the results, and a search without results gives an
// empty list.
CollectionItemList TitleSearchAdding::checkedItems() const
{
    CollectionItemList checked;
    if (const std::optional<CollectionItemList> results = m_host.results())
        for (const CollectionItemPtr &item : *results)
            if (userInfoFlag(item, isCheckedKey))
                checked.append(item);
    return checked;
}

// Adding passes its gates in order: something is checked, the pincode, the connection, then the
// question about second editions. The items are gathered first and captured by value, so a check
// changed while a dialog is open does not alter what gets added.
void TitleSearchAdding::addCheckedItems()
{
    const CollectionItemList checked = checkedItems();
    if (checked.isEmpty())
        return;
    CollectionItemList items;
    for (const CollectionItemPtr &item : checked) {
        items.append(item);
        // The children follow their parent: one checked item with three child items to add puts
        // four entries in the list.
        items += item->childItemsToAdd();
    }
    QPointer<platform::ViewController> guard(&m_screen);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(&m_screen, [this, guard, items](int result) {
        // Every result except Cancelled goes on to the adding.
        if (!guard || result == LockForEditing::PincodeCheckResult::Cancelled)
            return;
        if (!APIRequest::internetConnectionAvailable()) {
            CustomAlertController::makeWithTitle(localized("Internet Required"), localized("You must be connected to the internet to add titles"))
                ->show();
            return;
        }
        bool secondEdition = false;
        for (const CollectionItemPtr &item : items)
            secondEdition = secondEdition || userInfoFlag(item, sameImdbKey);
        // The flag was looked for in the children too, and one flagged item is enough to ask. The
        // answer holds for the whole list: No adds nothing, not even the items without the flag.
        if (!secondEdition) {
            addWithPersonalizationType(items);
            return;
        }
        CustomAlertController::makeWithTitle(
            localized("One or more selected movies are already in your collection as another title, add anyway?"), QString(),
            QList<AlertAction>{AlertAction{localized("No"), AlertAction::Style::Cancel, {}},
                               AlertAction{localized("Yes"), AlertAction::Style::Default, [this, guard, items](const AlertAction &) {
                                               if (guard)
                                                   addWithPersonalizationType(items);
                                           }}})
            ->show();
    }, Toolbox::isIPad() ? 0 : 0.6);
}

// Only type 0 adds at once. Types 1 and 2 push a screen and add from its callback after the user
// has chosen, so leaving that screen without a choice keeps the checks. An unknown type adds
// nothing.
void TitleSearchAdding::addWithPersonalizationType(const CollectionItemList &items)
{
    QPointer<platform::ViewController> guard(&m_screen);
    platform::NavigationController *navigation = m_screen.navigationController();
    switch (TitleDefaultsSettings::shared().personalizationType()) {
    case 0:
        // The defaults are filled in before the hand-over, so the records already carry them when
        // the interactor gets them.
        fillWithPersonalDefaults(items);
        addCollectionItems(items);
        resetCheckedStateForAllCollectionItems();
        break;
    case 1: {
        GroupChooserOptions options;
        options.popoverStyle = Toolbox::isIPad();
        options.showConfigureButton = false;
        // The pick closes the chooser only while it is the top screen; it is known once made.
        auto chooser = std::make_shared<QPointer<platform::ViewController>>();
        platform::ViewController *groups = makeGroupChooser(options, [this, guard, chooser, items](const GroupChoice &group) {
            if (!guard)
                return;
            if (platform::NavigationController *navigation = m_screen.navigationController())
                if (*chooser && navigation->topViewController() == *chooser)
                    navigation->popViewController(true);
            const QString serviceName = group.serviceName;
            // The groups alert decides when this runs, so the screen is tested again inside it and
            // not only when the group is picked.
            const auto add = [this, guard, items, serviceName] {
                if (!guard)
                    return;
                fillWithPersonalDefaults(items);
                // Written after the defaults, so the picked group stands whatever they put under
                // this key. Child items get the same group as their parents.
                for (const CollectionItemPtr &item : items)
                    item->setDataValue(serviceName, QStringLiteral("group_name_internal"));
                addCollectionItems(items);
                resetCheckedStateForAllCollectionItems();
            };
            AddToGroup::showGroupsAlertIfNeededWithGroup(serviceName, add);
        });
        *chooser = groups;
        groups->setTitle(localized("Add to Group"));
        groups->navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::Image::named(QStringLiteral("SettingsIcon")), platform::BarButtonItem::Style::Plain,
            [this, guard](platform::BarButtonItem *) {
                if (guard)
                    m_host.showPersonalizationSettings();
            },
            groups));
        if (navigation)
            navigation->pushViewController(groups, true);
        break;
    }
    case 2: {
        // Unlike the two other ways, this one does not call fillWithPersonalDefaults; what gets
        // added is the list the editor hands back.
        platform::ViewController *editor =
            makeAddingPersonalDataEditor(items, [this, guard](platform::ViewController *editor, const CollectionItemList &edited,
                                                             const QList<PersonalDataFieldType> &) {
                if (guard)
                    personalDataEditorDidFinishEditingItems(editor, edited);
            });
        if (navigation)
            navigation->pushViewController(editor, true);
        break;
    }
    default:
        break;
    }
}

// Splits the items between two routes. Those that isOnlyOnDisc accepts are uploaded through the
// network manager, the others go to the interactor, whose answers come back through Answers. Null
// entries are skipped.
void TitleSearchAdding::addCollectionItems(const CollectionItemList &items)
{
    CollectionItemList toAdd;
    CollectionItemList toUpload;
    const QString storeType = TitleDefaultsSettings::shared().addItemStoreType();
    for (const CollectionItemPtr &item : items) {
        if (!item)
            continue;
        if (!isOnlyOnDisc(item)) {
            toAdd.append(item);
            continue;
        }
        // Held only through a disc title: it becomes a title of its own by a personal-data upload.
        item->setDataValue(qint64(0), QStringLiteral("_disc_connected"));
        item->setDataValue(qint64(0), onlyOnDiscKey);
        // The store type only fills a gap: an item that has a type keeps it, and an empty setting
        // writes nothing.
        if (item->value(QStringLiteral("_type")).toString().isEmpty() && !storeType.isEmpty())
            item->setDataValue(storeType, QStringLiteral("_type"));
        toUpload.append(item);
    }
    // This call is made even with an empty list, as when all the items were held through a disc
    // title; only the upload is skipped when it has nothing to send.
    m_interactor->addCollectionItems(toAdd);
    if (!toUpload.isEmpty())
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(std::nullopt, toUpload);
}

// Clears the check on every result, not just on the added ones. The adding code calls it right
// after the hand-over without waiting for the answer, so a title that fails later does not get its
// check back.
void TitleSearchAdding::resetCheckedStateForAllCollectionItems()
{
    if (const std::optional<CollectionItemList> results = m_host.results())
        for (const CollectionItemPtr &item : *results)
            item->setUserInfoValue(false, isCheckedKey);
    m_host.reloadResults();
    m_host.updateUI();
}

// The map's keys are service ids and its values operation types, so one notification can cover
// several titles. With 101 mapped to 8, 102 to 2 and 103 to 5, the results 101 and 102 lose their
// checks and 103 is passed over.
void TitleSearchAdding::collectionItemDidAddToSyncQueue(const QVariantMap &userInfo)
{
    const std::optional<CollectionItemList> results = m_host.results();
    if (!results || results->isEmpty())
        return;
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        const qint64 type = it.value().toLongLong();
        if (type != uploadOperationType && type != removeOperationType)
            continue;
        // The search ends at the first result with this id, while the outer loop goes on to the
        // next entry; the screen is therefore reloaded once per matched entry.
        for (const CollectionItemPtr &item : *results) {
            if (item->serviceId() == it.key()) {
                item->setUserInfoValue(false, isCheckedKey);
                m_host.reloadResults();
                m_host.updateUI();
                break;
            }
        }
    }
}

// This notification describes a single operation, with its type and id under fixed keys. A missing
// type reads as 0, which is neither of the two types, and is ignored. The check is left alone
// here; the title is refilled, as the finished operation may have changed its state.
void TitleSearchAdding::collectionItemSyncOperationDidStop(const QVariantMap &userInfo)
{
    const std::optional<CollectionItemList> results = m_host.results();
    if (!results || results->isEmpty())
        return;
    const qint64 type = userInfo.value(QStringLiteral("operationType")).toLongLong();
    if (type != uploadOperationType && type != removeOperationType)
        return;
    const QString id = userInfo.value(QStringLiteral("id")).toString();
    for (const CollectionItemPtr &item : *results) {
        if (item->serviceId() == id) {
            refillAndReload({item});
            return;
        }
    }
}

void TitleSearchAdding::refillAndReload(const CollectionItemList &items)
{
    QPointer<platform::ViewController> guard(&m_screen);
    // The rows are reloaded only when the refill answers, since a reload before that would draw
    // the old data again. All rows are reloaded, not just those of the given items.
    m_host.refill(items, [this, guard](const CollectionItemList &) {
        if (guard)
            m_host.reloadResults();
    });
}

// Start and finish only redraw the rows; unchecking and refilling belong to the success and
// failure answers.
void TitleSearchAdding::addToCollectionDidStart(const QStringList &)
{
    m_host.reloadResults();
}

void TitleSearchAdding::addToCollectionDidFinish(const QStringList &)
{
    m_host.reloadResults();
}

void TitleSearchAdding::uncheckAndRefill(const QStringList &serviceIDs)
{
    const std::optional<CollectionItemList> results = m_host.results();
    if (!results || results->isEmpty())
        return;
    CollectionItemList added;
    // Results without a service id are left out, so an empty id in serviceIDs cannot match them.
    // For the ids 5 and 9, results 5, 7 and 9 give 5 and 9.
    for (const CollectionItemPtr &item : *results)
        if (!item->serviceId().isEmpty() && serviceIDs.contains(item->serviceId()))
            added.append(item);
    for (const CollectionItemPtr &item : added)
        item->setUserInfoValue(false, isCheckedKey);
    // The rows are redrawn twice: now for the cleared checks, and again once the refill has
    // answered.
    m_host.reloadResults();
    m_host.updateUI();
    refillAndReload(added);
}

void TitleSearchAdding::addToCollectionDidSucceed(const QStringList &serviceIDs)
{
    uncheckAndRefill(serviceIDs);
}

void TitleSearchAdding::addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
{
    // Failed titles are unchecked and refilled just like added ones, before the alert comes up, so
    // the user has to check them again for another try.
    uncheckAndRefill(serviceIDs);
    const AppError wrapped(error);
    ErrorAlert::showInAlertViewWithTitle(wrapped.error(), AppError::alertTitle(error), AppError::alertMessage(error));
}

// The editor is popped only while it is the top screen, so that a screen opened over it is not
// closed in its place. It closes for an empty list too, but then nothing is added and the checks
// stay.
void TitleSearchAdding::personalDataEditorDidFinishEditingItems(platform::ViewController *editor, const CollectionItemList &items)
{
    if (platform::NavigationController *navigation = m_screen.navigationController())
        if (editor && navigation->topViewController() == editor)
            navigation->popViewController(true);
    if (items.isEmpty())
        return;
    QPointer<platform::ViewController> guard(&m_screen);
    const auto add = [this, guard, items] {
        if (!guard)
            return;
        addCollectionItems(items);
        resetCheckedStateForAllCollectionItems();
    };
    // The return above ensures there is a first record. Its group alone decides, for the whole
    // list, whether the groups alert comes before the adding.
    const QString group = items.first()->groupNameInternal();
    // A first record without a group adds without the groups alert, as the other ways do.
    if (group.isEmpty())
        add();
    else
        AddToGroup::showGroupsAlertIfNeededWithGroup(group, add);
}
