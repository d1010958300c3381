// The operations rows of the settings tree name: refreshes after a setting changed, the
// confirmations some settings need, the data lookups, mail, import and logging out.
#include "settings-ui/SettingsController.h"

#include "account/LoginManager.h"
#include "collection-ui/FVCoverFlowViewFlowLayout.h"
#include "collection-ui/SuggestCoverSizeHelper.h"
#include "database/CatalogueCollectionList.h"
#include "database/CatalogueExport.h"
#include "database/CatalogueLookups.h"
#include "database/ResourceLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "groups/Persons.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "service/APIRequest.h"
#include "settings/ErrorAlert.h"
#include "settings/UserDefaultsManager.h"
#include "sync/CollectionJobs.h"
#include "sync/FVNetworkManager.h"
#include "sync/FullSynchronization.h"
#include "sync/SyncPrompts.h"
#include "sync/SyncRunValues.h"
#include "sync/SyncStateCheck.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/AlertMessages.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/MailComposer.h"

#include <QPointer>
#include <chrono>
#include <limits>

namespace {

// These keys read the item map that a row hands to its operation: the value before the change, the
// value after it, and the name under which the setting is stored. A key missing from the map
// yields an invalid QVariant, which converts to 0 or false.
const QString oldValueKey = QStringLiteral("old-value");
const QString newValueKey = QStringLiteral("new-value");
const QString defaultsKey = QStringLiteral("defaults-key");
const QString preferOriginalTitleKey = QStringLiteral("kPreferOriginalTitle");
// Posted when the option is switched off and when the user confirms switching it on, both times
// after the collection reload has been requested.
const QString preferOriginalTitleChanged = QStringLiteral("PreferOriginalTitleSettingsChanged");
constexpr std::chrono::milliseconds refreshDelay{300};

QString tr(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}

// Returns a reference, so writes reach the shared store itself. In this file each direct write is
// followed by synchronize() on the same store.
platform::SettingsStore &store()
{
    return UserDefaultsManager::sharedManager().defs();
}

// Shared by the operations whose setting changes how titles are listed. It is called after the new
// value is stored, and no completion is passed, so callers can't tell here when the reload has
// finished.
void reloadCollection()
{
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion();
}

// The sender is a plain pointer and can be null: a confirmation answered after the settings screen
// is gone still posts.
void post(const QString &name, const void *sender)
{
    platform::NotificationCenter::defaultCenter().post(name, sender);
}

} // namespace

// Queues one table reload on the main queue 300 ms from now and returns at once. Calls are not
// merged, so two changes within that time lead to two reloads.
void SettingsController::reloadDataLater()
{
    // The controller can be destroyed before the delay ends. The QPointer then turns null and the
    // block does nothing, where a captured raw pointer would dangle.
    QPointer<SettingsController> self(this);
    platform::DispatchQueue::main().after(refreshDelay, [self] {
        if (self)
            self->reloadData();
    });
}

void SettingsController::synchronize(const QVariantMap &)
{
    FVNetworkManager &sync = FVNetworkManager::sharedManager();
    // A non-empty activity means a run is under way. Leaving here, before the flag is written,
    // keeps a second press from requesting another full run.
    if (!sync.runValues().activity().isEmpty())
        return;
    // The flag goes into the store before the run is started, so that the run can find it there.
    store().setValue(FVNetworkManager::needFullSyncKey, true);
    store().synchronize();
    sync.fullSynchronization().synchronizeCollection();
}

// Compares the stored size with the lowest one this device accepts and with the previous one. With
// a lowest size of 200 and an old size of 300, choosing 100 is refused and undone, 250 is kept
// silently, and 500 leads to the question about reloading covers.
void SettingsController::coverSizeChanged(const QVariantMap &item)
{
    const QString key = item.value(defaultsKey).toString();
    // The new size comes from the store, not from the item, so the row must have stored it before
    // this operation runs.
    const qint64 size = store().value(key).toLongLong();
    const qint64 lowest = UserDefaultsManager::sharedManager().synchronizationCoverSizeDefault();
    QPointer<SettingsController> self(this);
    if (size < lowest) {
        // Kept as a QVariant rather than a number, because an invalid value, meaning that the row
        // supplied no old value, has to stay distinct from a stored 0.
        const QVariant old = item.value(oldValueKey);
        CustomAlertController::makeWithTitle(
            tr("Cover size"),
            tr("Due to the high screen resolution on your device, the selected cover size is not available on this "
               "device, as it would significantly decrease quality of displayed covers."),
            QList<AlertAction>{{tr("OK"), AlertAction::Style::Cancel, [self, key, old](const AlertAction &) {
                                    // Puts the setting back as it was: a known old value is
                                    // written again, and without one the key is removed so that
                                    // the setting counts as unset. This happens even when the
                                    // screen has gone; only the redraw needs it.
                                    if (old.isValid())
                                        store().setValue(key, old);
                                    else
                                        store().removeValue(key);
                                    store().synchronize();
                                    if (self)
                                        self->tableView()->reloadData();
                                }}})
            ->show();
        return;
    }
    // Covers are fetched again only for a larger size. A missing old value reads as 0, so any
    // positive size then counts as larger.
    if (item.value(oldValueKey).toLongLong() >= size)
        return;
    CustomAlertController::makeWithTitle(
        tr("Reload covers?"), QString(),
        QList<AlertAction>{{tr("Cancel"), AlertAction::Style::Cancel,
                            [self](const AlertAction &) {
                                if (self)
                                    self->deselectSelectedRow(true);
                            }},
                           {tr("Reload"), AlertAction::Style::Default, [self](const AlertAction &) {
                                if (self)
                                    self->deselectSelectedRow(true);
                                // The job belongs to the network manager and not to the screen, so
                                // it starts even if the controller was destroyed while the alert
                                // was open.
                                FVNetworkManager::sharedManager().collectionJobs().reloadCollectionCovers();
                            }}})
        ->show();
}

// A limit of 0 stands for no limit. Going from 10 to 20 or from 10 to 0 asks about a reload; going
// from 10 to 5 does not. An old value of 0, or a missing one, returns at once, since no limit was
// holding persons back.
void SettingsController::personsLimitChanged(const QVariantMap &item)
{
    const qint64 limit = store().value(item.value(defaultsKey).toString()).toLongLong();
    const qint64 old = item.value(oldValueKey).toLongLong();
    // Only a raised or removed limit leaves persons to fetch.
    if (old == 0 || (limit != 0 && limit <= old))
        return;
    QPointer<SettingsController> self(this);
    CustomAlertController::makeWithTitle(
        tr("Reload actors?"), QString(),
        QList<AlertAction>{{tr("Cancel"), AlertAction::Style::Cancel,
                            [self](const AlertAction &) {
                                if (self)
                                    self->deselectSelectedRow(true);
                            }},
                           {tr("Reload"), AlertAction::Style::Default, [self](const AlertAction &) {
                                if (self)
                                    self->deselectSelectedRow(true);
                                // Reached only through the Reload button; cancelling keeps the new
                                // limit in the store and merely deselects the row.
                                FVNetworkManager::sharedManager().collectionJobs().reloadCollectionPersons();
                            }}})
        ->show();
}

// Stores the new row count first, then lets the cover size helper test the item size that results
// from it, and goes back to the old count if the helper reports true.
void SettingsController::checkCoverFlowVerticalRowsCount(const QVariantMap &item)
{
    bool ok = false;
    // The flag separates a missing or non-numeric value from a real number, which the result alone
    // can't do, as both a failure and a true zero give 0.
    const qint64 rows = item.value(newValueKey).toLongLong(&ok);
    // Counts from 1 up to one below the largest qint64 pass. Anything else leaves before the
    // setting or the layout calculation is touched.
    if (!ok || rows < 1 || rows >= std::numeric_limits<qint64>::max())
        return;
    UserDefaultsManager::sharedManager().setCoverFlowVerticalRowsCount(rows);
    const QVariant old = item.value(oldValueKey);
    QPointer<SettingsController> self(this);
    SuggestCoverSizeHelper::testCoverSizeWithCoverSize(
        FVCoverFlowViewFlowLayout::itemSizeForRowsCount(rows), this, [self, old](bool declined) {
            // Without an old value there is nothing to go back to, so the new count then stays
            // even when the answer is true.
            if (!declined || !old.isValid())
                return;
            // The count is restored whether or not the screen still exists; the redraw afterwards
            // makes the row show the restored value.
            UserDefaultsManager::sharedManager().setCoverFlowVerticalRowsCount(old.toLongLong());
            if (self)
                self->tableView()->reloadData();
        });
}

// Changes no setting itself and only announces that one changed, with this controller as sender.
// The two persons notifications below work the same way.
void SettingsController::updateStatistics(const QVariantMap &)
{
    post(QStringLiteral("nCollectionItemsAndPersonsCountSettingsDidChange"), this);
}

void SettingsController::notifyPersonsSortSettingsDidChange(const QVariantMap &)
{
    post(UserDefaultsManager::personsSortSettingsDidChangeNotification, this);
}

void SettingsController::notifyPersonsDisplaySettingsDidChange(const QVariantMap &)
{
    post(UserDefaultsManager::personsDisplaySettingsDidChangeNotification, this);
}

void SettingsController::reloadTitles(const QVariantMap &)
{
    reloadCollection();
}

// The collection reload is requested before the notification goes out, so observers are told after
// that request, though not necessarily after the reload has finished.
void SettingsController::onDiscSettingsDidChange(const QVariantMap &)
{
    reloadCollection();
    post(Persons::onDiscSettingsDidChange, this);
}

// Replaces the remembered date of the last call with a null QDateTime, so the store no longer
// holds an earlier date. No synchronization is started here.
void SettingsController::updateProfilesDidChange(const QVariantMap &)
{
    UserDefaultsManager::sharedManager().setSynchronizationGetElementsInCollectionLastCallDate(QDateTime());
}

void SettingsController::automaticSynchronizationDidChange(const QVariantMap &)
{
    // The row's switch has stored the setting already.
}

// Reads the setting from the store and ignores the item, so the row must have stored its new value
// already. Only switching backdrops off empties the cache; an unset value reads as false and
// empties it too.
void SettingsController::displayBackdropsDidChange(const QVariantMap &)
{
    if (!store().value(QStringLiteral("DisplayBackdrops")).toBool())
        CollectionItem::clearBackdropsCache();
}

// The order matters: the setting is written before the collection reload that depends on it, and
// the table follows 300 ms later through reloadDataLater.
void SettingsController::nestDiscTitleBoxSetsDidChange(const QVariantMap &item)
{
    UserDefaultsManager::sharedManager().setIsNestDiscTitleBoxSets(item.value(newValueKey).toBool());
    reloadCollection();
    reloadDataLater();
}

// Follows the same order as the nesting option: store, reload the collection, then refresh the
// table after the delay.
void SettingsController::displayBoxSetContainerDidChange(const QVariantMap &item)
{
    UserDefaultsManager::sharedManager().setIsDisplayBoxSetContainer(item.value(newValueKey).toBool());
    reloadCollection();
    reloadDataLater();
}

void SettingsController::useSystemApplicationThemeDidChange(const QVariantMap &item)
{
    // Set before the theme setting is written, so that anything reacting to that write already
    // finds the flag raised.
    setNeedRefreshAppearance(true);
    UserDefaultsManager::sharedManager().setUseSystemApplicationTheme(item.value(newValueKey).toBool());
    reloadData();
}

// The new value is stored in both directions, but the hint about sorting by completeness appears
// only when the marker is being hidden.
void SettingsController::showCompletenessInListDidChange(const QVariantMap &item)
{
    const bool show = item.value(newValueKey).toBool();
    UserDefaultsManager::sharedManager().setShowCompletenessInList(show);
    if (show)
        return;
    CustomAlertController::makeWithTitle(
        QString(),
        tr("The community could use your help on improving profiles - if you choose to hide the completeness marker, "
           "remember that you can always sort by completeness in the sort options, to see which titles you can "
           "contribute missing data to, for the benefit for both you and others."))
        ->show();
}

// Switching off takes effect at once. Switching on changes how titles sort, so it is confirmed
// first, and the answer decides what ends up in the store.
void SettingsController::preferOriginalTitleDidChange(const QVariantMap &item)
{
    if (!item.value(newValueKey).toBool()) {
        reloadCollection();
        post(preferOriginalTitleChanged, this);
        return;
    }
    // The sentence is joined from separate pieces in a fixed order, with the quoted examples put
    // in between. Changing one piece means checking how the whole sentence reads.
    const QString message =
        tr("Unlike the primary title, which is accompanied by a ") + QStringLiteral("\"%1\"").arg(tr("Sort Title")) +
        tr(", such sorting title is not registered for original titles in our service. Therefore, if you enable "
           "this option, titles starting with ") +
        QStringLiteral("\"%1\", \"%2\"").arg(tr("The"), tr("A")) + tr(" and similar will sort under ") +
        QStringLiteral("\"%1\", \"%2\"").arg(tr("T"), tr("A")) +
        tr(", ect., and not under the remaining title. Would you like to enable it?");
    QPointer<SettingsController> self(this);
    CustomAlertController::makeWithTitle(
        QString(), message,
        QList<AlertAction>{{tr("Yes"), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                // Written explicitly before the reload, so the reload works with
                                // the confirmed value. None of these steps needs the screen, and
                                // if it has gone the notification is posted with a null sender.
                                store().setValue(preferOriginalTitleKey, true);
                                store().synchronize();
                                reloadCollection();
                                post(preferOriginalTitleChanged, self.data());
                            }},
                           {tr("No"), AlertAction::Style::Cancel, [self](const AlertAction &) {
                                // Stores false and redraws the table so that the switch goes back.
                                // The collection is not reloaded and nothing is posted, as the
                                // option was never put to use.
                                store().setValue(preferOriginalTitleKey, false);
                                store().synchronize();
                                if (self)
                                    self->tableView()->reloadData();
                            }}})
        ->show();
}

// Shared by the country and language rows. It pushes a list with the current entry selected, and
// hands the picked entry to the given setter of UserDefaultsManager.
void SettingsController::chooseLookup(const QString &title, const QVariantList &items, const QString &iconKey,
                                      const QVariantMap &current,
                                      void (UserDefaultsManager::*storeChoice)(const QVariantMap &))
{
    // An entry is preselected only if its whole map equals the current one, so a single differing
    // field leaves it unselected. An empty current choice selects nothing.
    QVariantList selected;
    for (const QVariant &entry : items)
        if (!current.isEmpty() && entry.toMap() == current)
            selected << entry;
    QPointer<SettingsController> self(this);
    auto *chooser = new Chooser(items, QStringLiteral("name_localized"), iconKey, selected, false,
                                [self, storeChoice](const QVariantList &chosen, bool) {
                                    // An empty choice stores nothing and leaves the chooser open.
                                    // Otherwise the last entry in the list is the one stored, even
                                    // if the screen has gone.
                                    if (chosen.isEmpty())
                                        return;
                                    (UserDefaultsManager::sharedManager().*storeChoice)(chosen.last().toMap());
                                    if (!self)
                                        return;
                                    // The rows are reloaded before the chooser is popped, so the
                                    // settings screen already shows the new choice when it
                                    // reappears.
                                    self->reloadData();
                                    if (platform::NavigationController *navigation = self->navigationController())
                                        navigation->popViewController(true);
                                });
    chooser->setTitle(title);
    chooser->setCanSelectAny(false);
    // Once pushed, the chooser is left to the navigation controller. Without one nothing would
    // take it over, so it is deleted here.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

void SettingsController::countryDidPress(const QVariantMap &)
{
    chooseLookup(tr("Country"), VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("icon_name"),
                 UserDefaultsManager::sharedManager().settingsCountry(), &UserDefaultsManager::setSettingsCountry);
}

void SettingsController::languageDidPress(const QVariantMap &)
{
    chooseLookup(tr("Language"), VOVovazuduZeridav::sharedManager().resourceLookups().getAllLanguagesWithCodes(),
                 QString(), UserDefaultsManager::sharedManager().settingsLanguage(),
                 &UserDefaultsManager::setSettingsLanguage);
}

void SettingsController::editUserProfile(const QVariantMap &)
{
    performSegueWithIdentifier(AlertMessages::editProfileSegue, this);
}

// Only explains where the import takes place; no data is transferred from here. The row stays
// selected until the alert is dismissed.
void SettingsController::importData(const QVariantMap &)
{
    const QString message =
        tr("Using a browser on a desktop computer, you can import data from various applications or TXT/CSV files "
           "into Filvano.") +
        QStringLiteral("\n\n") +
        tr("Go to %1 from that computer to see additional details.").arg(QStringLiteral("https://import.filvano.com")) +
        QStringLiteral("\n\n") +
        tr("Be aware of the use of HTTPS and not HTTP in the address, allowing for secure traffic when you log in.");
    QPointer<SettingsController> self(this);
    CustomAlertController::makeWithTitle(QString(), message,
                                         QList<AlertAction>{{tr("OK"), AlertAction::Style::Cancel,
                                                             [self](const AlertAction &) {
                                                                 if (self)
                                                                     self->deselectSelectedRow(true);
                                                             }}})
        ->show();
}

// Opens the box set tool only after three hurdles: a connection, a sync check that ends without an
// error, and a collection reported as synchronized.
void SettingsController::importBoxSets(const QVariantMap &)
{
    deselectSelectedRow(true);
    if (!APIRequest::internetConnectionAvailable()) {
        CustomAlertController::makeWithTitle(tr("Internet Required"), tr("You must be connected to the internet to add titles"))
            ->show();
        return;
    }
    // From here on the indicator covers the view, and only the check's callback takes it away
    // again.
    ProgressView::showInView(view(), tr("Checking sync state..."));
    QPointer<SettingsController> self(this);
    SyncStateCheck::checkSyncState(
        [self](const QVariantMap &result) {
            // Done before the result is looked at, so the indicator disappears on each of the
            // paths below.
            if (self)
                ProgressView::removeFromView(self->view());
            // Tested before the sync flag, because a result without that flag reads as not
            // synchronized and would bring up the wrong message. The error is shown even if the
            // screen has gone.
            if (result.contains(QStringLiteral("error"))) {
                ErrorAlert::showInAlertView(result.value(QStringLiteral("error")).value<platform::Error>());
                return;
            }
            // The remaining steps concern the tool, which needs this controller to present it.
            if (!self)
                return;
            if (!result.value(QStringLiteral("synchronized")).toBool()) {
                FVNetworkManager::sharedManager().prompts().showSynchronizeRequestAlert();
                return;
            }
            const QString identifier = QStringLiteral("FVBoxSetsUpdateNCStoryboardIdentifier");
            platform::Registry &registry = platform::Registry::shared();
            // The tool is found by name in the registry. If nothing is registered under that name,
            // the press ends with a log line and no message to the user.
            if (!registry.hasController(identifier)) {
                platform::logLine(QStringLiteral("Can't find specified view controller.\n%1").arg(identifier));
                return;
            }
            platform::ViewController *tool = registry.makeController(identifier);
            tool->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                      : platform::ViewController::ModalPresentationStyle::FullScreen);
            self->present(tool, true);
        },
        false, FVNetworkManager::sharedManager().shared_from_this());
}

void SettingsController::emailCollection(const QVariantMap &)
{
    // Asked before the export is generated, so that work is not done on a device that can't send
    // the result.
    if (!MailComposer::canSendMail()) {
        CustomAlertController::makeWithTitle(tr("Error"), tr("You can't send mail from this device"))->show();
        return;
    }
    const QVariantMap data = VOVovazuduZeridav::sharedManager().catalogueExport().generateExportData();
    const QString product = QStringLiteral("Filvano");
    const QString body =
        QStringList{tr("Hi,"), tr("This mail contains my film collection from %1.").arg(product),
                    tr(" The 'Collection.txt' file contains a simple list of titles."),
                    tr(" The 'Collection.csv' file contains a detailed list of titles and data seperated by comma. This "
                       "file can be imported into Microsoft Excel or other programs.")}
            .join(QStringLiteral("\n\n"));
    // Both attachments come from one export, so they describe the same state of the collection. A
    // key missing from the export gives an empty attachment.
    const QList<MailComposer::Attachment> attachments{
        {data.value(QStringLiteral("csv")).toByteArray(), QStringLiteral("text/csv"), QStringLiteral("Collection.csv")},
        {data.value(QStringLiteral("txt")).toByteArray(), QStringLiteral("text/plain"), QStringLiteral("Collection.txt")}};
    const MailComposer::Outcome outcome =
        MailComposer::composeWithAttachments(tr("My film collection"), body, attachments);
    // Sending can still turn out impossible after the earlier test, so that outcome is handled
    // again. Outcomes other than the two failures show nothing.
    if (outcome == MailComposer::Outcome::CannotSend)
        CustomAlertController::makeWithTitle(tr("Error"), tr("You can't send mail from this device"))->show();
    else if (outcome == MailComposer::Outcome::OpenFailed)
        CustomAlertController::makeWithTitle(tr("Error"), tr("The mail program could not be opened."))->show();
}

// Nothing is logged out until Yes is chosen; No only removes the highlight from the row.
void SettingsController::logout(const QVariantMap &)
{
    QPointer<SettingsController> self(this);
    CustomAlertController::makeWithTitle(
        tr("Log out"), tr("Are you sure you want to log out?"),
        QList<AlertAction>{{tr("No"), AlertAction::Style::Cancel,
                            [self](const AlertAction &) {
                                if (self)
                                    self->deselectSelectedRow(true);
                            }},
                           {tr("Yes"), AlertAction::Style::Default, [self](const AlertAction &) {
                                if (self)
                                    self->deselectSelectedRow(true);
                                // Comes after the deselection and outside the check for the
                                // screen, so a confirmed logout is carried out even if the screen
                                // has gone.
                                LoginManager::sharedManager().logout();
                            }}})
        ->show();
}
