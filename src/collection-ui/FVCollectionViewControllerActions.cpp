// Actions on the checked titles and the collection-wide actions of the collection menu.
#include "collection-ui/FVCollectionViewController.h"

#include "account/LoginManager.h"
#include "collection-ui/CollectionNumbering.h"
#include "database/VOVovazuduZeridav.h"
#include "model/SerieItem.h"
#include "personal/FVLentToViewController.h"
#include "personal/ItemsEditor.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/View.h"
#include "service/User.h"
#include "settings-ui/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "sync/FVNetworkManager.h"
#include "ui/AlertMessages.h"
#include "ui/CustomAlertController.h"
#include "ui/FVActionSheetViewController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVWebBrowserViewController.h"
#include "ui/ProgressView.h"

#include <QDateTime>
#include <QSet>

namespace {

// Carries out the menu's commands on the checked titles and on the whole collection. Except for
// the PDF report, which has no lock step, each command goes through the editing or watched-marking
// lock and continues in its callback. Lending, marking and renumbering then follow one path: take
// the titles from the database singleton, copy them, change the copies and upload only the named
// keys. Callbacks can outlive the screen, so they hold it in a QPointer and test that before
// touching it. The commands share the drop-down menu, which hosts pushed editors and is closed at
// the end, and the one kept action sheet.
const QString lentToKey = QStringLiteral("_lent_to");
const QString lentDueKey = QStringLiteral("_lent_due");
const QString watchedEventsKey = QStringLiteral("watched_events");

bool isSeries(const CollectionItemPtr &item)
{
    // A null item casts to null and so counts as not a series; callers that go on to use the item
    // need their own null test.
    return std::dynamic_pointer_cast<SerieItem>(item) != nullptr;
}

// Copies of the titles that are not TV series: a series is never lent or marked watched as a
// whole. The published list keeps showing what is stored until the synchroniser's rebuild.
CollectionItemList copiesWithoutSeries(const CollectionItemList &items)
{
    CollectionItemList copies;
    // Nulls and series drop out, so the result can be shorter than the input or empty. Three
    // checked titles of which one is a series give two copies.
    for (const CollectionItemPtr &item : items)
        if (item && !isSeries(item))
            copies.append(item->copy());
    return copies;
}

void upload(const QStringList &keys, const CollectionItemList &items)
{
    // A selection made up only of series leaves nothing to send, and this guard spares callers
    // from testing for that themselves.
    if (!items.isEmpty())
        FVNetworkManager::sharedManager().uploadPersonalDataKeys(keys, items);
}

} // namespace

// Entering the pincode counts as the confirmation, so an unlocked deletion runs at once. Without a
// lock the action sheet asks instead, and any other result deletes nothing.
void FVCollectionViewController::deleteCheckedCollectionItems()
{
    QPointer<FVCollectionViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        this,
        [self](int result) {
            if (!self)
                return;
            if (result == LockForEditing::Passed) {
                FVNetworkManager::sharedManager().removeCollectionItems(VOVovazuduZeridav::sharedManager().checkedItems());
                return;
            }
            if (result != LockForEditing::NotNeeded)
                return;
            // Must come before the new sheet is shown, because showing one replaces the sheet kept
            // in m_currentActionSheet.
            self->dismissKeptActionSheetOnTablet();
            self->showActionSheet(platform::localized(QStringLiteral("Are you sure?")),
                                  platform::localized(platform::Device::isPad() ? QStringLiteral("Delete") : QStringLiteral("Yes")),
                                  {}, self->view(), [](bool destructive) {
                                      // The checked titles are read when the choice is made, not
                                      // when the sheet opens, so the deletion applies to whatever
                                      // is checked at that moment.
                                      if (destructive)
                                          FVNetworkManager::sharedManager().removeCollectionItems(
                                              VOVovazuduZeridav::sharedManager().checkedItems());
                                  });
        },
        0);
}

// Does nothing on phones or when no sheet is kept. Closing through the cancel index makes the old
// sheet end as a Cancel, which its choice callback does not hear.
void FVCollectionViewController::dismissKeptActionSheetOnTablet()
{
    if (!platform::Device::isPad() || !m_currentActionSheet)
        return;
    const QPointer<FVActionSheetViewController> kept = m_currentActionSheet;
    // Cleared before the dismissal, so code that runs during it already finds no kept sheet; the
    // local pointer still reaches the old one.
    m_currentActionSheet = nullptr;
    kept->dismissWithClickedButtonIndex(kept->cancelButtonIndex(), false);
}

platform::ViewController *FVCollectionViewController::menuOrScreen()
{
    // With the menu open the pincode prompt is handed the menu controller, otherwise the screen
    // itself. Call it when the prompt is needed, since the menu may have closed in the meantime.
    if (m_dropdownMenuViewController)
        return m_dropdownMenuViewController;
    return this;
}

// Works as a toggle decided by the whole selection: if at least one checked title is lent out, the
// lent ones are returned and the others stay as they are. The lending form opens only when none is
// lent. With three checked and one lent, that one is returned and no form appears.
void FVCollectionViewController::lentCheckedCollectionItems()
{
    QPointer<FVCollectionViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        menuOrScreen(),
        [self](int result) {
            // Both remaining results, a passed pincode and no lock at all, continue.
            if (!self || result == LockForEditing::Cancelled)
                return;
            const CollectionItemList checked = VOVovazuduZeridav::sharedManager().checkedItems();
            CollectionItemList lent;
            for (const CollectionItemPtr &item : checked)
                if (item->isLentOut())
                    lent.append(item);
            if (!lent.isEmpty()) {
                CollectionItemList returned = copiesWithoutSeries(lent);
                for (const CollectionItemPtr &copy : returned) {
                    // Both keys are emptied together and both are named in the upload, so a due
                    // date does not outlive the loan it belongs to.
                    copy->setDataValue({}, lentToKey);
                    copy->setDataValue({}, lentDueKey);
                }
                upload({lentToKey, lentDueKey}, returned);
                self->closeMenuAnimated(true);
                return;
            }
            // The form keeps the selection as it was when it opened; checking other titles
            // meanwhile does not change who gets lent.
            self->pushOntoMenu(new FVLentToViewController([self, checked](const QVariantMap &fields) {
                CollectionItemList lending = copiesWithoutSeries(checked);
                for (const CollectionItemPtr &copy : lending)
                    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                        copy->setDataValue(it.value(), it.key());
                // Sent even if the screen is gone by now; only closing the menu depends on it.
                upload({lentToKey, lentDueKey}, lending);
                if (self)
                    self->closeMenuAnimated(true);
            }));
        },
        platform::Device::isPad() ? 0 : 0.6);
}

void FVCollectionViewController::markWatchedCheckedCollectionItems()
{
    // Read once, before the lock, so the branch taken in the callback matches the value passed
    // with the lock request.
    const bool extended = platform::SettingsStore::standard().value(watchedOptionExtendedKey).toBool();
    QPointer<FVCollectionViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(
        menuOrScreen(),
        [self, extended](int result) {
            if (!self || result == LockForEditing::Cancelled)
                return;
            const CollectionItemList checked = VOVovazuduZeridav::sharedManager().checkedItems();
            if (extended) {
                self->pushOntoMenu(new ItemsEditor({}, std::nullopt, ItemsEditorMode::ItemsEditorModeWatchedEvents,
                                                   [self, checked](const QVariantList &events) {
                                                       // Finishing the editor without events uploads
                                                       // nothing and just closes the menu.
                                                       if (!events.isEmpty()) {
                                                           CollectionItemList marked = copiesWithoutSeries(checked);
                                                           // The value replaces the whole list under the key,
                                                           // so the stored events go first and the new ones are
                                                           // appended. Two stored events and one new one give a
                                                           // list of three; setting the new ones alone would
                                                           // lose the two.
                                                           for (const CollectionItemPtr &copy : marked)
                                                               copy->setDataValue(copy->loadWatchedEvents() + events, watchedEventsKey);
                                                           upload({watchedEventsKey}, marked);
                                                       }
                                                       if (self)
                                                           self->closeMenuAnimated(true);
                                                   }));
                return;
            }
            // List records carry no events of their own; the stored events decide.
            const QVariantMap me{{QStringLiteral("date"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
                                 {QStringLiteral("name"), platform::localized(QStringLiteral("Me"))}};
            // Holds only titles that had no events. They share one event made above, whose date is
            // in seconds with a fraction (1500 ms becomes 1.5), so a batch gets one identical
            // time.
            CollectionItemList marked;
            for (const CollectionItemPtr &copy : copiesWithoutSeries(checked)) {
                // An already watched title is skipped, so repeating the command neither adds a
                // second event nor overwrites the stored ones.
                if (!copy->loadWatchedEvents().isEmpty())
                    continue;
                copy->setDataValue(QVariantList{me}, watchedEventsKey);
                marked.append(copy);
            }
            upload({watchedEventsKey}, marked);
            self->closeMenuAnimated(true);
        },
        !platform::Device::isPad() && extended ? 0.6 : 0);
}

// Runs in three asynchronous stages: sync check, editing lock, then the editor pushed onto the
// menu. The menu is disabled during the first, so no second command can be started from it while
// the answer is awaited.
void FVCollectionViewController::editPersonalDataOfCheckedCollectionItems()
{
    // The overlay is found again by this tag on removal, so it differs from 902, the loading
    // overlay, and 904, used while renumbering.
    constexpr int overlayTag = 903;
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->disableUserInteraction();
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Checking sync state...")), overlayTag);
    QPointer<FVCollectionViewController> self(this);
    FVNetworkManager::sharedManager().checkSyncState(
        [self](const QVariantMap &state) {
            if (!self)
                return;
            // Kept separately from the screen because the deselect step also runs later, from the
            // lock callback, when the menu may already be gone.
            QPointer<DropdownMenuViewController> menu = self->m_dropdownMenuViewController;
            if (menu)
                menu->enableUserInteraction();
            // Undone before the state is examined, so the error, unsynchronized and success exits
            // alike leave the menu usable and the overlay gone.
            if (self->isViewLoaded())
                ProgressView::removeFromView(self->view(), overlayTag);
            const auto deselect = [menu] {
                if (menu)
                    menu->deselectSelectedRow();
            };
            // Leaving the screen during the check also ends here. With no error in the state the
            // value below is invalid, fails the conversion, and the command stops silently.
            if (state.contains(QStringLiteral("error")) || !self->m_isViewOnScreen) {
                deselect();
                const QVariant error = state.value(QStringLiteral("error"));
                if (error.canConvert<platform::Error>())
                    ErrorAlert::showInAlertView(error.value<platform::Error>());
                return;
            }
            // A state without this key reads as false and is treated as not synchronized.
            if (!state.value(QStringLiteral("synchronized")).toBool()) {
                deselect();
                FVNetworkManager::sharedManager().showSynchronizeRequestAlert();
                return;
            }
            LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
                self->menuOrScreen(),
                [self, deselect](int result) {
                    if (!self)
                        return;
                    if (result == LockForEditing::Cancelled) {
                        deselect();
                        return;
                    }
                    PersonalDataEditorViewController *editor = PersonalDataEditorViewController::make();
                    self->setupPersonalDataEditorViewController(editor);
                    self->pushOntoMenu(editor);
                },
                0);
        },
        false);
}

void FVCollectionViewController::createPDFReportIncludingOnlyCheckedItems(bool onlyChecked)
{
    const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
    // Only a logged-in anonymous user is turned away here; with no user at all the decision falls
    // to the address below.
    if (user && user->isAnonymousUser()) {
        AlertMessages::showAlertMessage(AlertTypeForAnonymousUser::pdfReport, this);
        return;
    }
    const std::optional<QString> url = urlStringForPDFReport();
    if (!url || url->isEmpty())
        return;
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const CollectionItemList titles = onlyChecked ? db.checkedItems() : db.collectionItemsQueue();
    const std::optional<QString> body = generatePDFReportPostDataRepresentationForCheckedItems(titles);
    // A report on checked titles needs both titles and a body, or it would open the site with
    // nothing selected. The whole-collection report is exempt.
    if (onlyChecked && (titles.isEmpty() || !body || body->isEmpty()))
        return;
    auto *browser = new FVWebBrowserViewController;
    // The address carries the password: nothing of the visit is kept.
    browser->webView()->usePrivateProfile();
    browser->setUrlString(*url);
    // The whole list of an empty collection has no body and still opens the site.
    browser->setPostDataString(body);
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    present(navigation, true);
}

// Takes the untranslated text and localizes it here, so callers pass the key itself, not an
// already translated string.
void FVCollectionViewController::showResetRefusal(const QString &message)
{
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Reset Collection Numbers")), platform::localized(message))
        ->show();
}

void FVCollectionViewController::resetCollectionNumbers()
{
    QPointer<FVCollectionViewController> self(this);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        this,
        [self](int result) {
            if (!self || result == LockForEditing::Cancelled)
                return;
            const std::optional<QVariantMap> filters = VOVovazuduZeridav::sharedManager().collectionContentFilters();
            // The numbering walks the current list, so titles hidden by a filter would be left
            // without a new number. Group selection is tested next for the same reason.
            if (filters && !filters->isEmpty()) {
                self->showResetRefusal(QStringLiteral("This function cannot be used when you have a filter applied"));
                return;
            }
            if (self->hasInvisibleItemsInInactiveGroup()) {
                self->showResetRefusal(QStringLiteral(
                    "Since you have titles in one or more groups which are currently not displayed, you must change group to "
                    "\"All Groups\" before using this function"));
                return;
            }
            // Unlike deletion, a passed pincode does not replace the question: the sheet is shown
            // in both cases.
            self->dismissKeptActionSheetOnTablet();
            self->showActionSheet(
                platform::localized(QStringLiteral("This will reset the collection numbers on all your titles, based on the "
                                                   "currently selected order.Are you sure you want to do this?")),
                platform::localized(platform::Device::isPad() ? QStringLiteral("Reset Collection Numbers") : QStringLiteral("Yes")),
                {}, self->view(), [self](bool destructive) {
                    if (!self || !destructive)
                        return;
                    // Copied in list order, which the numbering is based on, and before the
                    // background work starts, so that work does not touch the published records.
                    CollectionItemList copies;
                    for (const CollectionItemPtr &record : VOVovazuduZeridav::sharedManager().collectionItemsQueue())
                        copies.append(record->copy());
                    self->closeMenuAnimated(true);
                    self->numberCopies(copies);
                });
        },
        0);
}

// Expects copies the caller no longer needs. Numbering runs on a background queue and the result
// returns to the main queue, where the screen pointer is tested and the upload is made. An empty
// list shows the overlay briefly and sends nothing.
void FVCollectionViewController::numberCopies(const CollectionItemList &copies)
{
    constexpr int overlayTag = 904;
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Preparing...")), overlayTag);
    QPointer<FVCollectionViewController> self(this);
    platform::DispatchQueue::global().async([self, copies] {
        const CollectionItemList numbered = CollectionNumbering::numberCollectionItems(copies);
        platform::DispatchQueue::main().async([self, numbered] {
            if (self && self->isViewLoaded())
                ProgressView::removeFromView(self->view(), overlayTag);
            // Outside the screen test on purpose of the data: the new numbers are sent even when
            // the screen has closed during the numbering.
            upload({QStringLiteral("_collection_num")}, numbered);
        });
    });
}

bool FVCollectionViewController::hasInvisibleItemsInInactiveGroup()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const std::optional<QVariantList> selected = db.collectionContentGroups();
    // No selected group means the list is not narrowed by group, so nothing can be hidden.
    if (!selected || selected->isEmpty())
        return false;
    const QVariantList all = db.getAllGroupsWithCount(true, false, false);
    // An empty group hides no titles and does not block the reset; a missing count reads as 0 and
    // is treated the same way.
    const auto hasTitles = [](const QVariantMap &group) { return group.value(QStringLiteral("count")).toLongLong() > 0; };
    // With one group selected, any differently named group that has titles counts as hidden. If
    // the selected group has 10 titles and another has 3, the answer is true; if the other has 0,
    // it is false.
    if (selected->size() == 1) {
        const QString name = selected->first().toMap().value(QStringLiteral("name")).toString();
        for (const QVariant &entry : all)
            if (entry.toMap().value(QStringLiteral("name")).toString() != name && hasTitles(entry.toMap()))
                return true;
        return false;
    }
    // For two or more selected groups the names to compare with come from the database's owned,
    // rented and digital groups, and a group with titles outside that set gives true.
    QSet<QString> shown;
    for (const QVariant &entry : db.getOwnedRentedAndDigitalDBGroups())
        shown.insert(entry.toMap().value(QStringLiteral("name")).toString());
    for (const QVariant &entry : all)
        if (!shown.contains(entry.toMap().value(QStringLiteral("name")).toString()) && hasTitles(entry.toMap()))
            return true;
    return false;
}
