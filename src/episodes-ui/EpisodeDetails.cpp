/*
 * Shows one episode as a header above a table of details, with bar buttons that depend on
 * ownership and permissions. Setting an episode, stepping to a neighbour or a finished sync leads
 * to reloadEpisode, which fills the record from the database or the service and then calls
 * reloadData to rebuild table, header and buttons. Service loads run one at a time on the screen's
 * own queue and report back on the main queue. A counter of running loads drives the activity
 * indicator and delays a reload asked for meanwhile. Nothing is loaded until the first layout has
 * happened.
 */
#include "episodes-ui/EpisodeDetails.h"

#include "database/ParentalControl.h"
#include "episodes-ui/EpisodeDetailsActions.h"
#include "episodes-ui/EpisodeDetailsTable.h"
#include "model/EpisodeDetailsContent.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "service/User.h"
#include "settings/ErrorAlert.h"
#include "settings/RemoteControlSettings.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QHash>
#include <QPointer>
#include <utility>

namespace {

const QString preferOriginalTitleChanged = QStringLiteral("PreferOriginalTitleSettingsChanged");

// The row actions, by the names the details rows give them.
const QHash<QString, void (EpisodeDetailsActions::*)(const QVariantMap &)> &rowActions()
{
    // Built once on first use. The keys include the trailing colon and must match the rows' action
    // names exactly, as performRowAction looks them up by the whole text.
    static const QHash<QString, void (EpisodeDetailsActions::*)(const QVariantMap &)> table{
        {QStringLiteral("changeRatingInPersonalDataDidPress:"), &EpisodeDetailsActions::changeRatingInPersonalDataDidPress},
        {QStringLiteral("openOnIMDBDidPress:"), &EpisodeDetailsActions::openOnIMDBDidPress},
        {QStringLiteral("openPersonDidPress:"), &EpisodeDetailsActions::openPersonDidPress},
        {QStringLiteral("openDescriptionDidPress:"), &EpisodeDetailsActions::openDescriptionDidPress},
        {QStringLiteral("reportIncorrectDataDidPress:"), &EpisodeDetailsActions::reportIncorrectDataDidPress},
    };
    return table;
}

} // namespace

EpisodeDetails::EpisodeDetails(QObject *parent)
    : FVBaseViewController(parent), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("EpisodeDetails")))
{
    // One operation at a time is what keeps two loads from writing the same record; raising the
    // limit would break that.
    m_queue->setMaxConcurrentOperationCount(1);
    // Both helpers refer back to this screen and are owned by it. They are made here, before
    // viewDidLoad hands the table helper to the table view.
    m_actions = std::make_unique<EpisodeDetailsActions>(this);
    m_table = std::make_unique<EpisodeDetailsTable>(*this);
}

EpisodeDetails::~EpisodeDetails()
{
    // A load already running may still finish later. Its result is then dropped by the QPointer
    // check in runServiceLoad.
    m_queue->cancelAllOperations();
    // The view goes after this object: nothing in it may call back into the screen.
    if (platform::TableView *table = tableView()) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
    // Null when the view was never loaded, since the header controller is made in viewDidLoad.
    if (m_topViewController)
        m_topViewController->setDelegate(nullptr);
    // An open sheet is closed as if cancelled, without animation, so that it does not stay up
    // after the screen it belongs to.
    if (Toolbox::isIPad())
        if (FVActionSheetViewController *sheet = m_currentActionSheet)
            sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    m_observers.clear();
}

const std::shared_ptr<CollectionActionsInteractor> &EpisodeDetails::interactor() const
{
    return m_actions->interactor();
}

// Before the first layout the episode is only remembered; viewDidLayoutSubviews then starts the
// load.
void EpisodeDetails::setEpisode(const std::shared_ptr<EpisodeItem> &episode)
{
    m_episode = episode;
    if (m_isInitialLayoutPerformed)
        reloadEpisode();
}

void EpisodeDetails::setDelegate(EpisodeDetailsDelegate *delegate)
{
    // The delegate decides whether there is a previous or next episode, so the step buttons have
    // to be worked out again after a change.
    m_delegate.set(delegate);
    if (m_isInitialLayoutPerformed)
        reloadData();
}

// The owner is the series' user, or the episode's own user when it has no series. Without a known
// owner the permission counts as granted.
bool EpisodeDetails::ownerSupports(qint64 permission) const
{
    const std::shared_ptr<SerieItem> serie = m_episode ? m_episode->serie() : nullptr;
    const std::shared_ptr<User> owner = serie ? serie->user() : (m_episode ? m_episode->user() : nullptr);
    return !owner || owner->isSupportPermission(permission);
}

// An episode in the collection is owned as it is; one that is only connected to a disc must also
// be in the database. makeButtons uses a looser test, where the disc connection alone is enough.
bool EpisodeDetails::isEpisodeOwned() const
{
    return m_episode && (m_episode->isInCollection() || (m_episode->isDiscConnected() && m_episode->isInDatabase()));
}

// ---- view life cycle

void EpisodeDetails::loadView()
{
    setView(new platform::View(QRectF(QPointF(), platform::Device::screenSize())));
}

void EpisodeDetails::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    observeNotifications();
    m_topViewController = new EpisodeDetailsTopView;
    m_topViewController->setDelegate(this);
    addChildViewController(m_topViewController);
    auto *table = new platform::TableView(view()->bounds(), platform::TableView::Style::Grouped, view());
    // The header's view is placed between addChildViewController and
    // didMoveToParentViewController, the order view controller containment expects.
    table->setTableHeaderView(m_topViewController->view());
    m_topViewController->didMoveToParentViewController(this);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setDataSource(m_table.get());
    table->setDelegate(m_table.get());
    setTableView(table);
    // Sets the colours and also does the table's first reload, so it has to come after
    // setTableView.
    applicationThemeDidChange();
}

void EpisodeDetails::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    platform::TableView *table = tableView();
    // Without a table there is nothing to colour yet; viewDidLoad calls this again once the table
    // is set.
    if (!table)
        return;
    table->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    table->setSeparatorColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    table->reloadData();
}

void EpisodeDetails::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    navigationItem()->setLeftItemsSupplementBackButton(true);
    // Clears the row that was tapped to open another screen, so that it is not still highlighted
    // on return.
    if (platform::TableView *table = tableView()) {
        const platform::IndexPath selected = table->indexPathForSelectedRow();
        if (selected.isValid())
            table->deselectRowAtIndexPath(selected, true);
    }
}

void EpisodeDetails::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // Layout passes repeat, for example on rotation, but only the first may start the load.
    if (m_isInitialLayoutPerformed)
        return;
    // Nothing loads before the first layout.
    m_isInitialLayoutPerformed = true;
    reloadEpisode();
}

void EpisodeDetails::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent();
}

void EpisodeDetails::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::episodeDetails);
}

// ---- notifications

void EpisodeDetails::observeNotifications()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // Handlers run on the main queue whatever thread posted.
    const auto observe = [this, &center](const QString &name, std::function<void(const QVariantMap &)> handler) {
        // A handler can be queued on the main queue when the screen goes away. The handlers
        // capture a plain this, so the guard must be checked before they are called.
        QPointer<EpisodeDetails> guard(this);
        m_observers.push_back(observeWithName(center, name, nullptr, &platform::DispatchQueue::main(),
                                              [guard, handler](const platform::Notification &n) {
                                                  if (guard)
                                                      handler(n.userInfo);
                                              }));
    };
    observe(FVNetworkManager::syncOperationDidStartNotification,
            [this](const QVariantMap &info) { collectionItemSyncOperationDidStart(info); });
    observe(FVNetworkManager::syncOperationDidStopNotification,
            [this](const QVariantMap &info) { collectionItemSyncOperationDidStop(info); });
    // Only the wording of the rows can change here, so the content is rebuilt from the record
    // without asking the service.
    observe(preferOriginalTitleChanged, [this](const QVariantMap &) { reloadData(); });
    // The lock affects which buttons and rows are shown, not the record, so the existing content
    // is kept and just drawn again.
    observe(ParentalControl::parentalLockChangedNotification, [this](const QVariantMap &) {
        createButtons();
        tableView()->reloadData();
    });
}

// True when the notification's id is that of the episode or of its series, as a sync of the series
// also touches its episodes.
bool EpisodeDetails::concernsEpisode(const QVariantMap &userInfo) const
{
    if (!m_episode)
        return false;
    const QString id = userInfo.value(QStringLiteral("id")).toString();
    // An empty id must not match, or it would equal the empty id of an episode whose series is
    // unknown.
    if (id.isEmpty())
        return false;
    if (id == m_episode->serviceId())
        return true;
    // The id stored in the episode is preferred; the series object is asked only when that is
    // empty.
    QString serieId = m_episode->value(QStringLiteral("serie_item_id_on_server")).toString();
    if (serieId.isEmpty())
        if (const std::shared_ptr<SerieItem> serie = m_episode->serieItem())
            serieId = serie->serviceId();
    return id == serieId;
}

void EpisodeDetails::collectionItemSyncOperationDidStart(const QVariantMap &userInfo)
{
    if (concernsEpisode(userInfo))
        showProgress(FVNetworkManager::sharedManager().runValues().activity());
}

void EpisodeDetails::collectionItemSyncOperationDidStop(const QVariantMap &userInfo)
{
    if (!concernsEpisode(userInfo))
        return;
    // The progress view goes away at once, even when the reload itself has to wait for a running
    // load.
    hideProgress();
    // A service load is filling the record: reloading now would have two threads fill it, and
    // the load would then overwrite what the stop brought.
    if (isLoading()) {
        // Picked up by serviceLoadDidEnd when the last load has finished. Several stops during one
        // load lead to a single reload.
        m_reloadAfterLoad = true;
        return;
    }
    reloadEpisode();
}

void EpisodeDetails::showProgress(const QString &text)
{
    ProgressView::showInView(view(), text);
}

void EpisodeDetails::hideProgress()
{
    ProgressView::removeFromView(view());
}

// ---- loading

bool EpisodeDetails::finalizeWithError(const std::optional<platform::Error> &error)
{
    // Returns whether there was an error, so a caller can pass an optional result straight in.
    if (!error)
        return false;
    QPointer<EpisodeDetails> guard(this);
    // The block runs after this method has returned, so it needs its own copy instead of the
    // reference.
    const platform::Error shown = *error;
    platform::DispatchQueue::main().async([guard, shown] {
        // Only removing the progress view needs the screen. The alert is shown even if the screen
        // has gone.
        if (guard)
            ProgressView::removeFromView(guard->view());
        ErrorAlert::showInAlertView(shown);
    });
    return true;
}

// Runs load on the screen's queue and done on the main queue. The load receives the episode as its
// argument and must not touch the screen; done may, and is skipped when the screen is gone or
// shows another episode.
void EpisodeDetails::runServiceLoad(std::function<std::optional<platform::Error>(const std::shared_ptr<EpisodeItem> &)> load,
                                    std::function<void(bool failed)> done)
{
    // Taken now, because m_episode may be changed by the time the operation runs. The shared
    // pointer also keeps the record alive until the load ends.
    const std::shared_ptr<EpisodeItem> episode = m_episode;
    ++m_serviceLoads;
    m_topViewController->setShowActivityIndicator(true);
    QPointer<EpisodeDetails> guard(this);
    // One load at a time on the screen's own queue: two threads never fill one record.
    m_queue->addOperation([guard, episode, load = std::move(load), done = std::move(done)] {
        const std::optional<platform::Error> error = load(episode);
        platform::DispatchQueue::main().async([guard, episode, error, done] {
            if (!guard)
                return;
            guard->finalizeWithError(error);
            // Another episode was set meanwhile: this result is not the screen's any more.
            if (guard->m_episode == episode)
                done(error.has_value());
            // Must follow done, which may start another load. When the data load ends, the count
            // is 1; done starts the cover load and makes it 2, and this brings it back to 1, so
            // the indicator stays on and a waiting reload keeps waiting. It also runs for a
            // replaced episode, or the count would never return to 0.
            guard->serviceLoadDidEnd();
        });
    });
}

void EpisodeDetails::serviceLoadDidEnd()
{
    if (--m_serviceLoads > 0)
        return;
    m_topViewController->setShowActivityIndicator(false);
    m_topViewController->reloadData();
    // The flag is cleared before reloading, so one request gives one reload and a stop arriving
    // during the new load can set it again.
    if (std::exchange(m_reloadAfterLoad, false))
        reloadEpisode();
}

// Fills the current episode and shows it. A stored episode with its data loaded comes from the
// database; otherwise what is already known is shown first and the service is asked.
void EpisodeDetails::reloadEpisode()
{
    if (!m_episode || !isViewLoaded())
        return;
    m_topViewController->setEpisode(m_episode);
    // "data_loaded" is also set by a service load of an episode whose series is not stored, so
    // the catalogue is asked only when it holds the episode.
    if (m_episode->value(QStringLiteral("data_loaded")).toBool() && ownerSupports(UserPermissionManage)
        && m_episode->isInDatabase()) {
        // A failed read ends here with the alert; the service is not tried instead.
        if (const platform::Status loaded = m_episode->loadFromDatabase(); !loaded.ok()) {
            finalizeWithError(loaded.error());
            return;
        }
        reloadData();
        if (!m_episode->value(QStringLiteral("cover_loaded")).toBool())
            loadCoverFromServer();
        return;
    }
    // Shows what the record already holds while the service load runs.
    reloadData();
    QPointer<EpisodeDetails> guard(this);
    runServiceLoad(
        [](const std::shared_ptr<EpisodeItem> &episode) -> std::optional<platform::Error> {
            const platform::Status loaded = episode->loadDataFromServer(
                {{QStringLiteral("LoadDataKey"), true}, {QStringLiteral("LoadPersonalKey"), true}}, LoadDataSource::OnlineTitle);
            if (!loaded.ok())
                return loaded.error();
            const std::shared_ptr<SerieItem> serie = episode->serie();
            // The episode is saved only when its series is stored. Otherwise the loaded data stays
            // in memory.
            if (serie && serie->isInDatabase())
                if (const platform::Status saved = episode->saveToDatabase(); !saved.ok())
                    return saved.error();
            return std::nullopt;
        },
        [guard](bool failed) {
            // After a failure neither the rows nor the cover are touched; runServiceLoad has
            // already handed the error to the alert.
            if (!guard || failed)
                return;
            guard->reloadData();
            // The cover is a separate load after the data, so the rows appear without waiting for
            // the picture.
            guard->loadCoverFromServer();
        });
}

void EpisodeDetails::loadCoverFromServer()
{
    if (!m_episode)
        return;
    QPointer<EpisodeDetails> guard(this);
    runServiceLoad(
        [](const std::shared_ptr<EpisodeItem> &episode) -> std::optional<platform::Error> {
            const platform::Status loaded =
                episode->loadDataFromServer({{QStringLiteral("LoadFrontCoverKey"), 3}}, LoadDataSource::OnlineTitle);
            return loaded.ok() ? std::nullopt : std::optional<platform::Error>(loaded.error());
        },
        [guard](bool) {
            // Unlike the data load, this goes on after a failure: the header is refreshed either
            // way, and the record's own "cover_loaded" decides about saving.
            if (!guard)
                return;
            guard->m_topViewController->reloadData();
            const std::shared_ptr<EpisodeItem> episode = guard->m_episode;
            if (episode->value(QStringLiteral("cover_loaded")).toBool() && episode->isInDatabase())
                if (const platform::Status saved = episode->saveToDatabase(); !saved.ok())
                    guard->finalizeWithError(saved.error());
        });
}

// Rebuilds everything visible from the record in memory, without loading. Before the view exists
// it does nothing, and without an episode the table is emptied.
void EpisodeDetails::reloadData()
{
    if (!isViewLoaded())
        return;
    if (m_episode) {
        // Personal rows need both an owned episode and the owner's permission for personal data.
        const bool personal = isEpisodeOwned() && ownerSupports(UserPermissionPersonalData);
        m_tableContent = EpisodeDetailsContent::generateDetailsTableContentWithPersonal(*m_episode, personal, false, true, true,
                                                                                        false, false, QSizeF(), QFont());
    } else {
        m_tableContent.clear();
    }
    // The content must be replaced before this call, because the table asks for its rows again
    // from here on.
    tableView()->reloadData();
    m_topViewController->setEpisode(m_episode);
    m_topViewController->reloadData();
    EpisodeDetailsDelegate *delegate = m_delegate.get();
    // Without a delegate or an episode there are no neighbours, so both step buttons are switched
    // off.
    m_topViewController->setCanSwitchToPreviousEpisode(delegate && m_episode && delegate->previousEpisodeForEpisode(m_episode));
    m_topViewController->setCanSwitchToNextEpisode(delegate && m_episode && delegate->nextEpisodeForEpisode(m_episode));
    createButtons();
}

// ---- stepping

void EpisodeDetails::topViewDidPressSwitchButtonWithDirection(EpisodeDetailsTopView *topView, bool next)
{
    // A load is filling the record: stepping now would let it finish into another episode.
    EpisodeDetailsDelegate *delegate = m_delegate.get();
    // A call without a header view skips the indicator test but still needs a delegate and an
    // episode.
    if ((topView && topView->showActivityIndicator()) || !delegate || !m_episode)
        return;
    const std::shared_ptr<EpisodeItem> neighbour =
        next ? delegate->nextEpisodeForEpisode(m_episode) : delegate->previousEpisodeForEpisode(m_episode);
    // At either end of the list there is no neighbour, and the current episode stays.
    if (!neighbour)
        return;
    m_episode = neighbour;
    reloadEpisode();
}

// ---- bar items

platform::BarButtonItem *EpisodeDetails::spaceBarButtonItem()
{
    auto *space = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FixedSpace, {}, this);
    // As wide as the view's side margins together.
    space->setWidth(32);
    space->setTag(spaceTag);
    // Each item made is noted in m_madeItems, so that createButtons can delete it once it is
    // replaced.
    m_madeItems.append(space);
    return space;
}

// The title serves as the key for the localized text. The action is a member of the actions
// object, which lives as long as the screen, so the plain pointer captured below stays valid while
// the item is in use.
platform::BarButtonItem *EpisodeDetails::textItem(const QString &title, int tag,
                                                  void (EpisodeDetailsActions::*action)(platform::BarButtonItem *))
{
    EpisodeDetailsActions *actions = m_actions.get();
    auto *item = new platform::BarButtonItem(platform::localized(title), platform::BarButtonItem::Style::Plain,
                                             [actions, action](platform::BarButtonItem *sender) { (actions->*action)(sender); }, this);
    item->setTag(tag);
    m_madeItems.append(item);
    return item;
}

platform::BarButtonItem *EpisodeDetails::watchedItem(bool selected)
{
    auto *button = new platform::Button(platform::Button::Type::System);
    button->setTitle(platform::localized(QStringLiteral("Watched")));
    // Selected shows a check mark beside the title.
    button->setImage(platform::Image::named(QStringLiteral("CollectionItemCheckMark"))
                         .withRenderingMode(platform::Image::RenderingMode::AlwaysOriginal),
                     platform::Control::Selected);
    button->setSelected(selected);
    button->sizeToFit();
    auto *item = new platform::BarButtonItem(button, this);
    item->setTag(watchedTag);
    // The item wraps the button, so the tap action can only be added once the item exists. The
    // QPointer turns null if the item is deleted first.
    QPointer<platform::BarButtonItem> sender(item);
    EpisodeDetailsActions *actions = m_actions.get();
    button->addAction(platform::Control::TouchUpInside,
                      [actions, sender](platform::Control *) { actions->changeWatchedEventsInPersonalDataDidPress(sender); });
    m_madeItems.append(item);
    return item;
}

// Gives the items in reading order, left to right; createButtons reverses them for the bar. The
// list is empty without an episode or when its series is not in the database.
QList<platform::BarButtonItem *> EpisodeDetails::makeButtons()
{
    QList<platform::BarButtonItem *> items;
    if (!m_episode)
        return items;
    const std::shared_ptr<SerieItem> serie = m_episode->serie();
    if (!serie || !serie->isInDatabase())
        return items;
    // An episode that is not owned offers at most the one button to add it.
    if (!m_episode->isInCollection() && !m_episode->isDiscConnected()) {
        if (ownerSupports(UserPermissionAdd))
            items << textItem(QStringLiteral("Add to collection"), addTag, &EpisodeDetailsActions::addToCollectionPressed);
        return items;
    }
    const bool tablet = Toolbox::isIPad();
    if (tablet && RemoteControlSettings::shared().isRemoteEnabled() && ownerSupports(UserPermissionManage))
        items << textItem(QStringLiteral("Play"), playTag, &EpisodeDetailsActions::playButtonDidPress) << spaceBarButtonItem();
    if (ownerSupports(UserPermissionPersonalData))
        items << watchedItem(m_episode->isWatched()) << spaceBarButtonItem();
    // A tablet has room for separate Share and trash buttons. Elsewhere a single action button
    // stands in for them and appears if either permission is held.
    if (tablet) {
        if (ownerSupports(UserPermissionManage))
            items << textItem(QStringLiteral("Share"), shareTag, &EpisodeDetailsActions::shareSocialDidPress) << spaceBarButtonItem();
        // An episode owned only through a disc gets no trash button, as it is not in the
        // collection itself.
        if (m_episode->isInCollection() && ownerSupports(UserPermissionRemove)) {
            EpisodeDetailsActions *actions = m_actions.get();
            auto *trash = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Trash,
                                                      [actions](platform::BarButtonItem *sender) { actions->deletePressed(sender); }, this);
            trash->setTag(trashTag);
            m_madeItems.append(trash);
            items << trash;
        }
    } else if (ownerSupports(UserPermissionManage) || ownerSupports(UserPermissionRemove)) {
        EpisodeDetailsActions *actions = m_actions.get();
        auto *action = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Action,
                                                   [actions](platform::BarButtonItem *sender) { actions->actionPressed(sender); }, this);
        action->setTag(actionTag);
        m_madeItems.append(action);
        items << action;
    }
    return items;
}

// Makes a fresh set of items, then either puts it in the bar and deletes the old set, or throws it
// away when the bar already shows the same.
void EpisodeDetails::createButtons()
{
    // Emptied first, so that makeButtons collects only the new items there and the old ones can be
    // told apart.
    const QList<QPointer<platform::BarButtonItem>> previous = std::exchange(m_madeItems, {});
    const QList<platform::BarButtonItem *> items = makeButtons();
    const QList<platform::BarButtonItem *> current = navigationItem()->rightBarButtonItems();
    // The bar holds its items rightmost first, so the comparison is with the reversed list: a
    // list that does not read the same both ways (every one with the Watched button) is set
    // again, which refreshes the Watched button's state.
    if (isEqualItems(items, current)) {
        // For a lone "Add to collection" button the reversed list is the same, so the new item is
        // dropped and the one in the bar stays. The old record of made items is put back, since
        // those are still in use.
        for (platform::BarButtonItem *made : items)
            made->deleteLater();
        m_madeItems = previous;
        return;
    }
    // On a phone, Watched, space, action becomes action, space, Watched. The next comparison then
    // differs at the first tag, and the bar is set again.
    QList<platform::BarButtonItem *> reversed(items.crbegin(), items.crend());
    navigationItem()->setRightBarButtonItems(reversed);
    // The old items go only after the bar has the new ones. deleteLater is used because this can
    // run from within an old item's own tap.
    for (const QPointer<platform::BarButtonItem> &old : previous)
        if (old)
            old->deleteLater();
}

// Finds a button in the bar as it is now, since items are replaced by createButtons. Spaces are
// passed over, and null is returned when no button has the tag.
platform::BarButtonItem *EpisodeDetails::buttonWithTag(int tag)
{
    for (platform::BarButtonItem *item : navigationItem()->rightBarButtonItems())
        if (item && item->tag() == tag && !item->isSpace())
            return item;
    return nullptr;
}

// Compares by position and tag only, so a changed title or selected state does not count as a
// difference. A null item on either side makes the lists unequal.
bool EpisodeDetails::isEqualItems(const QList<platform::BarButtonItem *> &items, const QList<platform::BarButtonItem *> &toItems)
{
    if (items.size() != toItems.size())
        return false;
    for (qsizetype index = 0; index < items.size(); ++index)
        if (!items.at(index) || !toItems.at(index) || items.at(index)->tag() != toItems.at(index)->tag())
            return false;
    return true;
}

// ---- row actions

void EpisodeDetails::performRowAction(const QString &selector, const QVariantMap &info)
{
    const auto action = rowActions().constFind(selector);
    // A name missing from the table is logged and otherwise ignored, so a row with an unknown
    // action does nothing when tapped.
    if (action == rowActions().constEnd()) {
        platform::logf("%@ doesn't respond to selector %@", QStringLiteral("EpisodeDetails"), selector);
        return;
    }
    (m_actions.get()->*action.value())(info);
}
