/*
 * Moves checked search results into the collection and keeps marks, table and toolbar in step with
 * the outcome. A press on Add gathers the checked items with their children, passes the pincode,
 * connection and duplicate questions, and then adds at once, asks for a group or opens an editor,
 * as the personalization type says. These ways meet in addCollectionItems, which splits the list
 * between the interactor and an upload. Answers and sync queue events come back here, clear marks
 * and refill items. makeInteractor has to run before any adding, since both the interactor and the
 * editor's delegate come from it.
 */
#include "adding/SearchCollectionItemViewController.h"

#include "adding/AddingEditorSetup.h"
#include "groups/AddToGroup.h"
#include "groups/GroupsViewController.h"
#include "personal/PersonalDataEditorContentProviderHelper.h"
#include "personal/PersonalDataEditorViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "service/APIRequest.h"
#include "settings-ui/LockForEditing.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "ui/AnalyticsHelper.h"
#include "ui/CustomAlertController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVThemeManager.h"
#include "ui/Storyboard.h"

using namespace TitleSearchRules;

namespace {

// The English text doubles as the lookup key, so changing a literal at a call also changes which
// translation is found.
QString localized(const char *key)
{
    return platform::localized(QString::fromLatin1(key));
}

// Sync queue events carry their operation as a number. These two kinds touch the marks of the
// results; the handlers below skip events of other kinds.
constexpr qint64 uploadOperationType = 8;
constexpr qint64 removeOperationType = 2;

} // namespace

// What the interactor and the personal-data editor hold of the screen: weak both ways.
class SearchCollectionItemViewController::Answers : public CollectionActionsInteractorOutput,
                                                    public PersonalDataEditorViewControllerDelegate {
public:
    // Stands between the screen and those who call back later. Each callback tests the pointer
    // first, so an answer that arrives after the screen has been destroyed is dropped.
    explicit Answers(SearchCollectionItemViewController *screen) : m_screen(screen) {}

    void addToCollectionDidStart(const QStringList &ids) override
    {
        if (m_screen)
            m_screen->addToCollectionDidStart(ids);
    }
    void addToCollectionDidFinish(const QStringList &ids) override
    {
        if (m_screen)
            m_screen->addToCollectionDidFinish(ids);
    }
    void addToCollectionDidSucceed(const QStringList &ids) override
    {
        if (m_screen)
            m_screen->addToCollectionDidSucceed(ids);
    }
    void addToCollectionDidFail(const QStringList &ids, const platform::Error &error) override
    {
        if (m_screen)
            m_screen->addToCollectionDidFail(ids, error);
    }
    // The list of edited field types is ignored, because the edited items already hold what the
    // adding needs.
    void personalDataEditorViewControllerDidFinishEditingItems(PersonalDataEditorViewController *editor,
                                                               const CollectionItemList &items,
                                                               const QList<PersonalDataFieldType> &) override
    {
        if (m_screen)
            m_screen->personalDataEditorDidFinishEditingItems(editor, items);
    }

private:
    // Becomes null when the screen is destroyed, which is what the tests in the callbacks rely on.
    QPointer<SearchCollectionItemViewController> m_screen;
};

// The order matters: the answers object must exist before the interactor that reports to it, and
// the interactor before the presenter that takes it. The screen's member is the owning reference
// to the answers; without it a weakly held output would vanish right after this call.
void SearchCollectionItemViewController::makeInteractor()
{
    m_answers = std::make_shared<Answers>(this);
    m_interactor = CollectionActionsInteractor::instantiate(std::static_pointer_cast<CollectionActionsInteractorOutput>(m_answers));
    m_presenter = std::make_unique<CollectionActionsPresenter>(this, m_interactor);
}

// ---- toolbar and accessory

void SearchCollectionItemViewController::updateToolbarAndAccessory()
{
    // Counts results that are both checked and countable. With three checked results of which one
    // is not countable, the button shows 2. If no checked result is countable, the count stays 0
    // and the toolbar offers Create and Report instead.
    int count = 0;
    int secondEditions = 0;
    if (m_items)
        for (const CollectionItemPtr &item : std::as_const(*m_items))
            if (userInfoFlag(item, isCheckedKey) && isCountable(item)) {
                ++count;
                if (userInfoFlag(item, sameImdbKey))
                    ++secondEditions;
            }
    using Item = platform::BarButtonItem;
    const auto space = [this] { return new Item(Item::SystemItem::FlexibleSpace, {}, this); };
    // Turns a member function without parameters into a button action; the pressed item is
    // dropped, since these handlers do not need it.
    const auto button = [this](const QString &title, void (SearchCollectionItemViewController::*action)()) {
        return new Item(title, Item::Style::Done, [this, action](Item *) { (this->*action)(); }, this);
    };
    if (count == 0) {
        Item *create = button(localized("Create Title"), &SearchCollectionItemViewController::createDiscItemBarButtonItemDidPress);
        // Built with an empty action and given the real one on the next line, because the action
        // captures the item's own pointer to pass its view to the report handler.
        Item *report = new Item(localized("Report Missing Title"), Item::Style::Done, {}, this);
        report->setAction([this, report](Item *) { reportMissingItemBarButtonItemDidPress(report->view()); });
        setToolbarItems({space(), create, space(), report, space()}, true);
    } else {
        // The pattern is translated first and its placeholders are filled by hand, so a
        // translation can reorder them. For a count of 3 in English, "%@ (%ld)" becomes "Add
        // (%ld)" and then "Add (3)".
        Item *add = button(localized("%@ (%ld)").replace(QStringLiteral("%@"), localized("Add")).replace(QStringLiteral("%ld"), QString::number(count)),
                           &SearchCollectionItemViewController::addCollectionItemsBarButtonItemDidPress);
        // One counted result marked with the same IMDb flag is enough for the warning colour. It
        // announces the question that the press will ask for the same flag.
        add->setTintColor(secondEditions > 0 ? warningColor()
                                             : FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVMainTintColor")));
        Item *settings = new Item(platform::Image::named(QStringLiteral("SettingsIcon")), Item::Style::Done,
                                  [this](Item *) { settingsBarButtonItemDidPress(); }, this);
        setToolbarItems({space(), button(localized("Uncheck All"), &SearchCollectionItemViewController::uncheckBarButtonItemDidPress),
                         space(), add, space(), settings},
                        true);
    }
    // The accessory keeps these titles whatever the count is. Both buttons are used without a null
    // test, so the accessory must be built before the first update.
    m_accessoryLeftButton->setTitle(localized("Create Title"));
    m_accessoryRightButton->setTitle(localized("Report Missing Title"));
}

// ---- adding

CollectionItemList SearchCollectionItemViewController::checkedItems() const
{
    // Keeps the order of the results. When there has been no search and the result list is null,
    // the answer is an empty list, which callers treat as nothing to do.
    CollectionItemList checked;
    if (m_items)
        for (const CollectionItemPtr &item : std::as_const(*m_items))
            if (userInfoFlag(item, isCheckedKey))
                checked.append(item);
    return checked;
}

// The list is fixed at the moment of the press and captured by value, so marks that change while
// the pincode or an alert is open do not change what gets added.
void SearchCollectionItemViewController::addCollectionItemsBarButtonItemDidPress()
{
    const CollectionItemList checked = checkedItems();
    if (checked.isEmpty())
        return;
    // Children follow their parent directly: a checked A with children B and C, then a checked D,
    // gives A, B, C, D. The later checks and the adding see this whole list.
    CollectionItemList items;
    for (const CollectionItemPtr &item : checked) {
        items.append(item);
        items += item->childItemsToAdd();
    }
    QPointer<SearchCollectionItemViewController> guard(this);
    // Every result except Cancelled goes on. The guard is needed because the callback can come
    // after the screen has been closed.
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(this, [guard, items](int result) {
        if (!guard || result == LockForEditing::PincodeCheckResult::Cancelled)
            return;
        // Asked after the pincode, so a cancelled pincode shows no connection alert. Leaving here
        // touches no marks, and the user can press Add again once online.
        if (!APIRequest::internetConnectionAvailable()) {
            CustomAlertController::makeWithTitle(localized("Internet Required"), localized("You must be connected to the internet to add titles"))
                ->show();
            return;
        }
        // Children are tested too, so one flagged child makes the question appear. Yes adds the
        // complete list, flagged items included; No adds nothing and leaves the marks as they
        // were.
        bool secondEdition = false;
        for (const CollectionItemPtr &item : items)
            secondEdition = secondEdition || userInfoFlag(item, sameImdbKey);
        if (!secondEdition) {
            guard->addWithPersonalizationType(items);
            return;
        }
        CustomAlertController::makeWithTitle(
            localized("One or more selected movies are already in your collection as another title, add anyway?"), QString(),
            QList<AlertAction>{AlertAction{localized("No"), AlertAction::Style::Cancel, {}},
                               AlertAction{localized("Yes"), AlertAction::Style::Default, [guard, items](const AlertAction &) {
                                               if (guard)
                                                   guard->addWithPersonalizationType(items);
                                           }}})
            ->show();
    }, Toolbox::isIPad() ? 0 : 0.6);
}

// Chooses by the personalization setting: 0 adds at once with the default personal data, 1 lets
// the user pick a group first, 2 opens the editor. Any other value adds nothing and keeps the
// marks.
void SearchCollectionItemViewController::addWithPersonalizationType(const CollectionItemList &items)
{
    QPointer<SearchCollectionItemViewController> guard(this);
    platform::NavigationController *navigation = navigationController();
    switch (UserDefaultsManager::sharedManager().personalizationType()) {
    case 0:
        // The defaults go into the items before they are handed on, since addCollectionItems
        // passes them straight to the interactor or the upload.
        PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(items);
        addCollectionItems(items);
        resetCheckedStateForAllCollectionItems();
        break;
    // Nothing is added until a group is picked. Leaving the group list without a choice keeps the
    // marks, because they are cleared in the callback alone.
    case 1: {
        auto *groups = Storyboard::main().instantiateViewController<GroupsViewController>(GroupsViewController::storyboardIdentifier);
        groups->setIsPopoverStyle(Toolbox::isIPad());
        groups->setShowConfigureButton(false);
        groups->setTitle(localized("Add to Group"));
        groups->navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(
            platform::Image::named(QStringLiteral("SettingsIcon")), platform::BarButtonItem::Style::Plain,
            [guard](platform::BarButtonItem *) {
                if (guard)
                    guard->settingsBarButtonItemDidPress();
            },
            groups));
        // A guarded pointer lets the selection callback see whether the group list still exists
        // and is still on top before it pops anything.
        QPointer<GroupsViewController> chooser(groups);
        groups->setSelectionCallback([guard, chooser, items](const GroupsViewController::GroupModelPtr &group) {
            if (!guard || !group)
                return;
            // Pops just when the group list is the top screen; otherwise the pop would close
            // whatever had been opened above it.
            if (platform::NavigationController *navigation = guard->navigationController())
                if (chooser && navigation->topViewController() == chooser)
                    navigation->popViewController(true);
            // Copied out of the group because the adding may run later, after the alert has been
            // answered, and should not depend on the group object.
            const QString serviceName = group->serviceName();
            const auto add = [guard, items, serviceName] {
                if (!guard)
                    return;
                // Defaults first, chosen group second. In the reverse order a group among the
                // defaults could overwrite the one the user has just picked.
                PersonalDataEditorContentProviderHelper::fillCollectionItemsWithDefaultsWithCollectionItems(items);
                for (const CollectionItemPtr &item : items)
                    item->setDataValue(serviceName, QStringLiteral("group_name_internal"));
                guard->addCollectionItems(items);
                guard->resetCheckedStateForAllCollectionItems();
            };
            // The adding is passed as a continuation, so it waits for the alert when there is one.
            // It tests the guard again for that reason.
            AddToGroup::showGroupsAlertIfNeededWithGroup(serviceName, add);
        });
        if (navigation)
            navigation->pushViewController(groups, true);
        break;
    }
    // The adding goes on in personalDataEditorDidFinishEditingItems when the editor reports back.
    // The marks stay until then, so going back without finishing loses no selection.
    case 2: {
        auto *editor = Storyboard::main().instantiateViewController<PersonalDataEditorViewController>(PersonalDataEditorViewController::identifier);
        setupPersonalDataEditorViewController(editor, items);
        if (navigation)
            navigation->pushViewController(editor, true);
        break;
    }
    default:
        break;
    }
}

// The last step shared by the three ways. Of three items with one held only through a disc title,
// two go to the interactor and one is uploaded as personal data. Null items are skipped.
void SearchCollectionItemViewController::addCollectionItems(const CollectionItemList &items)
{
    CollectionItemList toAdd;
    CollectionItemList toUpload;
    const QString storeType = UserDefaultsManager::sharedManager().addItemStoreType();
    for (const CollectionItemPtr &item : items) {
        if (!item)
            continue;
        if (!isOnlyOnDisc(item)) {
            toAdd.append(item);
            continue;
        }
        // Held only through a disc title: it becomes a title of its own by a personal-data upload.
        item->setDataValue(qint64(0), QStringLiteral("_disc_connected"));
        // Both disc flags are cleared on the item before the upload, so the uploaded data no
        // longer describes it as held through a disc. The change is made in place, and other
        // holders of the same pointer see it.
        item->setDataValue(qint64(0), onlyOnDiscKey);
        // Fills in the chosen store type just where the item has none. A type that is already set
        // wins, and an empty setting writes nothing.
        if (item->value(QStringLiteral("_type")).toString().isEmpty() && !storeType.isEmpty())
            item->setDataValue(storeType, QStringLiteral("_type"));
        toUpload.append(item);
    }
    m_interactor->addCollectionItems(toAdd);
    // The upload is skipped when no item needs it.
    if (!toUpload.isEmpty())
        FVNetworkManager::sharedManager().uploadPersonalDataKeys(std::nullopt, toUpload);
}

// Clears the mark on the full result list, not just on the items handed over. It runs right after
// the hand-over, without waiting for the outcome, so a later failure does not bring marks back.
void SearchCollectionItemViewController::resetCheckedStateForAllCollectionItems()
{
    if (m_items)
        for (const CollectionItemPtr &item : std::as_const(*m_items))
            item->setUserInfoValue(false, isCheckedKey);
    // The marks are cleared first, so that the reloaded rows and the updated controls both work
    // from the new state.
    m_table->reloadData();
    updateUI();
}

// ---- the synchroniser's queue

void SearchCollectionItemViewController::collectionItemDidAddToSyncQueue(const QVariantMap &userInfo)
{
    if (!m_items || m_items->isEmpty())
        return;
    // The map runs from service id to operation number. An entry "123" with value 8 unchecks the
    // result whose id is 123; an entry with value 5 is skipped, and so is a value that is not a
    // number, which converts to 0.
    for (auto it = userInfo.cbegin(); it != userInfo.cend(); ++it) {
        const qint64 type = it.value().toLongLong();
        if (type != uploadOperationType && type != removeOperationType)
            continue;
        for (const CollectionItemPtr &item : std::as_const(*m_items)) {
            if (item->serviceId() == it.key()) {
                item->setUserInfoValue(false, isCheckedKey);
                m_table->reloadData();
                updateUI();
                // Ends the search through the results at the first match, then the outer loop goes
                // on with the next queue entry.
                break;
            }
        }
    }
}

void SearchCollectionItemViewController::collectionItemSyncOperationDidStop(const QVariantMap &userInfo)
{
    if (!m_items || m_items->isEmpty())
        return;
    // Unlike the queue event above, this one describes a single operation under fixed keys. A
    // missing type reads as 0 and ends the method.
    const qint64 type = userInfo.value(QStringLiteral("operationType")).toLongLong();
    if (type != uploadOperationType && type != removeOperationType)
        return;
    const QString id = userInfo.value(QStringLiteral("id")).toString();
    for (const CollectionItemPtr &item : std::as_const(*m_items)) {
        if (item->serviceId() == id) {
            // The finished operation may have changed what the collection holds, so this one
            // result is filled anew instead of the whole list.
            refillAndReload({item});
            return;
        }
    }
}

// The table is reloaded from the callback, when the items have their new data; reloading right
// after the call could still draw the old state. The guard covers a screen closed in the meantime.
void SearchCollectionItemViewController::refillAndReload(const CollectionItemList &items)
{
    QPointer<SearchCollectionItemViewController> guard(this);
    fillItems(items, [guard](const CollectionItemList &) {
        if (guard)
            guard->m_table->reloadData();
    });
}

// ---- interactor output

void SearchCollectionItemViewController::addToCollectionDidStart(const QStringList &)
{
    // The ids are not needed, because the whole table is redrawn rather than single rows.
    m_table->reloadData();
}

void SearchCollectionItemViewController::addToCollectionDidFinish(const QStringList &)
{
    m_table->reloadData();
}

// Shared by success and failure. The marks go away at once with the first reload, and a second
// reload follows when the refill has finished, so the user does not wait for the refill to see the
// change.
void SearchCollectionItemViewController::uncheckAndRefill(const QStringList &serviceIDs)
{
    if (!m_items || m_items->isEmpty())
        return;
    CollectionItemList added;
    // Results without a service id are left out explicitly; otherwise an empty id in the list
    // would match every one of them.
    for (const CollectionItemPtr &item : std::as_const(*m_items))
        if (!item->serviceId().isEmpty() && serviceIDs.contains(item->serviceId()))
            added.append(item);
    for (const CollectionItemPtr &item : added)
        item->setUserInfoValue(false, isCheckedKey);
    m_table->reloadData();
    updateUI();
    refillAndReload(added);
}

void SearchCollectionItemViewController::addToCollectionDidSucceed(const QStringList &serviceIDs)
{
    uncheckAndRefill(serviceIDs);
}

// A failed title is unchecked and refilled just like an added one, so trying again means checking
// it again. The alert comes last, when the refill has already been started.
void SearchCollectionItemViewController::addToCollectionDidFail(const QStringList &serviceIDs, const platform::Error &error)
{
    uncheckAndRefill(serviceIDs);
    const AppError wrapped(error);
    ErrorAlert::showInAlertViewWithTitle(wrapped.error(), AppError::alertTitle(error), AppError::alertMessage(error));
}

// ---- personal-data editor

void SearchCollectionItemViewController::setupPersonalDataEditorViewController(PersonalDataEditorViewController *editor,
                                                                              const CollectionItemList &items)
{
    // The editor gets the answers object instead of the screen, so its report is dropped if the
    // screen is gone. makeInteractor must have run, or the delegate passed here would be null.
    setupPersonalDataEditorForAdding(editor, items, std::static_pointer_cast<PersonalDataEditorViewControllerDelegate>(m_answers));
}

void SearchCollectionItemViewController::personalDataEditorDidFinishEditingItems(PersonalDataEditorViewController *editor,
                                                                                const CollectionItemList &items)
{
    // The same rule as for the group list: pop just when the editor is on top, so that no other
    // screen is closed by mistake.
    if (platform::NavigationController *navigation = navigationController())
        if (editor && navigation->topViewController() == editor)
            navigation->popViewController(true);
    // An editor that finishes with no items is still closed, but nothing is added and the marks
    // stay.
    if (items.isEmpty())
        return;
    QPointer<SearchCollectionItemViewController> guard(this);
    const auto add = [guard, items] {
        if (!guard)
            return;
        guard->addCollectionItems(items);
        guard->resetCheckedStateForAllCollectionItems();
    };
    // The first record alone decides about the alert: if it belongs to group A and the second to
    // group B, the alert is asked for A.
    const QString group = items.first()->groupNameInternal();
    // A first record without a group adds without the groups alert, as the other ways do.
    if (group.isEmpty())
        add();
    else
        AddToGroup::showGroupsAlertIfNeededWithGroup(group, add);
}

// ---- profile-type help

bool SearchCollectionItemViewController::showAddCollectionItemHelpIfRequired()
{
    // A key that was never saved reads as false, so the help appears on first use. The return
    // value tells the caller whether the help was presented.
    if (UserDefaultsManager::sharedManager().defs().value(dontShowHelpKey).toBool())
        return false;
    // The search field should not claim the focus while the help covers the screen; the help's
    // answer sets this back to true.
    m_isSearchBarFirstResponder = false;
    auto *help = Storyboard::main().instantiateViewController<AddCollectionItemHelpViewController>(
        AddCollectionItemHelpViewController::storyboardIdentifier);
    help->setDelegate(this);
    auto *navigation = new FVBaseNavigationController(help);
    navigation->setModalPresentationStyle(Toolbox::isIPad() ? ModalPresentationStyle::FormSheet : ModalPresentationStyle::FullScreen);
    // Presents from the navigation controller when there is one, otherwise from the screen itself.
    // The cast gives both branches of the conditional a common type.
    platform::ViewController *presenter = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    presenter->present(navigation, true);
    return true;
}

void SearchCollectionItemViewController::addCollectionItemHelpViewController(AddCollectionItemHelpViewController *,
                                                                             AddCollectionItemHelpViewController::ProfileType profileType,
                                                                             bool dontShowAgain)
{
    // Saved for either answer, so false is written as well and the help will come again next time.
    UserDefaultsManager::sharedManager().defs().setValue(dontShowHelpKey, dontShowAgain);
    // Selects the segment by the number of the profile type, then sends the change explicitly so
    // that the control's handlers run for the new kind.
    m_kindControl->setSelectedSegmentIndex(int(profileType));
    m_kindControl->sendActions(platform::Control::ValueChanged);
    m_isSearchBarFirstResponder = true;
    // The focus is given after the kind has been switched, so typing starts in the search that the
    // user has just chosen.
    m_searchBar->textField()->becomeFirstResponder();
    setKeyboardHandlerActive(true);
}

// ---- keyboard and toolbar

void SearchCollectionItemViewController::setupKeyboardHandler()
{
    QPointer<SearchCollectionItemViewController> guard(this);
    // The two numbers from the handler are ignored: updateBottomToolbar works from the actual
    // focus of the search field, so the callback serves just as a signal.
    m_keyboardHandler = std::make_unique<KeyboardHandler>([guard](double, double) {
        if (guard)
            guard->updateBottomToolbar();
    });
}

void SearchCollectionItemViewController::setKeyboardHandlerActive(bool active)
{
    if (m_keyboardHandler)
        m_keyboardHandler->setIsActive(active);
}

// The toolbar belongs to the navigation controller and is shared with the screens pushed above
// this one. The test for the top screen keeps keyboard events here from changing the toolbar under
// another screen.
void SearchCollectionItemViewController::updateBottomToolbar()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation || !m_searchBar || navigation->topViewController() != this)
        return;
    navigation->setToolbarHidden(m_searchBar->textField()->isFirstResponder(), false);
}

// ---- analytics

void SearchCollectionItemViewController::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInService);
}

// The leading colons in the calls choose the free function. Without them the name would resolve to
// the member of the same name, which takes no arguments, and the code would not compile.
void SearchCollectionItemViewController::sendScreenPresentedForItemTypeAnalyticsEvent()
{
    // No default branch, so a compiler that checks enum switches can point here when a new search
    // kind is added.
    switch (currentCollectionItemType()) {
    case SearchKind::discTitle: ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceDiscs); break;
    case SearchKind::movie: ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceMovies); break;
    case SearchKind::tvSeries: ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceTVSeries); break;
    }
}
