/*
 * Runs the action that a settings row asks for by name: the name is looked up in a fixed table of
 * member functions, and the match is called with the row's item map. Operations take old and new
 * values from that map, while some read the settings store, so the row must store its value first.
 * Anything visible goes through m_host, which supplies the screen, row reloads, deselection and
 * segues. Alerts, timers and callbacks finish later, so they hold a QPointer to the screen and
 * test it before touching m_host. Stored settings and confirmed jobs go ahead without the screen.
 */
#include "settings-ui/BoxSetsUpdateViewController.h"
#include "settings-ui/SettingsOperations.h"

#include "account/LoginManager.h"
#include "settings/ListViewSettings.h"
#include "settings/PersonsSettings.h"
#include "settings/SyncSettings.h"
#include "settings/ThemeSettings.h"
#include "settings/TitleDefaultsSettings.h"
#include "settings/WallSettings.h"
#include "ui/controls/FVCoverFlowViewFlowLayout.h"
#include "ui/services/SuggestCoverSizeHelper.h"
#include "database/CatalogueCollectionList.h"
#include "database/CatalogueExport.h"
#include "database/CatalogueLookups.h"
#include "database/ResourceLookups.h"
#include "database/VOVovazuduZeridav.h"
#include "persons-ui/PersonScreens.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/APIRequest.h"
#include "settings-ui/SettingsToolsConfiguration.h"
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

// Names of the entries an operation may find in the item map. None of them is guaranteed: a
// missing old value makes the size and limit checks work with 0, and makes the undo steps behave
// differently from a real 0.
const QString rowOldValueKey = QStringLiteral("old-value");
const QString rowNewValueKey = QStringLiteral("new-value");
const QString rowDefaultsKey = QStringLiteral("defaults-key");
const QString preferOriginalTitleKey = QStringLiteral("kPreferOriginalTitle");
const QString preferOriginalTitleChanged = QStringLiteral("PreferOriginalTitleSettingsChanged");
// Long enough for the operation that changed the setting to return before the rows are rebuilt;
// used by reloadDataLater alone.
constexpr std::chrono::milliseconds refreshDelay{300};

// Looks up the translation of a UTF-8 text. Placeholders such as %1 are filled in after the
// lookup, so a translation has to keep them.
QString say(const char *text)
{
    return platform::localized(QString::fromUtf8(text));
}

// Hands out the store itself, not a copy. Operations that write to it directly call synchronize()
// on it afterwards; the others go through the setters of the settings classes.
platform::SettingsStore &settingsStore()
{
    return UserDefaultsManager::sharedManager().defs();
}

// Requests the reload without passing a completion, so the steps that follow in an operation can't
// count on the list being up to date.
void reloadCollectionList()
{
    VOVovazuduZeridav::sharedManager().collectionList().reloadCollectionItemsWithCompletion();
}

// Callers pass the screen as sender, not this object, so observers that filter by sender must
// compare with the screen. The pointer is null if the screen has gone by then.
void postFromSettings(const QString &name, const void *sender)
{
    platform::NotificationCenter::defaultCenter().post(name, sender);
}

} // namespace

// Built once on first use and then shared. A name must match exactly, including a trailing colon:
// "logout" is found, "logout:" is not. The colon does not decide what is passed, since every
// operation receives the item map and may ignore it.
const QMap<QString, SettingsOperations::Operation> &SettingsOperations::operationTable()
{
    // Rows name operations; only these names run, whatever the resource says.
    static const QMap<QString, Operation> table{
        {QStringLiteral("synchronize"), &SettingsOperations::synchronize},
        {QStringLiteral("coverSizeChanged:"), &SettingsOperations::coverSizeChanged},
        {QStringLiteral("personsLimitChanged:"), &SettingsOperations::personsLimitChanged},
        {QStringLiteral("checkCoverFlowVerticalRowsCount:"), &SettingsOperations::checkCoverFlowVerticalRowsCount},
        {QStringLiteral("updateStatistics"), &SettingsOperations::updateStatistics},
        {QStringLiteral("notifyPersonsSortSettingsDidChange"), &SettingsOperations::notifyPersonsSortSettingsDidChange},
        {QStringLiteral("notifyPersonsDisplaySettingsDidChange"), &SettingsOperations::notifyPersonsDisplaySettingsDidChange},
        {QStringLiteral("reloadTitles"), &SettingsOperations::reloadTitles},
        {QStringLiteral("onDiscSettingsDidChange"), &SettingsOperations::onDiscSettingsDidChange},
        {QStringLiteral("updateProfilesDidChange"), &SettingsOperations::updateProfilesDidChange},
        {QStringLiteral("automaticSynchronizationDidChange"), &SettingsOperations::automaticSynchronizationDidChange},
        {QStringLiteral("displayBackdropsDidChange"), &SettingsOperations::displayBackdropsDidChange},
        {QStringLiteral("nestDiscTitleBoxSetsDidChange:"), &SettingsOperations::nestDiscTitleBoxSetsDidChange},
        {QStringLiteral("displayBoxSetContainerDidChange:"), &SettingsOperations::displayBoxSetContainerDidChange},
        {QStringLiteral("useSystemApplicationThemeDidChange:"), &SettingsOperations::useSystemApplicationThemeDidChange},
        {QStringLiteral("showCompletenessInListDidChange:"), &SettingsOperations::showCompletenessInListDidChange},
        {QStringLiteral("preferOriginalTitleDidChange:"), &SettingsOperations::preferOriginalTitleDidChange},
        {QStringLiteral("countryDidPress:"), &SettingsOperations::countryDidPress},
        {QStringLiteral("languageDidPress:"), &SettingsOperations::languageDidPress},
        {QStringLiteral("editUserProfile:"), &SettingsOperations::editUserProfile},
        {QStringLiteral("importData"), &SettingsOperations::importData},
        {QStringLiteral("importBoxSets"), &SettingsOperations::importBoxSets},
        {QStringLiteral("emailCollection"), &SettingsOperations::emailCollection},
        {QStringLiteral("logout"), &SettingsOperations::logout},
        {QStringLiteral("parentalControl"), &SettingsOperations::parentalControl},
    };
    return table;
}

// Taken from the keys of the table, so a new table entry appears here without further work. QMap
// keeps its keys sorted, so the names come in ascending order and not in the order written above.
const QStringList &SettingsOperations::operationNames()
{
    static const QStringList names = operationTable().keys();
    return names;
}

// For an unknown name the map returns a null member pointer, the condition fails, and the call
// does nothing. There is no message, so a misspelt name shows up only as a row without effect.
void SettingsOperations::run(const QString &name, const QVariantMap &item)
{
    if (const Operation operation = operationTable().value(name))
        (this->*operation)(item);
}

// Has no logic of its own; the table needs an operation of this class to reach the host's
// function.
void SettingsOperations::parentalControl(const QVariantMap &)
{
    m_host.openParentalControl();
}

void SettingsOperations::reloadDataLater()
{
    // The guard watches the screen while the block also uses this object, so this object has to
    // live at least as long as the screen. The other delayed callbacks that touch m_host rely on
    // the same rule.
    QPointer<platform::ViewController> self(m_host.screen);
    platform::DispatchQueue::main().after(refreshDelay, [this, self] {
        if (self)
            m_host.reloadRows();
    });
}

void SettingsOperations::synchronize(const QVariantMap &)
{
    FVNetworkManager &sync = FVNetworkManager::sharedManager();
    // Checked first, so a press during a running activity neither starts a second run nor leaves
    // the full sync flag behind in the store.
    if (!sync.runValues().activity().isEmpty())
        return;
    settingsStore().setValue(FVNetworkManager::needFullSyncKey, true);
    settingsStore().synchronize();
    // Started last, once the request for a full run is in the store.
    sync.fullSynchronization().synchronizeCollection();
}

// Has three outcomes. With a lowest size of 400 and an old size of 600, a new size of 300 is
// undone after an explanation, 500 is accepted without a question, and 800 offers to reload the
// covers.
void SettingsOperations::coverSizeChanged(const QVariantMap &item)
{
    const QString key = item.value(rowDefaultsKey).toString();
    // Taken from the store under the key the row names. A key with no stored value gives 0, which
    // counts as too small whenever the lowest size is above 0.
    const qint64 size = settingsStore().value(key).toLongLong();
    const qint64 lowest = SyncSettings::shared().synchronizationCoverSizeDefault();
    QPointer<platform::ViewController> self(m_host.screen);
    if (size < lowest) {
        // Copied out of the item now, because the alert is answered after this function has
        // returned.
        const QVariant old = item.value(rowOldValueKey);
        CustomAlertController::makeWithTitle(
            say("Cover size"),
            say("Due to the high screen resolution on your device, the selected cover size is not available on this "
               "device, as it would significantly decrease quality of displayed covers."),
            QList<AlertAction>{{say("OK"), AlertAction::Style::Cancel, [this, self, key, old](const AlertAction &) {
                                    // Undoes the change the row has already stored. If the row
                                    // gave no old value, writing one would invent a setting, so
                                    // the key is removed instead.
                                    if (old.isValid())
                                        settingsStore().setValue(key, old);
                                    else
                                        settingsStore().removeValue(key);
                                    settingsStore().synchronize();
                                    // Only the redraw depends on the screen; the undo above has
                                    // taken place in any case.
                                    if (self)
                                        m_host.redrawRows();
                                }}})
            ->show();
        return;
    }
    // Equal or smaller sizes need no new covers. This test comes after the one for the lowest
    // size, so a size that is too small never ends here unnoticed.
    if (item.value(rowOldValueKey).toLongLong() >= size)
        return;
    // The new size is already stored, so Cancel declines only the reload and does not bring the
    // old size back.
    askThenDeselect(say("Reload covers?"), QString(), say("Cancel"), say("Reload"),
                    [] { FVNetworkManager::sharedManager().collectionJobs().reloadCollectionCovers(); });
}

// Asks only if more persons may now be shown. An old limit of 5 raised to 8 asks, as does 5
// changed to 0, which lifts the limit; 5 lowered to 3 does not, nor does any change from 0.
void SettingsOperations::personsLimitChanged(const QVariantMap &item)
{
    const qint64 limit = settingsStore().value(item.value(rowDefaultsKey).toString()).toLongLong();
    const qint64 old = item.value(rowOldValueKey).toLongLong();
    // Only a raised or removed limit leaves persons to fetch.
    if (old == 0 || (limit != 0 && limit <= old))
        return;
    askThenDeselect(say("Reload actors?"), QString(), say("Cancel"), say("Reload"),
                    [] { FVNetworkManager::sharedManager().collectionJobs().reloadCollectionPersons(); });
}

// Applies the new number of rows straight away and takes it back if the cover size test reports
// true.
void SettingsOperations::checkCoverFlowVerticalRowsCount(const QVariantMap &item)
{
    bool ok = false;
    // The conversion flag rejects text and missing values, which would otherwise pass as the
    // number 0.
    const qint64 rows = item.value(rowNewValueKey).toLongLong(&ok);
    if (!ok || rows < 1 || rows >= std::numeric_limits<qint64>::max())
        return;
    // Stored before the test, so the new count is in force while the helper is at work.
    WallSettings::shared().setCoverFlowVerticalRowsCount(rows);
    const QVariant old = item.value(rowOldValueKey);
    QPointer<platform::ViewController> self(m_host.screen);
    SuggestCoverSizeHelper::testCoverSizeWithCoverSize(
        FVCoverFlowViewFlowLayout::itemSizeForRowsCount(rows), m_host.screen, [this, self, old](bool declined) {
            // Two cases keep the new count: the helper reports false, or the row gave no old value
            // that could be restored.
            if (!declined || !old.isValid())
                return;
            WallSettings::shared().setCoverFlowVerticalRowsCount(old.toLongLong());
            if (self)
                m_host.redrawRows();
        });
}

// Leaves all stored values alone and only tells observers to update. The persons sort and display
// operations differ from it just in the notification name.
void SettingsOperations::updateStatistics(const QVariantMap &)
{
    postFromSettings(QStringLiteral("nCollectionItemsAndPersonsCountSettingsDidChange"), m_host.screen);
}

void SettingsOperations::notifyPersonsSortSettingsDidChange(const QVariantMap &)
{
    postFromSettings(PersonsSettings::personsSortSettingsDidChangeNotification, m_host.screen);
}

void SettingsOperations::notifyPersonsDisplaySettingsDidChange(const QVariantMap &)
{
    postFromSettings(PersonsSettings::personsDisplaySettingsDidChangeNotification, m_host.screen);
}

void SettingsOperations::reloadTitles(const QVariantMap &)
{
    reloadCollectionList();
}

void SettingsOperations::onDiscSettingsDidChange(const QVariantMap &)
{
    // Requested before the notification, so observers hear of the change after the list reload has
    // been asked for.
    reloadCollectionList();
    postFromSettings(PersonScreens::onDiscSettingsDidChange, m_host.screen);
}

// Writing a null QDateTime wipes the remembered time of the last call. The row's new value is not
// read, so the date is cleared whichever way the setting went.
void SettingsOperations::updateProfilesDidChange(const QVariantMap &)
{
    SyncSettings::shared().setSynchronizationGetElementsInCollectionLastCallDate(QDateTime());
}

// Has the same effect as an unknown name in run, but its table entry keeps the name listed by
// operationNames.
void SettingsOperations::automaticSynchronizationDidChange(const QVariantMap &)
{
    // The row's switch has stored the setting already.
}

void SettingsOperations::displayBackdropsDidChange(const QVariantMap &)
{
    // Works from the stored value, so the row has to store before it calls. Switching backdrops on
    // needs no action here; switching them off, or having no stored value, drops the cached
    // images.
    if (!settingsStore().value(QStringLiteral("DisplayBackdrops")).toBool())
        CollectionItem::clearBackdropsCache();
}

void SettingsOperations::nestDiscTitleBoxSetsDidChange(const QVariantMap &item)
{
    // The new value has to be stored before the list is reloaded, or the reload would still work
    // with the old one.
    TitleDefaultsSettings::shared().setIsNestDiscTitleBoxSets(item.value(rowNewValueKey).toBool());
    reloadCollectionList();
    reloadDataLater();
}

void SettingsOperations::displayBoxSetContainerDidChange(const QVariantMap &item)
{
    TitleDefaultsSettings::shared().setIsDisplayBoxSetContainer(item.value(rowNewValueKey).toBool());
    reloadCollectionList();
    // The rows are reloaded after a delay and not within this call, which comes from a row of the
    // same table.
    reloadDataLater();
}

// Tells the host first, then stores the theme setting, then reloads the rows at once, unlike the
// box set options, which wait.
void SettingsOperations::useSystemApplicationThemeDidChange(const QVariantMap &item)
{
    m_host.appearanceNeedsRefresh();
    ThemeSettings::shared().setUseSystemApplicationTheme(item.value(rowNewValueKey).toBool());
    m_host.reloadRows();
}

void SettingsOperations::showCompletenessInListDidChange(const QVariantMap &item)
{
    const bool show = item.value(rowNewValueKey).toBool();
    ListViewSettings::shared().setShowCompletenessInList(show);
    // Showing the marker needs no explanation, so the alert below belongs to hiding it only. It
    // has no part in the decision: the value is already stored.
    if (show)
        return;
    CustomAlertController::makeWithTitle(
        QString(),
        say("The community could use your help on improving profiles - if you choose to hide the completeness marker, "
           "remember that you can always sort by completeness in the sort options, to see which titles you can "
           "contribute missing data to, for the benefit for both you and others."))
        ->show();
}

// Switching the option off reloads and notifies immediately; switching it on waits for an answer.
// Until then neither the list nor the observers are told.
void SettingsOperations::preferOriginalTitleDidChange(const QVariantMap &item)
{
    if (!item.value(rowNewValueKey).toBool()) {
        reloadCollectionList();
        postFromSettings(preferOriginalTitleChanged, m_host.screen);
        return;
    }
    // Several translated pieces are joined around quoted examples. In English the middle reads:
    // titles starting with "The", "A" and similar will sort under "T", "A".
    const QString message =
        say("Unlike the primary title, which is accompanied by a ") + QStringLiteral("\"%1\"").arg(say("Sort Title")) +
        say(", such sorting title is not registered for original titles in our service. Therefore, if you enable "
           "this option, titles starting with ") +
        QStringLiteral("\"%1\", \"%2\"").arg(say("The"), say("A")) + say(" and similar will sort under ") +
        QStringLiteral("\"%1\", \"%2\"").arg(say("T"), say("A")) +
        say(", ect., and not under the remaining title. Would you like to enable it?");
    QPointer<platform::ViewController> self(m_host.screen);
    CustomAlertController::makeWithTitle(
        QString(), message,
        QList<AlertAction>{{say("Yes"), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                // Needs no screen: the answer is stored, the list reloaded and the
                                // observers told even if it has gone, and the sender is then null.
                                settingsStore().setValue(preferOriginalTitleKey, true);
                                settingsStore().synchronize();
                                reloadCollectionList();
                                postFromSettings(preferOriginalTitleChanged, self.data());
                            }},
                           {say("No"), AlertAction::Style::Cancel, [this, self](const AlertAction &) {
                                // Overwrites whatever the switch stored, then redraws the rows so
                                // that the switch agrees with the store again.
                                settingsStore().setValue(preferOriginalTitleKey, false);
                                settingsStore().synchronize();
                                if (self)
                                    m_host.redrawRows();
                            }}})
        ->show();
}

// Presents a list of maps, labelled by their name_localized entry, and passes the picked map to
// storeChoice. That setter is a member of UserDefaultsManager, so a new kind of choice needs a
// setter there with the same signature.
void SettingsOperations::chooseLookup(const QString &title, const QVariantList &items, const QString &iconKey,
                                      const QVariantMap &current,
                                      void (UserDefaultsManager::*storeChoice)(const QVariantMap &))
{
    // Compares whole maps, so the current choice must match an entry in every field to be marked.
    // The test for an empty choice keeps an empty entry from being marked when nothing is chosen.
    QVariantList selected;
    for (const QVariant &entry : items)
        if (!current.isEmpty() && entry.toMap() == current)
            selected << entry;
    QPointer<platform::ViewController> self(m_host.screen);
    auto *chooser = new Chooser(items, QStringLiteral("name_localized"), iconKey, selected, false,
                                [this, self, storeChoice](const QVariantList &chosen, bool) {
                                    // Without a picked entry, last() would have nothing to return,
                                    // so the callback ends here and the chooser stays open.
                                    if (chosen.isEmpty())
                                        return;
                                    (UserDefaultsManager::sharedManager().*storeChoice)(chosen.last().toMap());
                                    if (!self)
                                        return;
                                    // Follows the storing, so the reloaded rows show the new
                                    // choice, and precedes the pop that uncovers them.
                                    m_host.reloadRows();
                                    if (platform::NavigationController *navigation = self->navigationController())
                                        navigation->popViewController(true);
                                });
    chooser->setTitle(title);
    chooser->setCanSelectAny(false);
    // The chooser needs a navigation controller to be shown. If the screen has none, nothing
    // appears and the unused chooser is deleted to avoid a leak.
    if (platform::NavigationController *navigation = m_host.screen->navigationController())
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}

// The current country is read through TitleDefaultsSettings and written through
// UserDefaultsManager, so both must refer to the same stored value. The language operation relies
// on the same match.
void SettingsOperations::countryDidPress(const QVariantMap &)
{
    chooseLookup(say("Country"), VOVovazuduZeridav::sharedManager().lookups().getAllCountries(), QStringLiteral("icon_name"),
                 TitleDefaultsSettings::shared().settingsCountry(), &UserDefaultsManager::setSettingsCountry);
}

void SettingsOperations::languageDidPress(const QVariantMap &)
{
    chooseLookup(say("Language"), VOVovazuduZeridav::sharedManager().resourceLookups().getAllLanguagesWithCodes(),
                 QString(), TitleDefaultsSettings::shared().settingsLanguage(),
                 &UserDefaultsManager::setSettingsLanguage);
}

void SettingsOperations::editUserProfile(const QVariantMap &)
{
    m_host.performSegue(AlertMessages::editProfileSegue);
}

// Shows instructions only. The address is inserted into the translated sentence after the lookup,
// so it can change without touching the translations.
void SettingsOperations::importData(const QVariantMap &)
{
    const QString message =
        say("Using a browser on a desktop computer, you can import data from various applications or TXT/CSV files "
           "into Filvano.") +
        QStringLiteral("\n\n") +
        say("Go to %1 from that computer to see additional details.").arg(SettingsToolsConfiguration::importSiteURLString()) +
        QStringLiteral("\n\n") +
        say("Be aware of the use of HTTPS and not HTTP in the address, allowing for secure traffic when you log in.");
    QPointer<platform::ViewController> self(m_host.screen);
    CustomAlertController::makeWithTitle(QString(), message,
                                         QList<AlertAction>{{say("OK"), AlertAction::Style::Cancel,
                                                             [this, self](const AlertAction &) {
                                                                 if (self)
                                                                     m_host.deselectSelectedRow(true);
                                                             }}})
        ->show();
}

// Goes through a chain of checks, and each failed one ends the press with its own message or log
// line. The sync check answers through a callback, so the tool is opened from there and not from
// this function.
void SettingsOperations::importBoxSets(const QVariantMap &)
{
    m_host.deselectSelectedRow(true);
    if (!APIRequest::internetConnectionAvailable()) {
        CustomAlertController::makeWithTitle(say("Internet Required"), say("You must be connected to the internet to add titles"))
            ->show();
        return;
    }
    // Shown just before the check begins, after the connection test, so the early return above
    // never leaves an indicator behind.
    ProgressView::showInView(m_host.screen->view(), say("Checking sync state..."));
    QPointer<platform::ViewController> self(m_host.screen);
    SyncStateCheck::checkSyncState(
        [self](const QVariantMap &result) {
            // The indicator goes first, whatever the result says. If the screen has gone, its view
            // has gone as well and there is nothing to remove.
            if (self)
                ProgressView::removeFromView(self->view());
            // An error takes precedence over the sync flag: with the flag missing, the code below
            // would ask the user to synchronize instead of showing what went wrong.
            if (result.contains(QStringLiteral("error"))) {
                ErrorAlert::showInAlertView(result.value(QStringLiteral("error")).value<platform::Error>());
                return;
            }
            // Without the screen there is nothing to present the tool on, so neither the sync
            // prompt nor the tool is shown.
            if (!self)
                return;
            // A missing flag counts as not synchronized, so the tool opens only on an explicit
            // yes.
            if (!result.value(QStringLiteral("synchronized")).toBool()) {
                FVNetworkManager::sharedManager().prompts().showSynchronizeRequestAlert();
                return;
            }
            const QString identifier = BoxSetsUpdateViewController::navigationIdentifier;
            platform::Registry &registry = platform::Registry::shared();
            // Making the controller is tried only for a registered name; otherwise the name is
            // logged and the press ends.
            if (!registry.hasController(identifier)) {
                platform::logLine(QStringLiteral("Can't find specified view controller.\n%1").arg(identifier));
                return;
            }
            platform::ViewController *tool = registry.makeController(identifier);
            // The style has to be set before the tool is presented: a form sheet on a tablet, the
            // full screen on other devices.
            tool->setModalPresentationStyle(platform::Device::isPad() ? platform::ViewController::ModalPresentationStyle::FormSheet
                                                                      : platform::ViewController::ModalPresentationStyle::FullScreen);
            self->present(tool, true);
        },
        false, FVNetworkManager::sharedManager().shared_from_this());
}

void SettingsOperations::emailCollection(const QVariantMap &)
{
    // The row only starts the mail: it does not stay highlighted whatever the outcome.
    m_host.deselectSelectedRow(true);
    // Tested ahead of the export, which would be wasted if no mail can be sent.
    if (!MailComposer::canSendMail()) {
        CustomAlertController::makeWithTitle(say("Error"), say("You can't send mail from this device"))->show();
        return;
    }
    const QVariantMap data = VOVovazuduZeridav::sharedManager().catalogueExport().generateExportData();
    const QString product = QStringLiteral("Filvano");
    // The paragraphs are translated one by one and joined with a blank line between them, so the
    // order of this list is the order in the mail.
    const QString body =
        QStringList{say("Hi,"), say("This mail contains my film collection from %1.").arg(product),
                    say(" The 'Collection.txt' file contains a simple list of titles."),
                    say(" The 'Collection.csv' file contains a detailed list of titles and data seperated by comma. This "
                       "file can be imported into Microsoft Excel or other programs.")}
            .join(QStringLiteral("\n\n"));
    // The file names match those mentioned in the mail text, so the two have to be changed
    // together.
    const QList<MailComposer::Attachment> attachments{
        {data.value(QStringLiteral("csv")).toByteArray(), QStringLiteral("text/csv"), QStringLiteral("Collection.csv")},
        {data.value(QStringLiteral("txt")).toByteArray(), QStringLiteral("text/plain"), QStringLiteral("Collection.txt")}};
    const MailComposer::Outcome outcome =
        MailComposer::composeWithAttachments(say("My film collection"), body, attachments);
    // The composer can still refuse after the first test, hence the repeated message. Any outcome
    // other than these two passes without an alert.
    if (outcome == MailComposer::Outcome::CannotSend)
        CustomAlertController::makeWithTitle(say("Error"), say("You can't send mail from this device"))->show();
    else if (outcome == MailComposer::Outcome::OpenFailed)
        CustomAlertController::makeWithTitle(say("Error"), say("The mail program could not be opened."))->show();
}

// Logging out needs the Yes button. The highlight is removed for either answer by askThenDeselect.
void SettingsOperations::logout(const QVariantMap &)
{
    askThenDeselect(say("Log out"), say("Are you sure you want to log out?"), say("No"), say("Yes"),
                    [] { LoginManager::sharedManager().logout(); });
}

// Puts a question with two buttons to the user. Either button removes the row's highlight if the
// screen still exists, and only the second one then runs confirmed. The function returns before
// the answer is given.
void SettingsOperations::askThenDeselect(const QString &title, const QString &message, const QString &cancelTitle,
                                         const QString &confirmTitle, std::function<void()> confirmed)
{
    QPointer<platform::ViewController> self(m_host.screen);
    CustomAlertController::makeWithTitle(
        title, message,
        QList<AlertAction>{{cancelTitle, AlertAction::Style::Cancel,
                            [this, self](const AlertAction &) {
                                if (self)
                                    m_host.deselectSelectedRow(true);
                            }},
                           {confirmTitle, AlertAction::Style::Default, [this, self, confirmed](const AlertAction &) {
                                if (self)
                                    m_host.deselectSelectedRow(true);
                                // Runs after the deselection and without a test for the screen, so
                                // a callback must not rely on the screen; those passed in this
                                // file capture nothing. It must not be empty either, because
                                // calling an empty std::function throws.
                                confirmed();
                            }}})
        ->show();
}
