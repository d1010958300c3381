/*
 * Carries out what the user asks for on the episode screen: marking watched, rating, adding,
 * removing, playing, sharing, opening linked screens and reporting wrong data. A handler reads the
 * episode from the screen when it needs it, passes the passcode lock where the action calls for
 * it, shows a sheet, alert or follow-up screen, and hands the result to the synchroniser, the
 * collection interactor or a service. Answers come back through callbacks that hold a QPointer to
 * this object or to the screen, so an answer that arrives after the screen has closed is dropped.
 * Changed values take one path: written to the record first, then queued for upload by key.
 */
#include "episodes-ui/EpisodeDetailsActions.h"

#include "settings/RemoteControlSettings.h"
#include "ui/services/CollectionActionsInteractor.h"
#include "ui/services/CollectionActionsInteractorOutput.h"
#include "database/VOVovazuduZeridav.h"
#include "details/DetailsLinkedScreens.h"
#include "friends/SocialService.h"
#include "episodes-ui/EpisodeDetails.h"
#include "episodes-ui/EpisodeDetailsTable.h"
#include "model/EpisodeDetailsContent.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "personal/PersonalScreens.h"
#include "personal/RatingScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/Registry.h"
#include "platform/views/TableView.h"
#include "service/RecordService.h"
#include "service/ServiceCommands.h"
#include "service/User.h"
#include "homeserver/DownloadsManager.h"
#include "ui/services/DetailsCollaborators.h"
#include "ui/services/LockForEditing.h"
#include "settings/AppError.h"
#include "settings/ErrorAlert.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "sync/FVNetworkManager.h"
#include "account/LoginManager.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/containers/FVWebBrowserViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/TextEditor.h"
#include "ui/theme/ThemeKeys.h"

#include <QDateTime>
#include <QUrl>
#include <utility>

namespace {

// Key of the episode's personal rating, used both to read the stored value and to name the field
// to upload, so the two cannot drift apart.
const QString ratingKey = QStringLiteral("_rating");

using platform::localized;

// The interactor holds its output weakly: this lives as long as the actions and forwards
// failures while the screen exists.
class InteractorOutput : public CollectionActionsInteractorOutput {
public:
    // The ids of the failed items are ignored. The alert is built from the error alone, which is
    // why a static method can show it without reaching back to the actions object.
    void addToCollectionDidFail(const QStringList &, const platform::Error &error) override
    {
        EpisodeDetailsActions::addToCollectionDidFail(error);
    }
};

// Lock check used unless setLockCheck replaces it. It picks the passcode prompt by the kind of
// change, since watched marks have a lock check of their own. Note the order: delay comes before
// the callback here and after it in the calls below.
void defaultLockCheck(platform::ViewController *screen, EpisodeDetailsActions::Lock lock, double delay,
                      std::function<void(int)> answer)
{
    if (lock == EpisodeDetailsActions::Lock::watchedMarking)
        LockForEditing::showPincodeCheckerIfLockedForWatchedMarkingWithCallback(screen, std::move(answer), delay);
    else
        LockForEditing::showPincodeCheckerIfLockedForEditingWithCallback(screen, std::move(answer), delay);
}

} // namespace

// Wires the screen's actions to the shared managers. The screen is kept as a plain pointer and
// must outlive this object; the header shows the screen owning its actions through a unique_ptr.
EpisodeDetailsActions::EpisodeDetailsActions(EpisodeDetails *screen)
    : m_screen(screen), m_lockCheck(defaultLockCheck), m_output(std::make_shared<InteractorOutput>())
{
    // The task manager has to exist before the interactor is built below, because the interactor
    // is given the value that taskManager() returns at that moment.
    FVNetworkManager &network = FVNetworkManager::sharedManager();
    // The synchroniser's own task manager runs the add task.
    if (!network.runValues().taskManager())
        network.instantiateTaskManager();
    UserDefaultsManager &defaults = UserDefaultsManager::sharedManager();
    m_interactor = std::make_shared<CollectionActionsInteractor>(m_output, VOVovazuduZeridav::sharedManager(), network,
                                                                 network.runValues().taskManager(), LoginManager::sharedManager(),
                                                                 DownloadsManager::sharedManager(), defaults, defaults.settings());
}

EpisodeDetailsActions::~EpisodeDetailsActions() = default;

// Replaces the passcode prompt. An empty function brings the default back, so m_lockCheck can be
// called without testing it first.
void EpisodeDetailsActions::setLockCheck(LockCheck check)
{
    m_lockCheck = check ? std::move(check) : LockCheck(defaultLockCheck);
}

// Runs the lock check and passes its raw answer on, Cancelled included, so each caller has to test
// for Cancelled itself. The answer may come long after the call; if this object is gone by then,
// the caller's function is not run.
void EpisodeDetailsActions::withLock(Lock lock, double delay, std::function<void(int answer)> answer)
{
    QPointer<EpisodeDetailsActions> guard(this);
    m_lockCheck(m_screen, lock, delay, [guard, answer = std::move(answer)](int result) {
        if (guard)
            answer(result);
    });
}

// Read from the screen at each call, not cached. The step buttons can replace the episode, so code
// that runs after a prompt gets the episode shown at that time, and it may be null.
std::shared_ptr<EpisodeItem> EpisodeDetailsActions::episode() const
{
    return m_screen->episode();
}

// Shows a follow-up screen: pushed when the episode screen sits in a navigation controller,
// otherwise presented modally inside a new one so that it still has a navigation bar. popScreen
// undoes either form.
void EpisodeDetailsActions::pushOrPresent(platform::ViewController *controller)
{
    if (platform::NavigationController *navigation = m_screen->navigationController()) {
        navigation->pushViewController(controller, true);
        return;
    }
    m_screen->present(new FVBaseNavigationController(controller), true);
}

// Closes whatever pushOrPresent or a popover put over the episode screen.
void EpisodeDetailsActions::popScreen(bool animated)
{
    platform::NavigationController *navigation = m_screen->navigationController();
    // Popping is limited to the case where another controller is on top, so the episode screen
    // itself is not popped. When it is on top, as with the watched popover on iPad, a presented
    // controller is dismissed instead; with neither, nothing happens.
    if (navigation && navigation->topViewController() != m_screen)
        navigation->popViewController(animated);
    else if (m_screen->presentedViewController())
        m_screen->dismiss(animated);
}

// Common end of the watched and rating changes. When the upload is accepted, the screen reloads
// once the synchroniser reports that the operation has stopped.
void EpisodeDetailsActions::storeAndUpload(const QVariant &value, const QString &key)
{
    const std::shared_ptr<EpisodeItem> shown = episode();
    if (!shown)
        return;
    // The value must be on the record before the request below, which receives just the key and
    // the record, not the value.
    shown->setDataValue(value, key);
    // Refused (a whole-collection job runs): no stop will come to reload the screen, so it shows
    // the stored record again rather than a value that only looks saved.
    if (!FVNetworkManager::sharedManager().itemRequests().uploadPersonalDataKeys(QStringList{key}, shown))
        m_screen->reloadEpisode();
}

// Shows an action sheet and calls chosen with the index and title of the picked button; cancelling
// or closing it without a choice calls nothing. An empty destructive title stands for no such
// button, and a negative anchorTag for no bar item to point at.
void EpisodeDetailsActions::showSheet(const QString &title, const QString &cancel, const QString &destructive, const QStringList &entries,
                                      int anchorTag, std::function<void(qint64 index, const QString &title)> chosen)
{
    QPointer<EpisodeDetails> screen(m_screen);
    // The callback needs the sheet to look up titles and the cancel index, but it is created
    // before the sheet exists. The shared holder is filled right after construction, and its
    // QPointer reads as null once the sheet is deleted.
    auto holder = std::make_shared<QPointer<FVActionSheetViewController>>();
    auto *sheet = new FVActionSheetViewController(title, cancel, destructive, entries, FVActionSheetMode::FVActionSheetModeDefault,
                                                  [screen, holder, chosen = std::move(chosen)](qint64 index) {
                                                      // Cleared before chosen runs, because the choice may
                                                      // open another sheet, as Delete does with its
                                                      // confirmation. Clearing afterwards would wipe out
                                                      // the record of that new sheet.
                                                      if (screen)
                                                          screen->setCurrentActionSheet(nullptr);
                                                      FVActionSheetViewController *answered = *holder;
                                                      if (!screen || !answered || index == FVActionSheetViewController::NSNotFound
                                                          || index == answered->cancelButtonIndex())
                                                          return;
                                                      chosen(index, answered->buttonTitleAtIndex(index));
                                                  },
                                                  m_screen);
    *holder = sheet;
    m_screen->setCurrentActionSheet(sheet);
    // Bar items serve as anchors on iPad alone. If the item with this tag is not on the bar at the
    // moment, the lookup gives null and the sheet is shown over the whole view instead.
    platform::BarButtonItem *anchor = anchorTag >= 0 && Toolbox::isIPad() ? m_screen->buttonWithTag(anchorTag) : nullptr;
    if (anchor)
        sheet->showFromController(m_screen, anchor, true);
    else
        sheet->showFromController(m_screen, m_screen->view(), QRectF(), true);
}

// ---- watched

void EpisodeDetailsActions::changeWatchedEventsInPersonalDataDidPress(platform::BarButtonItem *)
{
    // This setting picks between two behaviours: off, the button toggles a single watched mark;
    // on, it opens an editor for the list of watched events.
    const bool extended = platform::SettingsStore::standard().value(QStringLiteral("WatchedOptionExtended")).toBool();
    // The prompt gets a delay of 0.6 just when the editor is going to open on a phone. The plain
    // toggle and the iPad popover use 0.
    const double delay = extended && !Toolbox::isIPad() ? 0.6 : 0;
    QPointer<EpisodeDetailsActions> guard(this);
    withLock(Lock::watchedMarking, delay, [guard, extended](int answer) {
        const std::shared_ptr<EpisodeItem> shown = guard ? guard->episode() : nullptr;
        if (answer == LockForEditing::Cancelled || !shown)
            return;
        const QVariantList stored = shown->value(RecordService::watchedEventsKey).toList();
        // Toggle: any stored events, be it one or five, are replaced by an empty list, which marks
        // the episode unwatched. With none stored, one event is added with the current time in
        // seconds, so 1500 ms would be stored as 1.5.
        if (!extended) {
            QVariantList events;
            if (stored.isEmpty())
                events.append(QVariantMap{{QStringLiteral("date"), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0},
                                          {QStringLiteral("name"), localized("Me")}});
            guard->storeAndUpload(events, RecordService::watchedEventsKey);
            return;
        }
        // The callback compares the edited list with the one the editor was opened with, so
        // closing it unchanged causes no upload. The editor is closed in both cases, after the
        // change has been stored.
        platform::ViewController *editor =
            makeItemsEditor(stored, shown->serviceId(), ItemsEditorMode::ItemsEditorModeWatchedEvents,
                            [guard, stored](const QVariantList &edited) {
                                if (!guard)
                                    return;
                                if (edited != stored)
                                    guard->storeAndUpload(edited, RecordService::watchedEventsKey);
                                guard->popScreen(true);
                            });
        if (!Toolbox::isIPad()) {
            guard->pushOrPresent(editor);
            return;
        }
        // On iPad the editor is shown as a popover. It needs something to point at before it is
        // presented: the watched button if it is on the bar, otherwise the screen's view.
        auto *navigation = new FVBaseNavigationController(editor);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        if (platform::BarButtonItem *anchor = guard->m_screen->buttonWithTag(EpisodeDetails::watchedTag))
            popover->setBarButtonItem(anchor);
        else
            popover->setSourceView(guard->m_screen->view());
        popover->setBackgroundColor(FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
        guard->m_screen->present(navigation, true);
    });
}

// ---- rating

void EpisodeDetailsActions::changeRatingInPersonalDataDidPress(const QVariantMap &)
{
    const std::shared_ptr<EpisodeItem> shown = episode();
    if (!shown)
        return;
    QPointer<EpisodeDetailsActions> guard(this);
    platform::ViewController *rating = makeRatingScreen({shown->value(ratingKey).toDouble()}, [guard](double value) {
        if (guard)
            guard->changeRatingInPersonalDataCallback(value);
    });
    pushOrPresent(rating);
}

void EpisodeDetailsActions::changeRatingInPersonalDataCallback(double rating)
{
    // The rating screen is closed first, so it goes away even when one of the checks below finds
    // nothing to store.
    popScreen(true);
    const std::shared_ptr<EpisodeItem> shown = episode();
    if (!shown)
        return;
    const QVariant stored = shown->value(ratingKey);
    if (stored.isValid() && !stored.isNull() && stored.toDouble() == rating)
        return;
    const qint64 whole = qint64(rating);
    // A reset (-1) or no stars of an episode that has no rating of its own changes nothing.
    const bool rated = stored.toDouble() > 0;
    // With 4 stored, a 0 or -1 passes this test and is uploaded, clearing the rating. With nothing
    // stored, or with an earlier -1, the same input is dropped because stored is not above zero.
    if ((whole == 0 || whole == -1) && !rated)
        return;
    storeAndUpload(rating, ratingKey);
}

// ---- removal

void EpisodeDetailsActions::deletePressed(platform::BarButtonItem *)
{
    deleteCollectionItemIfNeeded();
}

// Queues the removal without asking anything. Confirmation and the lock check are the caller's
// duty.
void EpisodeDetailsActions::queueRemoval()
{
    if (const std::shared_ptr<EpisodeItem> shown = episode())
        FVNetworkManager::sharedManager().itemRequests().removeCollectionItems({shown});
}

// Asks the lock first, and its answer decides the rest: Cancelled stops, Passed removes at once,
// and any other answer, where no passcode was entered, leads to a confirmation sheet. The phone's
// action sheet and the trash button both end up here.
void EpisodeDetailsActions::deleteCollectionItemIfNeeded()
{
    QPointer<EpisodeDetailsActions> guard(this);
    withLock(Lock::editing, 0, [guard](int answer) {
        if (!guard || answer == LockForEditing::Cancelled)
            return;
        // The passcode was just given: no second question.
        if (answer == LockForEditing::Passed) {
            guard->queueRemoval();
            return;
        }
        EpisodeDetails *screen = guard->m_screen;
        // A sheet that is still open on iPad is closed with its own cancel index, so its callback
        // treats this as a cancel and runs no action before the confirmation appears.
        if (Toolbox::isIPad())
            if (FVActionSheetViewController *sheet = screen->currentActionSheet())
                sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
        guard->showSheet(localized("Are you sure?"), localized("No"), Toolbox::isIPad() ? localized("Delete") : localized("Yes"), {}, EpisodeDetails::trashTag,
                         // Without other entries the only choice besides "No" is the destructive one.
                         [guard](qint64, const QString &) {
                             if (!guard)
                                 return;
                             // The sheet may have stayed open for a while, so the lock is asked
                             // once more after the tap. Here every answer but Cancelled removes
                             // the episode, as the question has already been answered.
                             guard->withLock(Lock::editing, 0, [guard](int again) {
                                 if (guard && again != LockForEditing::Cancelled)
                                     guard->queueRemoval();
                             });
                         });
    });
}

// ---- adding

void EpisodeDetailsActions::addEpisode()
{
    // Hands the episode to the interactor, which reports a failure through InteractorOutput. The
    // lock check has to be done before this call.
    if (const std::shared_ptr<EpisodeItem> shown = episode())
        m_interactor->addCollectionItems({shown});
}

// Adds the episode after the lock check. If the series is in the collection through disc titles
// alone, a warning comes first and the episode is added on OK; Cancel has an empty handler and
// changes nothing.
void EpisodeDetailsActions::addToCollectionPressed(platform::BarButtonItem *)
{
    QPointer<EpisodeDetailsActions> guard(this);
    withLock(Lock::editing, 0, [guard](int answer) {
        const std::shared_ptr<EpisodeItem> shown = guard ? guard->episode() : nullptr;
        if (answer == LockForEditing::Cancelled || !shown)
            return;
        // An episode without a series record is added directly, like one whose series is also held
        // outside disc titles.
        const std::shared_ptr<SerieItem> serie = shown->serie();
        if (!serie || !serie->isOnlyOnDisk()) {
            guard->addEpisode();
            return;
        }
        const auto add = [guard](const AlertAction &) {
            if (guard)
                guard->addEpisode();
        };
        CustomAlertController::makeWithTitle(
            {},
            localized("This TV Series is currently only in your collection as part of one or more disc titles. If you manually add "
                 "episodes that are not on these disc titles, the TV Series will be added to your collection outside the disc "
                 "titles, and will not be removed even when removing the disc titles."),
            QList<AlertAction>{{localized("Cancel"), AlertAction::Style::Cancel, {}}, {localized("OK"), AlertAction::Style::Default, add}})
            ->show();
    });
}

// The error is passed through AppError first, and the alert's title and text are both derived from
// the resulting error, so that they describe the same failure.
void EpisodeDetailsActions::addToCollectionDidFail(const platform::Error &error)
{
    const AppError wrapped(error);
    const platform::Error shown = wrapped.error();
    ErrorAlert::showInAlertViewWithTitle(shown, AppError::alertTitle(shown), AppError::alertMessage(shown));
}

// ---- play

void EpisodeDetailsActions::playButtonDidPress(platform::BarButtonItem *)
{
    // Builds the play menu from the episode and shows it; the user's pick comes back in
    // handlePlayItem. The menu maker is supplied from outside, so it may be unset, or may return
    // null when there is nothing to show.
    const std::shared_ptr<EpisodeItem> shown = episode();
    const auto &playMenu = DetailsCollaborators::shared().playMenu;
    if (!shown)
        return;
    if (!playMenu) {
        platform::logLine(QStringLiteral("The play menu is not available yet"));
        return;
    }
    QPointer<EpisodeDetailsActions> guard(this);
    platform::ViewController *menu = playMenu(DetailsPlayMenu::generatePlayMenuContent(*shown), [guard](const std::optional<FVPlayItem> &item) {
        if (guard)
            guard->handlePlayItem(item);
    });
    if (!menu)
        return;
    // The bar is made visible before the push, so the menu does not open under a hidden bar that
    // would leave it without a back button.
    if (platform::NavigationController *navigation = m_screen->navigationController())
        navigation->setNavigationBarHidden(false, false);
    pushOrPresent(menu);
}

// Receives the menu's result. An empty item closes the menu without playing, while an item of a
// type not listed below is ignored and leaves the menu open.
void EpisodeDetailsActions::handlePlayItem(const std::optional<FVPlayItem> &item)
{
    if (!item) {
        popScreen(true);
        return;
    }
    const int type = item->playItemType;
    if (type != 0 && type != 6 && type != 7 && type != 8)
        return;
    // The remote subsystem opens its configuration ("Add") or makes the target current and,
    // when the user wants it, its remote screen.
    const bool jump = type == 0 || platform::SettingsStore::standard().value(QStringLiteral("JumpToRemote")).toBool();
    // The menu is closed before the target is called, so that the target can open its own screen
    // from the episode screen. The closing is animated just when no jump follows: type 6 with
    // JumpToRemote off animates, while type 0 does not, whatever the setting.
    popScreen(!jump);
    if (const auto &target = DetailsCollaborators::shared().playTarget)
        target(m_screen, *item);
}

// ---- share and the phone's action sheet

void EpisodeDetailsActions::shareSocialDidPress(platform::BarButtonItem *)
{
    // An open sheet is closed as cancelled first, so that two sheets do not lie over each other
    // and the old one triggers no action.
    if (FVActionSheetViewController *sheet = m_screen->currentActionSheet())
        sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    QPointer<EpisodeDetailsActions> guard(this);
    // The choice is read by index, so the branches must keep the order of the entries: 0 is
    // Facebook, 1 is Twitter. This works because the list is fixed and has no destructive button.
    showSheet(localized("Share"), localized("Cancel"), {}, {localized("Facebook"), localized("Twitter")}, EpisodeDetails::shareTag, [guard](qint64 index, const QString &) {
        if (!guard)
            return;
        if (index == 0)
            guard->shareFacebookDidPress();
        else if (index == 1)
            guard->shareTwitterDidPress();
    });
}

void EpisodeDetailsActions::shareFacebookDidPress()
{
    if (const std::shared_ptr<EpisodeItem> shown = episode())
        SocialService::postToSocialWithCollectionItem(shown, QStringLiteral("SocialPostTypeShareTitleF"), {});
}

void EpisodeDetailsActions::shareTwitterDidPress()
{
    if (const std::shared_ptr<EpisodeItem> shown = episode())
        SocialService::postToSocialWithCollectionItem(shown, QStringLiteral("SocialPostTypeShareTitleT"), {});
}

// Builds one sheet out of what the user may do with this episode. Delete needs the episode to be
// in the collection as well as the remove permission; Play and sharing need the manage permission,
// and Play also an enabled remote.
void EpisodeDetailsActions::actionPressed(platform::BarButtonItem *)
{
    const std::shared_ptr<EpisodeItem> shown = episode();
    if (!shown)
        return;
    const QString destructive =
        shown->isInCollection() && m_screen->ownerSupports(UserPermissionRemove) ? localized("Delete") : QString();
    QStringList entries;
    if (m_screen->ownerSupports(UserPermissionManage)) {
        if (RemoteControlSettings::shared().isRemoteEnabled())
            entries << localized("Play");
        entries << localized("Share on Facebook") << localized("Share on Twitter");
    }
    // Since Play and Delete can be absent, an index has no fixed meaning here and the choice is
    // matched by its title. The titles must come from the same localized keys as the entries, and
    // the first match wins, so two buttons must not share a translation.
    QPointer<EpisodeDetailsActions> guard(this);
    // No anchor: the phone's sheet lies over the screen.
    showSheet({}, localized("Cancel"), destructive, entries, -1, [guard, destructive](qint64, const QString &title) {
        if (!guard)
            return;
        if (title == localized("Play"))
            guard->playButtonDidPress();
        else if (title == localized("Share on Facebook"))
            guard->shareFacebookDidPress();
        else if (title == localized("Share on Twitter"))
            guard->shareTwitterDidPress();
        else if (!destructive.isEmpty() && title == destructive)
            guard->deleteCollectionItemIfNeeded();
    });
}

// ---- rows

void EpisodeDetailsActions::openOnIMDBDidPress(const QVariantMap &info)
{
    // The IMDb id is the row's title value. A row without one does nothing.
    const QString imdbId = info.value(QStringLiteral("detailInfo")).toMap().value(FVCollectionItemDetailsRowKeyTitleValue).toString();
    if (imdbId.isEmpty())
        return;
    // The IMDb application is tried first, and its handler answers true when it has opened the
    // address. Without a handler, or when it answers false, the web page opens in a full-screen
    // browser.
    const auto &openApplication = DetailsCollaborators::shared().openApplicationURL;
    if (openApplication && openApplication(DetailsConfiguration::imdbApplicationURL(imdbId)))
        return;
    auto *browser = new FVWebBrowserViewController;
    browser->setUrlString(DetailsConfiguration::imdbWebAddress(imdbId));
    auto *navigation = new FVBaseNavigationController(browser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FullScreen);
    m_screen->present(navigation, true);
}

void EpisodeDetailsActions::openPersonDidPress(const QVariantMap &info)
{
    const QString name = info.value(QStringLiteral("detailInfo")).toMap().value(FVCollectionItemDetailsRowKeyTitleValue).toString();
    const Storyboard storyboard = Storyboard::mainForDevice();
    // The person screen is looked up by name in the device's storyboard. Asking the registry first
    // turns an unregistered screen into a log line instead of a failed creation.
    if (!platform::Registry::shared().hasController(DetailsLinkedScreens::personDetails, storyboard.name())) {
        platform::logf("No person screen to open %@", name);
        return;
    }
    platform::ViewController *person = platform::Registry::shared().makeController(DetailsLinkedScreens::personDetails, storyboard.name());
    if (!person)
        return;
    // The name is set before the screen is shown, so it is there when the view loads. A controller
    // that lacks this interface is still opened, just without a name.
    if (auto *screen = dynamic_cast<PersonDetailsScreen *>(person)) {
        screen->setDontAllowOpenTitles(true);
        screen->setPersonName(name);
    }
    pushOrPresent(person);
}

// Opens the full text of a row in a read-only editor. The text is taken from the record by the
// row's key, not from the row itself, and the section's header in the table becomes the title.
void EpisodeDetailsActions::openDescriptionDidPress(const QVariantMap &info)
{
    const std::shared_ptr<EpisodeItem> shown = episode();
    if (!shown)
        return;
    const QString key = info.value(QStringLiteral("detailInfo")).toMap().value(FVCollectionItemDetailsRowKeyKey).toString();
    const platform::IndexPath path = info.value(QStringLiteral("indexPath")).value<platform::IndexPath>();
    auto *editor = new TextEditor(shown->value(key).toString(), {});
    editor->setIsEditable(false);
    editor->setIsMultiline(true);
    editor->navigationItem()->setTitle(m_screen->table().titleForHeaderInSection(m_screen->tableView(), path.section()));
    pushOrPresent(editor);
}

// Explains first that data may be inherited from another language. Yes opens the help page; No is
// not a plain cancel but goes on to the issue editor, so its handler must stay even though the
// button has the Cancel style.
void EpisodeDetailsActions::reportIncorrectDataDidPress(const QVariantMap &)
{
    QPointer<EpisodeDetailsActions> guard(this);
    const auto readMore = [guard](const AlertAction &) {
        if (!guard)
            return;
        // The help page opens outside this screen, so the tapped row would still be highlighted on
        // return. An invalid path means that no row is selected.
        if (platform::TableView *table = guard->m_screen->tableView()) {
            const platform::IndexPath selected = table->indexPathForSelectedRow();
            if (selected.isValid())
                table->deselectRowAtIndexPath(selected, false);
        }
        if (const auto &open = DetailsCollaborators::shared().openExternalURL)
            open(DetailsConfiguration::inheritedLanguageDataHelpURL());
    };
    const auto describe = [guard](const AlertAction &) {
        if (guard)
            guard->showIssueEditor();
    };
    CustomAlertController::makeWithTitle(
        {},
        localized("Language and country specific data may not always be available for all languages and countries, and the data "
             "presented may be inherited from other languages or countries. Would you like to read more about this?"),
        QList<AlertAction>{{localized("No"), AlertAction::Style::Cancel, describe}, {localized("Yes"), AlertAction::Style::Default, readMore}})
        ->show();
}

void EpisodeDetailsActions::showIssueEditor()
{
    QPointer<EpisodeDetailsActions> guard(this);
    // An empty description sends nothing, but the editor closes either way. The report is started
    // first; its progress overlay is placed on the episode screen's view and is visible once the
    // editor has gone.
    auto *editor = new TextEditor({}, [guard](const QString &description) {
        if (!guard)
            return;
        if (!description.isEmpty())
            guard->sendReport(description);
        guard->popScreen(true);
    });
    editor->setIsMultiline(true);
    editor->navigationItem()->setTitle(localized("Issue description"));
    pushOrPresent(editor);
}

// Sends the description with the episode's id, country and language, which tell the service which
// version of the data is meant. The overlay stays until the reply arrives.
void EpisodeDetailsActions::sendReport(const QString &description)
{
    const std::shared_ptr<EpisodeItem> shown = episode();
    if (!shown)
        return;
    const QVariantMap params{{QStringLiteral("description"), description},
                             {QStringLiteral("id"), shown->serviceId()},
                             {QStringLiteral("type"), QStringLiteral("TVEpisode")},
                             {QStringLiteral("country"), shown->serviceCountryCountryName()},
                             {QStringLiteral("language"), shown->serviceLanguageCode()}};
    ProgressView::showInView(m_screen->view(), localized("Sending..."));
    // The reply touches the screen alone, so the screen is what gets guarded, not this object.
    QPointer<EpisodeDetails> screen(m_screen);
    // Not silent: the service client shows a failure itself.
    ServiceCommands::reportIncorrectData(QStringLiteral("ReportTVElementIncorrectData"), params,
                                         [screen](const QVariant &, const platform::Error &error) {
                                             // The reply is moved to the main queue because it
                                             // changes views. The overlay is removed before the
                                             // error is looked at, so it goes away after a failure
                                             // too; the thanks are shown just for a null error.
                                             platform::DispatchQueue::main().async([screen, error] {
                                                 if (!screen)
                                                     return;
                                                 ProgressView::removeFromView(screen->view());
                                                 if (!error.isNull())
                                                     return;
                                                 CustomAlertController::makeWithTitle(
                                                     localized("Thank you!"), localized("You will receive an e-mail when the report have been handled."))
                                                     ->show();
                                             });
                                         });
}
