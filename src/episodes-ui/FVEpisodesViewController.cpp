// The episodes list: state, loading, the table and the owned/all switch.
#include "episodes-ui/FVEpisodesViewController.h"

#include "episodes-ui/EpisodeIcons.h"
#include "episodes-ui/EpisodesChangeCheck.h"
#include "episodes-ui/EpisodesControllerCell.h"
#include "episodes-ui/EpisodesLoader.h"
#include "model/DiscItem.h"
#include "model/EpisodeItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SectionIndexStrip.h"
#include "platform/views/TableView.h"
#include "service/APIRequest.h"
#include "service/User.h"
#include "settings/DateCustoms.h"
#include "sync/FVNetworkManager.h"
#include "sync/FVNetworkOperationQueue.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/ContributionAddEpisodeViewControllerOptions.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

namespace {

namespace Content = EpisodesTableContentBuilder;

const QString episodesPreferOriginalTitleChanged = QStringLiteral("PreferOriginalTitleSettingsChanged");

QString episodesText(const char *key)
{
    return platform::localized(QString::fromUtf8(key));
}

// The identifier depends on the theme, so viewDidLoad registers the cell once for each theme, and
// a theme change needs the rows asked for again rather than recoloured.
QString cellIdentifier(const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
}

} // namespace

FVEpisodesViewController::FVEpisodesViewController(const CollectionItemPtr &item, QObject *parent)
    : FVBaseViewController(parent), m_itemObject(item)
{
    // The host gets functions instead of values because the episode list and the selected season
    // change after construction; each call reads the member as it is then. They capture the bare
    // pointer, so they must not be called once the screen is gone.
    m_rowActions = EpisodesRowActions::make(EpisodesRowActions::Host{
        this, [this] { return m_itemObject; }, [this] { return m_episodesList; }, [this] { return m_selectedSeason; },
        [this](const QPointF &point) { return episodeAtPoint(point); },
        [this](const QStringList &ids) { reloadRowsOfEpisodes(ids); },
        [this](const QStringList &ids) { reloadIfConcerned(ids); }});
    if (item) {
        // The bits are gathered before anything below calls ownerSupports, which reads nothing
        // else. With no user all three are set; with no item none is, so every permission question
        // is then answered with no.
        const std::shared_ptr<User> user = item->user();
        // Nobody signed in: the device's own catalogue, which the user owns.
        for (qint64 bit : {qint64(UserPermissionAdd), qint64(UserPermissionPersonalData), qint64(UserPermissionManage)})
            if (!user || user->isSupportPermission(bit))
                m_ownerPermissions |= bit;
    }
    const bool isDisc = std::dynamic_pointer_cast<DiscItem>(item) != nullptr;
    // The owned/all switch exists only for an item that is no disc, is in the database and whose
    // owner may manage it. Anything else is forced into one fixed content for the life of the
    // screen.
    m_forceShowAll = isDisc || !item || !(item->isInDatabase() && ownerSupports(UserPermissionManage));
    // Forced does not always mean that all episodes show: a disc whose owner may manage it shows
    // all, while without that permission, or with no item, only owned rows show and no switch is
    // offered. Unforced screens start with the owned ones.
    m_showOwned = m_forceShowAll ? !ownerSupports(UserPermissionManage) : true;
    m_itemEpisodeCount = item ? item->episodesList().size() : 0;
    // The mode is decided from the item's own count, before any load. A count equal to the
    // threshold still gives the plain list; one more gives the list of seasons.
    m_seasonsMode = m_itemEpisodeCount > Content::seasonsModeThreshold;
    observeNotifications();
    m_loader = std::make_unique<EpisodesLoader>(item, ownerSupports(UserPermissionManage));
}

// The request is held weakly, so there is something to cancel only while somebody else still keeps
// it alive.
FVEpisodesViewController::~FVEpisodesViewController()
{
    if (const std::shared_ptr<APIRequest> request = m_episodesTimestampsRequest.lock())
        request->cancelRequest();
}

// Every bit of the argument must be held, so a mask joined from two permissions fails when one of
// them is missing.
bool FVEpisodesViewController::ownerSupports(qint64 permission) const
{
    return (m_ownerPermissions & permission) == permission;
}

int FVEpisodesViewController::pendingLoads() const
{
    return m_loader->pendingLoads();
}

void FVEpisodesViewController::observeNotifications()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The handlers are queued on the main thread and may run after the screen was destroyed; the
    // guarded pointer turns such a late call into nothing.
    QPointer<FVEpisodesViewController> self(this);
    // Wraps a member function as a notification callback, so the three sync handlers share one
    // guard and each receives just the user info.
    const auto handler = [self](void (FVEpisodesViewController::*member)(const QVariantMap &)) {
        return [self, member](const platform::Notification &n) {
            if (self)
                (self->*member)(n.userInfo);
        };
    };
    m_observers.push_back(observeWithName(center, FVNetworkOperationQueue::didAddToSyncQueueNotification, nullptr,
                                          &platform::DispatchQueue::main(),
                                          handler(&FVEpisodesViewController::collectionItemDidAddToSyncQueue)));
    m_observers.push_back(observeWithName(center, FVNetworkManager::syncOperationDidStartNotification, nullptr,
                                          &platform::DispatchQueue::main(),
                                          handler(&FVEpisodesViewController::collectionItemSyncOperationDidStart)));
    m_observers.push_back(observeWithName(center, FVNetworkManager::syncOperationDidStopNotification, nullptr,
                                          &platform::DispatchQueue::main(),
                                          handler(&FVEpisodesViewController::collectionItemSyncOperationDidStop)));
    // A changed title preference needs no new load: the table content is built again from the
    // episodes already held.
    m_observers.push_back(observeWithName(center, episodesPreferOriginalTitleChanged, nullptr, &platform::DispatchQueue::main(),
                                          [self](const platform::Notification &) {
                                              if (self)
                                                  self->reloadData();
                                          }));
}

// ---- life cycle

void FVEpisodesViewController::loadView()
{
    setView(new platform::View(QRectF(QPointF(), platform::Device::screenSize())));
}

void FVEpisodesViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    QPointer<FVEpisodesViewController> self(this);
    // The title and the cancel button read the mode once, here. A caller using setSeasonsMode has
    // to do so before the view loads, or both keep the old state.
    setTitle(m_seasonsMode ? episodesText("Seasons") : episodesText("Episodes"));
    navigationItem()->setTitle(title());
    // The one case left out on a pad is a long series with the seasons mode switched off, such as
    // a screen for a single season: it gets no cancel button. With the mode on, or with a short
    // list, the button is there.
    if (platform::Device::isPad() && (m_seasonsMode || m_itemEpisodeCount <= Content::seasonsModeThreshold))
        navigationItem()->setLeftBarButtonItem(
            new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Cancel, [self](platform::BarButtonItem *) {
                if (self)
                    self->cancelPressed();
            }));

    auto *table = new platform::TableView(view()->bounds(), platform::TableView::Style::Grouped);
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    table->setRowHeight(44);
    for (const QString &theme : {FVThemeManager::whiteTheme, FVThemeManager::blackTheme}) {
        const QString identifier = cellIdentifier(theme);
        // The factory builds a cell for one fixed theme. The button's action is attached here,
        // once per cell, and not when a row is filled, since a reused cell would otherwise collect
        // one action after another.
        table->registerCell(identifier, [self, table, identifier, theme]() -> platform::TableViewCell * {
            auto *cell = new EpisodesControllerCell(identifier, theme);
            // The row is found again from where the button was touched.
            cell->actionButton()->addAction(platform::Control::TouchUpInside, [self, table](platform::Control *button) {
                if (!self || !table)
                    return;
                // The action's name is read at the time of the touch, because the same cell may
                // serve another row by then.
                const QString selector = button->property("episodeRowAction").toString();
                // The button's centre goes through global coordinates into the table, then the
                // scroll offset is added to get a point in the content. Scrolled down by 440, a
                // button 22 below the visible top gives 462, which in rows of 44 without headers
                // is row 10.
                const QPoint global = button->mapToGlobal(button->rect().center());
                self->performRowAction(selector, QPointF(table->mapFromGlobal(global)) + table->bounds().topLeft());
            });
            return cell;
        });
    }
    table->setDataSource(this);
    table->setDelegate(this);
    view()->addSubview(table);
    setTableView(table);

    auto *label = new platform::Label;
    label->setText(episodesText("You do not have any episodes from this series in your collection. "
                        "Click \"Show All\" in the upper right corner to show all episodes."));
    label->setNumberOfLines(0);
    label->setBackgroundColor(Qt::transparent);
    label->setFont(NamedFonts::labelFont());
    label->setTextAlignment(Qt::AlignCenter);
    label->setAlpha(0);
    // The label covers the whole table, even while its alpha is 0, so it has to let touches
    // through to the rows.
    label->setUserInteractionEnabled(false);
    label->setFrame(QRectF(15, 0, view()->bounds().width() - 30, view()->bounds().height()));
    label->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    view()->addSubview(label);
    m_noOwnedLabel = label;

    // Shown before the load is asked for, because the load's answer is what removes it.
    ProgressView::showInView(view(), episodesText("Loading..."));
    loadEpisodesWithCompletion([self] {
        if (!self)
            return;
        // This must come first: the scrolling below walks the table content that reloadData
        // builds.
        self->reloadData();
        if (!self->m_seasonsMode)
            self->scrollToUnwatchedEpisodeIfNeeded();
        // Only now does the series hold its stored dates: compared earlier, a missing date
        // would count as changed and queue an update for nothing.
        self->checkLastEpisodesChange();
    });

    using Item = platform::BarButtonItem;
    setToolbarItems({new Item(Item::SystemItem::FlexibleSpace), new Item(episodesText("Add"), Item::Style::Done, [self](Item *) {
                         if (self)
                             self->addEpisodeBarButtonItemDidPress();
                     })});
    // Called last, since it colours the table and the label made above and would miss whichever
    // did not exist yet.
    applicationThemeDidChange();
}

void FVEpisodesViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    m_rowActions->forgetLockCheck();
    // The action is set at each appearance, so the button acts on the screen now in front. A
    // button with a custom view is the spinner of a running switch and is left alone.
    QPointer<FVEpisodesViewController> self(this);
    // The seasons screen and the season it pushed may share one button.
    if (platform::BarButtonItem *button = navigationItem()->rightBarButtonItem(); button && !button->customView())
        button->setAction([self](platform::BarButtonItem *) {
            if (self)
                self->showOwnedToggle();
        });
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        // The toolbar holds only the button to add an episode, and goes unseen wherever the
        // owned/all switch is missing too.
        navigation->setToolbarHidden(m_forceShowAll, false);
    }
    if (m_selectedIndexPath.isValid() && tableView()) {
        // The list may have become shorter while another screen was in front, so the remembered
        // row is used only if it still exists. It is forgotten either way.
        if (m_selectedIndexPath.section() < tableView()->numberOfSections()
            && m_selectedIndexPath.row() < tableView()->numberOfRowsInSection(m_selectedIndexPath.section())) {
            // Selecting without animation and deselecting with it makes the highlight fade out on
            // the row the user came back from.
            tableView()->selectRowAtIndexPath(m_selectedIndexPath, false, platform::TableView::ScrollPosition::None);
            tableView()->deselectRowAtIndexPath(m_selectedIndexPath, true);
        }
        m_selectedIndexPath = {};
    }
}

void FVEpisodesViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::episodes);
}

void FVEpisodesViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller, so left visible it would stay for the next
    // screen.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

void FVEpisodesViewController::viewDidDisappear(bool animated)
{
    FVBaseViewController::viewDidDisappear(animated);
    // A screen merely covered by a pushed one still has its navigation controller, and its load
    // goes on.
    if (!navigationController()) {
        // Popped or dismissed: no later load runs and none that ends is applied.
        m_loader->stop();
    }
    if (tableView()) {
        const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
        if (selected.isValid())
            tableView()->deselectRowAtIndexPath(selected, false);
    }
}

void FVEpisodesViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The theme may change before the view exists; viewDidLoad calls this method again, so nothing
    // is lost by leaving.
    if (!isViewLoaded())
        return;
    if (m_noOwnedLabel)
        m_noOwnedLabel->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    view()->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
    if (platform::TableView *table = tableView()) {
        table->setBackgroundColor(screenThemeColor(ThemeKey::MainBackgroundColor));
        table->setSeparatorColor(screenThemeColor(ThemeKey::LineSeparatorColor));
        if (platform::SectionIndexStrip *strip = table->sectionIndexStrip()) {
            strip->setBackgroundColor(screenThemeColor(ThemeKey::SectionIndexViewBackgroundColor));
            strip->setTextColor(screenThemeColor(ThemeKey::SectionIndexViewTextColor));
        }
        table->reloadData();
    }
}

void FVEpisodesViewController::cancelPressed()
{
    dismiss(true);
}

// ---- loading

void FVEpisodesViewController::loadEpisodesWithCompletion(std::function<void()> completion)
{
    QPointer<FVEpisodesViewController> self(this);
    m_loader->load([self, completion](const EpisodesLoader::Loaded &loaded) {
        if (!self)
            return;
        if (self->isViewLoaded())
            ProgressView::removeFromView(self->view());
        // Both results are stored before the completion runs, because the completion rebuilds the
        // table from them.
        self->m_isSerieInDatabase = loaded.serieInDatabase;
        self->m_episodesList = loaded.episodes;
        if (completion)
            completion();
    });
}

void FVEpisodesViewController::reloadData()
{
    // Builds the content from the loaded list without loading anything. It is replaced before the
    // table reloads, as this screen is the table's data source.
    m_tableContent = Content::tableContentForEpisodes(m_episodesList, m_showOwned, m_seasonsMode, m_selectedSeason);
    if (platform::TableView *table = tableView()) {
        const platform::IndexPath selected = table->indexPathForSelectedRow();
        table->reloadData();
        table->reloadSectionIndexTitles();
        // The selection is kept by position, not by episode. With row 5 of section 3 selected and
        // only 4 rows left there, it is dropped.
        if (selected.isValid() && selected.section() < table->numberOfSections()
            && selected.row() < table->numberOfRowsInSection(selected.section()))
            table->selectRowAtIndexPath(selected, false, platform::TableView::ScrollPosition::None);
    }
    // Comes after the table's reload because the empty label depends on the table's new number of
    // sections.
    updateUI();
}

void FVEpisodesViewController::checkLastEpisodesChange()
{
    // The check runs only if a caller asked for it with setNeedEpisodesSyncCheck, and never twice
    // at once.
    if (!m_needEpisodesSyncCheck || !m_itemObject || !ownerSupports(UserPermissionManage) || m_episodesChangeCheckPending)
        return;
    QPointer<FVEpisodesViewController> self(this);
    // Set before the call, since the callback may run before the call returns.
    m_episodesChangeCheckPending = true;
    const std::shared_ptr<APIRequest> request = EpisodesChangeCheck::updateSerieIfEpisodesChanged(m_itemObject, [self] {
        if (self)
            self->m_episodesChangeCheckPending = false;
    });
    // Three cases meet here: an answer that already came has cleared the flag and it stays false;
    // no request means nothing to wait for, so false; a request still open leaves it true until
    // the callback.
    m_episodesChangeCheckPending = m_episodesChangeCheckPending && request;
    m_episodesTimestampsRequest = request;
}

// ---- bar items and the owned/all switch

void FVEpisodesViewController::updateUI()
{
    // Without a switch there is no button, and the label must stay hidden because its text tells
    // the user to press that button.
    if (m_forceShowAll) {
        navigationItem()->setRightBarButtonItem(nullptr);
        if (m_noOwnedLabel)
            m_noOwnedLabel->setAlpha(0);
        return;
    }
    setShowOwnedButton();
    QPointer<platform::Label> label = m_noOwnedLabel;
    // An empty list counts only while owned episodes are shown; the label has no advice for a
    // series with no episodes at all.
    const bool empty = m_showOwned && tableView() && tableView()->numberOfSections() == 0;
    platform::View::animate(0.3, [label, empty] {
        if (label)
            label->setAlpha(empty ? 1 : 0);
    });
}

void FVEpisodesViewController::setShowOwnedButton()
{
    // The title names what a press will show, not what is shown now.
    const QString title = m_showOwned ? episodesText("Show All") : episodesText("Show In Collection");
    platform::BarButtonItem *current = navigationItem()->rightBarButtonItem();
    // A button with the right title is kept. The spinner has a custom view and so is always
    // replaced, which is how it ends after a switch.
    if (current && !current->customView() && current->title() == title)
        return;
    QPointer<FVEpisodesViewController> self(this);
    navigationItem()->setRightBarButtonItem(
        new platform::BarButtonItem(title, platform::BarButtonItem::Style::Plain, [self](platform::BarButtonItem *) {
            if (self)
                self->showOwnedToggle();
        }));
}

void FVEpisodesViewController::showOwnedToggle()
{
    // The flag is turned here and not in toggleOwned, which only brings the table in line with it.
    // The callback hears the new value before the table changes.
    m_showOwned = !m_showOwned;
    if (m_showOwnedModeChangedCallback)
        m_showOwnedModeChangedCallback(m_showOwned);
    toggleOwned();
}

void FVEpisodesViewController::toggleOwned()
{
    if (m_noOwnedLabel)
        m_noOwnedLabel->setAlpha(0);
    // The spinner takes the button's place, so every way out of this method has to reach updateUI,
    // directly or through reloadData, to bring the button back.
    auto *spinner = new platform::ActivityIndicator;
    spinner->setColor(Qt::white);
    spinner->startAnimating();
    navigationItem()->setRightBarButtonItem(new platform::BarButtonItem(spinner));

    platform::TableView *table = tableView();
    // A copy, because the member is overwritten below while the old content is still needed for
    // comparison.
    const EpisodesTableContent shown = m_tableContent;
    // One pass over the episodes: the owned content is the full one with rows left out.
    const EpisodesTableContent full = Content::tableContentForEpisodes(m_episodesList, false, m_seasonsMode, m_selectedSeason);
    const EpisodesTableContent owned = Content::ownedContentOf(full, m_seasonsMode);
    // The new content is in place before the batch starts, since the table checks its row counts
    // after the batch against the data source.
    m_tableContent = m_showOwned ? owned : full;
    if (!table) {
        updateUI();
        return;
    }
    // The difference is taken here, on the main thread, from the list the table shows now: a
    // batch worked out from an older list would not fit the rows on screen.
    const EpisodesTableContent &previous = m_showOwned ? full : owned;
    // Compares only the number of sections and of rows in each, which is what a batch depends on.
    // Sections of 3 and 5 rows do not match sections of 3 and 4.
    const auto sameShape = [](const EpisodesTableContent &a, const EpisodesTableContent &b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a.at(i).rows.size() != b.at(i).rows.size())
                return false;
        return true;
    };
    const int sectionsBefore = table->numberOfSections();
    // The content held, the content worked out anew and the table's own section count must all
    // agree. If the table has 4 sections and the content 5, everything is reloaded without
    // animation.
    if (!sameShape(shown, previous) || sectionsBefore != shown.size()) {
        reloadData();
        return;
    }
    const OwnedToggleDifference difference =
        Content::ownedToggleDifference(full, m_seasonsMode, sectionsBefore, int(m_tableContent.size()));
    using Animation = platform::TableView::RowAnimation;
    const bool showsOwned = m_showOwned;
    // One difference serves both directions because its positions are those of the full list:
    // deletions count in the table before the batch, insertions in the table after it. If only row
    // 1 of three is not owned, row 1 is deleted one way and inserted the other.
    table->performBatchUpdates([table, &difference, showsOwned] {
        if (showsOwned) {
            table->deleteSections(difference.sections, Animation::Right);
            table->deleteRowsAtIndexPaths(difference.rows, Animation::Right);
        } else {
            table->insertSections(difference.sections, Animation::Right);
            table->insertRowsAtIndexPaths(difference.rows, Animation::Right);
        }
    });
    // Runs after the batch, as its positions are those of the new content. Going to owned with 4
    // sections reloads 1, 2 and 3 and leaves section 0; going to all reloads just the rows the
    // difference names.
    if (m_seasonsMode && m_tableContent.size() > 1) {
        if (m_showOwned) {
            QList<int> sections;
            for (int section = 1; section < m_tableContent.size(); ++section)
                sections.append(section);
            table->reloadSections(sections, Animation::Fade);
        } else if (!difference.refreshRows.isEmpty()) {
            table->reloadRowsAtIndexPaths(difference.refreshRows, Animation::Fade);
        }
    }
    table->reloadSectionIndexTitles();
    updateRowTrailingInsets();
    updateUI();
}

void FVEpisodesViewController::scrollToUnwatchedEpisodeIfNeeded()
{
    if (!tableView())
        return;
    for (int section = 0; section < m_tableContent.size(); ++section) {
        const EpisodesSection &entry = m_tableContent.at(section);
        // Season 0 is passed over, so an unwatched episode there does not stop the search. The
        // first owned and unwatched episode of another season goes to the top; if there is none,
        // the table stays where it is.
        if (entry.seasonNumber == 0)
            continue;
        for (int row = 0; row < entry.rows.size(); ++row) {
            const std::shared_ptr<EpisodeItem> &episode = entry.rows.at(row).episode;
            if (episode && Content::isOwned(*episode) && !episode->isWatched()) {
                tableView()->scrollToRowAtIndexPath(platform::IndexPath(section, row), platform::TableView::ScrollPosition::Top,
                                                    false);
                return;
            }
        }
    }
}

void FVEpisodesViewController::addEpisodeBarButtonItemDidPress()
{
    // Only a series with a service id can receive a new episode; for a disc the press does
    // nothing.
    const auto serie = std::dynamic_pointer_cast<SerieItem>(m_itemObject);
    if (!serie || serie->serviceId().isEmpty())
        return;
    // Taken from the loaded list and not from the rows shown, so episodes hidden by the owned view
    // still count towards the last numbers.
    const auto [lastSeason, lastEpisode] = Content::lastSeasonAndEpisodeNumbers(m_episodesList);
    platform::Registry &registry = platform::Registry::shared();
    if (!registry.hasController(ContributionAddEpisodeScreens::identifier, ContributionAddEpisodeScreens::storyboard)) {
        platform::logLine(QStringLiteral("FVEpisodesViewController: no screen to add an episode (%1)")
                              .arg(ContributionAddEpisodeScreens::identifier));
        return;
    }
    auto *screen = registry.make<ContributionAddEpisodeScreen>(ContributionAddEpisodeScreens::identifier,
                                                                       ContributionAddEpisodeScreens::storyboard);
    // The registry returns the type that takes the options; pushing needs the same object as a
    // view controller, so a screen that is not one ends the action here.
    auto *controller = dynamic_cast<platform::ViewController *>(screen);
    if (!controller)
        return;
    // The options are handed over before the push, so the screen has them by the time it appears.
    screen->setupWithOptions({serie, serie->settingsCountryName(), serie->settingsLanguageCode(), lastSeason, lastEpisode});
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(controller, true);
}

// ---- neighbours

std::shared_ptr<EpisodeItem> FVEpisodesViewController::neighboringEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode,
                                                                                  bool next) const
{
    if (!episode)
        return nullptr;
    // Steps through the content as the table shows it now, so with only owned episodes shown the
    // details screen does not reach the hidden ones.
    return Content::neighboringEpisodeForEpisode(m_tableContent, *episode, next);
}

std::shared_ptr<EpisodeItem> FVEpisodesViewController::previousEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode)
{
    return neighboringEpisodeForEpisode(episode, false);
}

std::shared_ptr<EpisodeItem> FVEpisodesViewController::nextEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode)
{
    return neighboringEpisodeForEpisode(episode, true);
}
