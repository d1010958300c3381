// What the rows of the collection menu do: actions on the checked titles (delete, lend, mark
// watched, batch edit) and on the whole list (the report site, renumbering).
#include "collection-ui/CollectionMenuActions.h"

#include "account/LoginManager.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "collection-ui/CollectionNumbering.h"
#include "collection-ui/StoredTitlesReader.h"
#include "collection/WholeCollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "personal/PersonalDataEditorScreen.h"
#include "personal/PersonalScreens.h"
#include "model/PersonalDataFieldType.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/RecordService.h"
#include "service/ServiceConfiguration.h"
#include "service/User.h"
#include "ui/services/LockForEditing.h"
#include "settings/ErrorAlert.h"
#include "settings/AccountSettings.h"
#include "settings/ListViewSettings.h"
#include "sync/FVNetworkManager.h"
#include "sync/SyncStateCheck.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"

#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QUrl>

namespace {

// Lending and taking back both name these two keys in the upload, so a loan is written as a pair.
// A return sets both to an empty value, and uploading only one would leave half of the old loan
// behind.
const QString lentToKey = QStringLiteral("_lent_to");
const QString lentDueKey = QStringLiteral("_lent_due");

// Field types past "_exclude_online_collection" are shown only and have no key to upload.
constexpr int lastUploadableFieldType = 17;

// toPercentEncoding works on the UTF-8 bytes and gives plain ASCII, so fromLatin1 loses nothing.
// For example "a&b+c" becomes "a%26b%2Bc". The result is already encoded, so whoever puts it into
// a URL must not encode it again.
QString percentEncoded(const QString &value)
{
    // Everything but the unreserved characters, so "+", "&" and "=" reach the site as typed.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// `keys` names the fields to send and `items` the titles that carry their new values. An empty
// list sends no request, as when reading the stored titles gave no copies.
void upload(const QStringList &keys, const CollectionItemList &items)
{
    if (!items.isEmpty())
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, items);
}

// Reads the titles as stored (a series is never lent or marked watched as a whole), changes each
// copy on the reader's thread and uploads them; `then` runs on the main thread afterwards.
void uploadStoredCopiesOf(const CollectionItemList &items, const QStringList &keys, platform::View *progressOver,
                          StoredTitlesReader::Prepare change, std::function<void()> then)
{
    // `then` follows as soon as the upload has been handed over, not when the server answers, and
    // it runs even when no copy was left to upload. Callers rely on that to unlock the menu. This
    // function takes nothing from CollectionMenuActions, so it also serves answers that arrive
    // after the screen has gone.
    StoredTitlesReader::read(
        items, false, progressOver,
        [keys, then = std::move(then)](const StoredTitlesReader::Result &read) {
            upload(keys, read.copies);
            if (then)
                then();
        },
        std::move(change));
}

} // namespace

// Both references are kept without ownership and must outlive this object. The object is no
// QObject and can't be watched itself, so the callbacks below hold a QPointer to the screen and
// test it before they touch `this`, which lives as long as the screen.
CollectionMenuActions::CollectionMenuActions(platform::ViewController &screen, Host &host)
    : m_screen(screen), m_host(host)
{
}

CollectionMenuActions::~CollectionMenuActions() = default;

void CollectionMenuActions::deleteCheckedCollectionItems()
{
    // The PIN check answers through a callback, by which time the screen may have been closed. The
    // titles to delete are read only when the answer arrives, so the check marks of that moment
    // count.
    QPointer<platform::ViewController> self(&m_screen);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        &m_screen,
        [this, self](int result) {
            if (!self)
                return;
            // An entered PIN stands for the confirmation, so the titles are removed without a
            // further question. Only when no PIN was needed does the sheet below ask, and every
            // other result ends here with nothing deleted.
            if (result == LockForEditing::Passed) {
                FVNetworkManager::sharedManager().itemRequests().removeCollectionItems(VOVovazuduZeridav::sharedManager().favourites().checkedItems());
                return;
            }
            if (result != LockForEditing::NotNeeded)
                return;
            m_host.dismissKeptActionSheetOnTablet();
            // The sheet's answer captures neither the screen nor this object, so a confirmed
            // deletion goes out even if the screen has gone by then. It reads the check marks
            // again at that moment.
            m_host.showActionSheet(platform::localized(QStringLiteral("Are you sure?")),
                                  platform::localized(platform::Device::isPad() ? QStringLiteral("Delete") : QStringLiteral("Yes")),
                                  {}, m_screen.view(), [](bool destructive) {
                                      if (destructive)
                                          FVNetworkManager::sharedManager().itemRequests().removeCollectionItems(
                                              VOVovazuduZeridav::sharedManager().favourites().checkedItems());
                                  });
        },
        0);
}

// One row serves both directions. If at least one checked title is lent out, only the lent ones
// are taken back and the others stay as they are. With five checked and two of them lent, those
// two are returned, and choosing the row again can then lend all five. If none is lent, the form
// for lending opens.
void CollectionMenuActions::lentCheckedCollectionItems()
{
    QPointer<platform::ViewController> self(&m_screen);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        m_host.menuOrScreen(),
        [this, self](int result) {
            // Only a cancelled PIN entry stops here. A PIN that was passed and a PIN that was not
            // needed both go on.
            if (!self || result == LockForEditing::Cancelled)
                return;
            // This list is also captured by the form below, so check marks changed while the form
            // is open don't change which titles are lent.
            const CollectionItemList checked = VOVovazuduZeridav::sharedManager().favourites().checkedItems();
            CollectionItemList lent;
            for (const CollectionItemPtr &item : checked)
                if (item->isLentOut())
                    lent.append(item);
            if (!lent.isEmpty()) {
                // Only the titles found to be lent are passed on. The change is made to the stored
                // copies on the reader's thread, so it must not touch the screen or the menu.
                uploadStoredCopies(lent, {lentToKey, lentDueKey}, [](const CollectionItemPtr &copy) {
                    copy->setDataValue({}, lentToKey);
                    copy->setDataValue({}, lentDueKey);
                    return true;
                });
                return;
            }
            m_host.pushOntoMenu(makeLentToScreen([this, self, checked](const QVariantMap &fields) {
                // `fields` maps each data key to its value, while setDataValue takes the value
                // first. The lambda holds its own copy of the map and nothing of this object, so
                // it can run on the reader's thread and after the screen has closed.
                const auto lend = [fields](const CollectionItemPtr &copy) {
                    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                        copy->setDataValue(it.value(), it.key());
                    return true;
                };
                // With the screen alive the upload shows progress, locks the menu and closes it at
                // the end. Without it, the same change goes out with no progress view and no
                // follow-up, so the answer given in the form is not lost.
                if (self)
                    uploadStoredCopies(checked, {lentToKey, lentDueKey}, lend);
                else
                    uploadStoredCopiesOf(checked, {lentToKey, lentDueKey}, nullptr, lend, {});
            }));
        },
        platform::Device::isPad() ? 0 : 0.6);
}

void CollectionMenuActions::markWatchedCheckedCollectionItems()
{
    // Read once when the row is chosen, so the PIN delay at the end of the call and the branch
    // inside the callback follow the same setting, even if it is changed in between.
    const bool extended = platform::SettingsStore::standard().value(watchedOptionExtendedKey).toBool();
    QPointer<platform::ViewController> self(&m_screen);
    LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(
        m_host.menuOrScreen(),
        [this, self, extended](int result) {
            if (!self || result == LockForEditing::Cancelled)
                return;
            const CollectionItemList checked = VOVovazuduZeridav::sharedManager().favourites().checkedItems();
            // The extended option lets the user enter the events in an editor. Otherwise one event
            // with the present time is recorded directly, without a further screen.
            if (extended) {
                m_host.pushOntoMenu(makeItemsEditor({}, std::nullopt, ItemsEditorMode::ItemsEditorModeWatchedEvents,
                                                   [this, self, checked](const QVariantList &events) {
                                                       const auto mark = [events](const CollectionItemPtr &copy) {
                                                           // The new events are added behind those each stored
                                                           // copy already has, never in place of them. A title
                                                           // with two events that is given one more ends with
                                                           // three.
                                                           copy->setDataValue(copy->loadWatchedEvents() + events,
                                                                              RecordService::watchedEventsKey);
                                                           return true;
                                                       };
                                                       // An editor closed without events changes no title.
                                                       // The menu still has to close, but only through a
                                                       // screen that is still there.
                                                       if (events.isEmpty()) {
                                                           if (self)
                                                               m_host.closeMenuAnimated(true);
                                                       } else if (self) {
                                                           uploadStoredCopies(checked, {RecordService::watchedEventsKey}, mark);
                                                       } else {
                                                           // The screen has gone, so there is no view for
                                                           // progress and no menu to close, but the events that
                                                           // were entered are still uploaded.
                                                           uploadStoredCopiesOf(checked, {RecordService::watchedEventsKey},
                                                                                nullptr, mark, {});
                                                       }
                                                   }));
                return;
            }
            // List records carry no events of their own; the stored events decide.
            const QVariantMap me{{QStringLiteral("date"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
                                 {QStringLiteral("name"), platform::localized(QStringLiteral("Me"))}};
            // The event's date is in seconds with the milliseconds as a fraction, so
            // 1,700,000,000,500 ms becomes 1700000000.5. It is made once before the reading
            // starts, so all titles marked by this choice carry the same time.
            uploadStoredCopies(checked, {RecordService::watchedEventsKey}, [me](const CollectionItemPtr &copy) {
                // A title that already has an event is left unchanged, so choosing the row twice
                // does not record a second viewing.
                if (!copy->loadWatchedEvents().isEmpty())
                    return false;
                copy->setDataValue(QVariantList{me}, RecordService::watchedEventsKey);
                return true;
            });
        },
        !platform::Device::isPad() && extended ? 0.6 : 0);
}

void CollectionMenuActions::uploadStoredCopies(const CollectionItemList &items, const QStringList &keys,
                                               StoredTitlesReader::Prepare change)
{
    // The person has answered: the upload goes out even when the screen goes meanwhile.
    QPointer<platform::ViewController> self(&m_screen);
    // The menu is made anew when it opens, so this pointer is kept to unlock the very menu that
    // was locked here, and not one opened later. It turns null if that menu is deleted first.
    QPointer<DropdownMenuViewController> menu = m_host.dropdownMenu();
    if (menu)
        menu->disableUserInteraction();
    // The progress view needs a loaded view to lie over. When the screen's view isn't loaded the
    // reading runs without one.
    uploadStoredCopiesOf(items, keys, m_screen.isViewLoaded() ? m_screen.view() : nullptr, std::move(change),
                         [this, self, menu] {
                             // Unlocking depends only on the menu still existing, while closing it
                             // goes through the host and therefore needs the screen. Keeping the
                             // two tests apart unlocks the menu in either case.
                             if (menu)
                                 menu->enableUserInteraction();
                             if (self)
                                 m_host.closeMenuAnimated(true);
                         });
}

// Batch editing passes several gates in turn: the sync state, the PIN, reading the stored titles,
// and then the editor. Each gate that stops the way clears the selected row, so the open menu can
// be used again.
void CollectionMenuActions::editPersonalDataOfCheckedCollectionItems()
{
    // The tag finds the same overlay again for removal. It differs from the 904 of numberCopies,
    // so one job's end does not take away the other's overlay on the same view.
    constexpr int overlayTag = 903;
    if (m_host.dropdownMenu())
        m_host.dropdownMenu()->disableUserInteraction();
    ProgressView::showInView(m_screen.view(), platform::localized(QStringLiteral("Checking sync state...")), overlayTag);
    QPointer<platform::ViewController> self(&m_screen);
    SyncStateCheck::checkSyncState(
        [this, self](const QVariantMap &state) {
            if (!self)
                return;
            // The menu is asked for again rather than kept from before the check, since it may
            // have been closed or remade meanwhile. `deselect` captures this one for all the later
            // steps.
            QPointer<DropdownMenuViewController> menu = m_host.dropdownMenu();
            if (menu)
                menu->enableUserInteraction();
            if (m_screen.isViewLoaded())
                ProgressView::removeFromView(m_screen.view(), overlayTag);
            const auto deselect = [menu] {
                if (menu)
                    menu->deselectSelectedRow();
            };
            // Two cases end here: a failed check, and a screen that is no longer shown. In the
            // second there may be no error at all. The value is then empty, can't be converted,
            // and no alert appears.
            if (state.contains(QStringLiteral("error")) || !m_host.isViewOnScreen()) {
                deselect();
                const QVariant error = state.value(QStringLiteral("error"));
                if (error.canConvert<platform::Error>())
                    ErrorAlert::showInAlertView(error.value<platform::Error>());
                return;
            }
            // A missing "synchronized" entry reads as false, so only an explicit yes lets the
            // editing go on. Otherwise the user is asked to synchronise first.
            if (!state.value(QStringLiteral("synchronized")).toBool()) {
                deselect();
                FVNetworkManager::sharedManager().prompts().showSynchronizeRequestAlert();
                return;
            }
            // The PIN is asked for only after the sync check has succeeded, so nobody types it for
            // an edit that would then be refused.
            LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
                m_host.menuOrScreen(),
                [this, self, deselect](int result) {
                    if (!self)
                        return;
                    if (result == LockForEditing::Cancelled) {
                        deselect();
                        return;
                    }
                    readCheckedAndOpenBatchEditor(deselect);
                },
                0);
        },
        false, FVNetworkManager::sharedManager().shared_from_this());
}

void CollectionMenuActions::createPDFReportIncludingOnlyCheckedItems(bool onlyChecked)
{
    const std::shared_ptr<User> user = LoginManager::sharedManager().loggedInUser();
    // Only an anonymous account is turned away here. With no user logged in the code goes on, and
    // the test of the stored name and password in urlStringForPDFReport decides.
    if (user && user->isAnonymousUser()) {
        AlertMessages::showAlertMessage(AlertTypeForAnonymousUser::pdfReport, &m_screen);
        return;
    }
    const std::optional<QString> url = urlStringForPDFReport();
    if (!url || url->isEmpty())
        return;
    // Once the list is complete the method runs again from the top, so the account and the address
    // are taken fresh. The check marks need no waiting, which is why the checked report skips this
    // step.
    if (!onlyChecked && !WholeCollectionList::isWhole()) {
        // The report of the whole list, not of the start shown while the rest is read.
        WholeCollectionList::whenWhole(&m_screen, [this] { createPDFReportIncludingOnlyCheckedItems(false); });
        return;
    }
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    const CollectionItemList titles = onlyChecked ? db.favourites().checkedItems() : db.collectionList().collectionItemsQueue();
    const std::optional<QString> body = generatePDFReportPostDataRepresentationForCheckedItems(titles);
    // A report on checked titles needs at least one title and a body to send. The whole-list
    // report passes here even with neither.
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
    m_screen.present(navigation, true);
}

// `message` is the untranslated English text, which serves as the key for the translation made
// here. Callers must pass the exact key and not an already localized string.
void CollectionMenuActions::showResetRefusal(const QString &message)
{
    CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("Reset Collection Numbers")), platform::localized(message))
        ->show();
}

// The refusals come before the question, so the user is never asked to confirm a renumbering that
// can't be done. A filter or an undisplayed group means that the list lacks some titles, and
// numbering only the visible ones would leave the others with their old numbers.
void CollectionMenuActions::resetCollectionNumbers()
{
    QPointer<platform::ViewController> self(&m_screen);
    LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(
        &m_screen,
        [this, self](int result) {
            if (!self || result == LockForEditing::Cancelled)
                return;
            // No filter set and an empty set of filters mean the same here, and both let the
            // renumbering go on.
            const std::optional<QVariantMap> filters = VOVovazuduZeridav::sharedManager().collectionList().collectionContentFilters();
            if (filters && !filters->isEmpty()) {
                showResetRefusal(QStringLiteral("This function cannot be used when you have a filter applied"));
                return;
            }
            if (hasInvisibleItemsInInactiveGroup()) {
                showResetRefusal(QStringLiteral(
                    "Since you have titles in one or more groups which are currently not displayed, you must change group to "
                    "\"All Groups\" before using this function"));
                return;
            }
            m_host.dismissKeptActionSheetOnTablet();
            m_host.showActionSheet(
                platform::localized(QStringLiteral("This will reset the collection numbers on all your titles, based on the "
                                                   "currently selected order.Are you sure you want to do this?")),
                platform::localized(platform::Device::isPad() ? QStringLiteral("Reset Collection Numbers") : QStringLiteral("Yes")),
                {}, m_screen.view(), [this, self](bool destructive) {
                    if (!self || !destructive)
                        return;
                    // The menu closes at once, although the numbering may still have to wait for
                    // the rest of the list.
                    m_host.closeMenuAnimated(true);
                    // Numbering only the start shown while the rest is read would give its numbers twice.
                    WholeCollectionList::whenWhole(&m_screen, [this] {
                        CollectionItemList copies;
                        // The queue is fetched only when the list is whole, and its order is
                        // passed on unchanged, because the numbers are to follow the currently
                        // selected order.
                        const CollectionItemList queue = VOVovazuduZeridav::sharedManager().collectionList().collectionItemsQueue();
                        // Each record is copied because the numbering runs on another thread,
                        // while the list keeps using its own records on this one.
                        for (const CollectionItemPtr &record : queue)
                            copies.append(record->copy());
                        numberCopies(copies);
                    });
                });
        },
        0);
}

// Control goes from the main thread to a background queue for the numbering and back to the main
// thread, where the overlay is removed and the upload starts. Call it on the main thread, since it
// adds a view first.
void CollectionMenuActions::numberCopies(const CollectionItemList &copies)
{
    constexpr int overlayTag = 904;
    ProgressView::showInView(m_screen.view(), platform::localized(QStringLiteral("Preparing...")), overlayTag);
    QPointer<platform::ViewController> self(&m_screen);
    // The background part works only on `copies`. `this` is merely carried along for the main
    // thread, where the screen is tested before it is used.
    platform::DispatchQueue::global().async([this, self, copies] {
        const CollectionItemList numbered = CollectionNumbering::numberCollectionItems(copies);
        platform::DispatchQueue::main().async([this, self, numbered] {
            if (self && m_screen.isViewLoaded())
                ProgressView::removeFromView(m_screen.view(), overlayTag);
            // This stands outside the test of the screen, so the confirmed renumbering is uploaded
            // even when the screen was closed during the calculation.
            upload({QStringLiteral("_collection_num")}, numbered);
        });
    });
}

bool CollectionMenuActions::hasInvisibleItemsInInactiveGroup()
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // No selection, or an empty one, means that no group is hidden, so there is nothing to refuse.
    const std::optional<QVariantList> selected = db.collectionList().collectionContentGroups();
    if (!selected || selected->isEmpty())
        return false;
    const QVariantList all = db.groups().getAllGroupsWithCount(true, false, false);
    // A group without a "count" entry reads as 0 and so counts as empty. Empty groups never block
    // the renumbering.
    const auto hasTitles = [](const QVariantMap &group) { return group.value(QStringLiteral("count")).toLongLong() > 0; };
    // With one group chosen, any other group that has titles is hidden. If "Owned" is chosen and
    // another group counts 3, the result is true, and with a count of 0 it would be false. Groups
    // are matched by name.
    if (selected->size() == 1) {
        const QString name = selected->first().toMap().value(QStringLiteral("name")).toString();
        for (const QVariant &entry : all)
            if (entry.toMap().value(QStringLiteral("name")).toString() != name && hasTitles(entry.toMap()))
                return true;
        return false;
    }
    // With more than one group chosen, the shown names come from the owned, rented and digital
    // groups of the database and not from `selected`. A group outside that set that has titles
    // makes the result true.
    QSet<QString> shown;
    for (const QVariant &entry : db.groups().getOwnedRentedAndDigitalDBGroups())
        shown.insert(entry.toMap().value(QStringLiteral("name")).toString());
    for (const QVariant &entry : all)
        if (!shown.contains(entry.toMap().value(QStringLiteral("name")).toString()) && hasTitles(entry.toMap()))
            return true;
    return false;
}

void CollectionMenuActions::readCheckedAndOpenBatchEditor(const std::function<void()> &deselect)
{
    // The menu is locked again here, because the sync check unlocked it before the PIN was asked
    // for.
    QPointer<platform::ViewController> self(&m_screen);
    QPointer<DropdownMenuViewController> menu = m_host.dropdownMenu();
    if (menu)
        menu->disableUserInteraction();
    // The flag is true here, whereas lending and marking as watched pass false to leave series
    // out. No change function is given either, so the editor receives the titles just as they are
    // stored.
    StoredTitlesReader::read(VOVovazuduZeridav::sharedManager().favourites().checkedItems(), true, m_screen.view(),
                             [this, self, menu, deselect](const StoredTitlesReader::Result &read) {
                                 if (menu)
                                     menu->enableUserInteraction();
                                 if (!self)
                                     return;
                                 // Nothing to edit once every title was left out, or the screen has gone by.
                                 if (!m_host.isViewOnScreen() || (read.copies.isEmpty() && !read.leftOut.isEmpty())) {
                                     deselect();
                                     return;
                                 }
                                 // The host takes over the new editor and deletes it if there is
                                 // no navigation to show it in, so it must not be used after this
                                 // call.
                                 m_host.pushOntoMenu(makeBatchEditor(read.copies));
                             });
}

platform::ViewController *CollectionMenuActions::makeBatchEditor(const CollectionItemList &storedCopies)
{
    // The part goes with the screen.
    QPointer<platform::ViewController> self(&m_screen);
    return makeBatchPersonalDataEditor(storedCopies, [this, self](platform::ViewController *, const CollectionItemList &items,
                                                                  const QList<PersonalDataFieldType> &fieldTypes) {
        if (self)
            batchEditDidFinish(items, fieldTypes);
    });
}

void CollectionMenuActions::batchEditDidFinish(const CollectionItemList &items, const QList<PersonalDataFieldType> &fieldTypes)
{
    // No edited field means nothing to save, and the menu stays open, unlike at the end of this
    // method.
    if (fieldTypes.isEmpty())
        return;
    QStringList keys;
    // Keys are gathered only for types 0 to 17. Type 17 still passes and 18 is skipped, because
    // the later types have no key to upload.
    for (const PersonalDataFieldType &type : fieldTypes)
        if (type.rawValue() >= 0 && type.rawValue() <= lastUploadableFieldType)
            keys.append(type.dataKey());
    // If only display fields were reported, no key is left and no request is sent, but the menu
    // still closes below. Null entries are dropped, and the upload gets copies, so it doesn't
    // share records with the editor.
    if (!keys.isEmpty()) {
        CollectionItemList copies;
        for (const CollectionItemPtr &item : items)
            if (item)
                copies.append(item->copy());
        FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(keys, copies);
    }
    m_host.closeMenuAnimated(true);
}

std::optional<QString> CollectionMenuActions::urlStringForPDFReport() const
{
    const AccountSettings &defaults = AccountSettings::shared();
    const QString username = defaults.username();
    const QString password = defaults.password();
    // Without both a name and a password there is no address, and the caller then opens no
    // browser.
    if (username.isEmpty() || password.isEmpty())
        return std::nullopt;
    const QUrl site = ServiceConfiguration::reportSite();
    if (site.isEmpty())
        return std::nullopt;
    // Only the scheme, host and port of the configured site are used, and its own path and query
    // are dropped. A site without a port gives -1, which setPort takes as no port.
    QUrl url;
    url.setScheme(site.scheme());
    url.setHost(site.host());
    url.setPort(site.port());
    url.setPath(QStringLiteral("/users/login"));
    // The values are encoded one by one before they are joined, so a "&" inside a password can't
    // begin a new parameter. StrictMode then takes the text as already encoded and doesn't try to
    // repair it.
    url.setQuery(QStringLiteral("username=") + percentEncoded(username) + QStringLiteral("&password=") + percentEncoded(password)
                     + QStringLiteral("&locale=") + percentEncoded(platform::localized(QStringLiteral("1033"))),
                 QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    // FullyEncoded keeps the escapes in the text. The default form of toString may decode some of
    // them for display.
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QString> CollectionMenuActions::generatePDFReportPostDataRepresentationForCheckedItems(
    const CollectionItemList &items) const
{
    // No titles gives no body at all, which the caller can tell from a body with an empty id list.
    if (items.isEmpty())
        return std::nullopt;
    QStringList ids;
    for (const CollectionItemPtr &item : CollectionNumbering::distinctTitles(items))
        ids.append(item->serviceId());
    const ListViewSettings &defaults = ListViewSettings::shared();
    const qint64 direction = defaults.collectionSortDirection();
    // Stored directions other than 0 and 1 give an empty text, but the parameter itself is still
    // sent.
    const QString directionText = direction == 0   ? QStringLiteral("ASCENDING")
                                  : direction == 1 ? QStringLiteral("DESCENDING")
                                                   : QString();
    // Ids are joined with semicolons. Titles 12 and 34 with direction 1 give
    // "ItemIds=12;34&SortBy=", the code of the sort type, and "&SortDirection=DESCENDING".
    return QStringLiteral("ItemIds=") + ids.join(QLatin1Char(';')) + QStringLiteral("&SortBy=")
           + CollectionDropdownMenuModel::reportCodeForSortByType(quint64(defaults.collectionSortByType()))
           + QStringLiteral("&SortDirection=") + directionText;
}

