// The episodes list's rows: what each row shows, what a tap opens, and which rows the
// synchroniser's reports redraw.
#include "episodes-ui/FVEpisodesViewController.h"

#include "episodes-ui/EpisodesControllerCell.h"
#include "episodes-ui/EpisodesSynchroniser.h"
#include "model/EpisodeItem.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/Registry.h"
#include "platform/views/SectionIndexStrip.h"
#include "platform/views/TableView.h"
#include "service/User.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

namespace {

namespace Content = EpisodesTableContentBuilder;

} // namespace

int FVEpisodesViewController::numberOfSections(platform::TableView *)
{
    // The counts, titles and cells are all read from m_tableContent, so the table must be told
    // whenever that content changes.
    return int(m_tableContent.size());
}

int FVEpisodesViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    if (section < 0 || section >= m_tableContent.size())
        return 0;
    return int(m_tableContent.at(section).rows.size());
}

QString FVEpisodesViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    // The list of seasons has no headers, because there the rows themselves name the seasons.
    if (m_seasonsMode || section < 0 || section >= m_tableContent.size())
        return {};
    return m_tableContent.at(section).title;
}

QStringList FVEpisodesViewController::sectionIndexTitles(platform::TableView *)
{
    // An index over a single section would lead nowhere. rowTrailingInset tests the same
    // condition, so the two must change together or rows would leave room for a strip that is not
    // there.
    if (m_seasonsMode || m_tableContent.size() < 2)
        return {};
    QStringList titles;
    for (const EpisodesSection &section : std::as_const(m_tableContent))
        titles.append(section.sectionTitle);
    return titles;
}

int FVEpisodesViewController::sectionForSectionIndexTitle(platform::TableView *, const QString &, int index)
{
    // sectionIndexTitles gives one title per section in the same order, so the position of a title
    // is already its section: title 2 leads to section 2.
    return index;
}

double FVEpisodesViewController::rowTrailingInset(platform::TableView *tableView) const
{
    // The section index lies over the rows' right edge; their buttons stay clear of it. The
    // strip's own width is used, not its frame: rows are set up before the strip is laid out.
    if (m_seasonsMode || m_tableContent.size() < 2)
        return 0;
    const platform::SectionIndexStrip *strip = tableView ? tableView->sectionIndexStrip() : nullptr;
    return strip ? strip->sizeThatFits(QSizeF()).width() : 0;
}

void FVEpisodesViewController::updateRowTrailingInsets()
{
    // Rows kept through an insert or delete are not set up again, while the index may have
    // come or gone with the sections.
    platform::TableView *table = tableView();
    if (!table)
        return;
    const double inset = rowTrailingInset(table);
    // Only the rows on screen are corrected here; the others get their inset in
    // cellForRowAtIndexPath. Cells of another class are passed over.
    for (platform::TableViewCell *cell : table->visibleCells())
        if (auto *row = qobject_cast<EpisodesControllerCell *>(cell))
            row->setTrailingInset(inset);
}

platform::TableViewCell *FVEpisodesViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                         const platform::IndexPath &indexPath)
{
    // The identifier depends on the theme, so a cell made for one theme is not reused under
    // another. The unchecked cast requires each of these identifiers to be registered with
    // EpisodesControllerCell.
    auto *cell = static_cast<EpisodesControllerCell *>(tableView->dequeueReusableCell(
        FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme()), indexPath));
    cell->setBackgroundColor(screenThemeColor(ThemeKey::DetailsCellBackgroundColor));
    // There is no bounds check here: the path has to come from the counts given by the methods
    // above. The reference is good only while m_tableContent stays unchanged.
    const EpisodesRow &row = m_tableContent.at(indexPath.section()).rows.at(indexPath.row());
    cell->setTrailingInset(rowTrailingInset(tableView));
    // A row without an episode is drawn as a season even outside the seasons mode, which also
    // keeps the other branch from dereferencing null.
    if (m_seasonsMode || !row.episode)
        cell->showSeason(row);
    else
        configureEpisodeRow(cell, *row.episode);
    cell->setNeedsLayout();
    return cell;
}

// Picks at most one button for the row. Busy comes first, then the watched state of an owned
// episode, then adding one that is not owned. An owned, watched episode that is not busy shows the
// watched button if the owner has the personal data permission, and no button at all without it.
void FVEpisodesViewController::configureEpisodeRow(EpisodesControllerCell *cell, const EpisodeItem &episode) const
{
    using Accessory = EpisodesControllerCell::Accessory;
    Accessory accessory = Accessory::none;
    QString action;
    const bool owned = Content::isOwned(episode);
    // Row buttons only for a series of the catalogue.
    if (m_isSerieInDatabase && m_rowActions->isEpisodeBusy(episode)) {
        // The action stays empty, so a busy row shows its state but names nothing to do.
        accessory = Accessory::busy;
    } else if (m_isSerieInDatabase && owned && ownerSupports(UserPermissionPersonalData)) {
        accessory = episode.isWatched() ? Accessory::watched : Accessory::notWatched;
        action = EpisodesRowActions::watchedRowAction;
    } else if (m_isSerieInDatabase && !owned && ownerSupports(UserPermissionAdd)) {
        // Owned episodes never get here as an offer to add: one whose owner lacks the personal
        // data permission ends up with neither button.
        accessory = Accessory::add;
        action = EpisodesRowActions::addRowAction;
    }
    cell->showEpisode(episode, accessory, action);
}

std::shared_ptr<EpisodeItem> FVEpisodesViewController::episodeAtPoint(const QPointF &pointInTable) const
{
    // Without a table there is no row to find, and callers read null as nothing tapped.
    if (!tableView())
        return nullptr;
    const platform::IndexPath path = tableView()->indexPathForRowAtPoint(pointInTable);
    // A point between or below the rows gives an invalid path. The other two tests cover a table
    // that still shows more rows than the content now has.
    if (!path.isValid() || path.section() >= m_tableContent.size()
        || path.row() >= m_tableContent.at(path.section()).rows.size())
        return nullptr;
    // This is null for a season row as well, so the button handlers have to test the result even
    // when a row was hit.
    return m_tableContent.at(path.section()).rows.at(path.row()).episode;
}

void FVEpisodesViewController::didSelectRowAtIndexPath(platform::TableView *tableView, const platform::IndexPath &indexPath)
{
    // The tap is dropped while a lock check is on screen, or when the path no longer fits the
    // content. Deselecting keeps the row from staying highlighted.
    if (m_rowActions->presentingPinCodeChecker() || indexPath.section() >= m_tableContent.size()
        || indexPath.row() >= m_tableContent.at(indexPath.section()).rows.size()) {
        tableView->deselectRowAtIndexPath(indexPath, true);
        return;
    }
    m_selectedIndexPath = indexPath;
    const EpisodesRow &row = m_tableContent.at(indexPath.section()).rows.at(indexPath.row());
    platform::NavigationController *navigation = navigationController();
    if (m_seasonsMode) {
        // The next level is another instance of this same class, with the seasons mode off and one
        // season chosen, so taps there take the episode branch further down.
        auto *season = new FVEpisodesViewController(m_itemObject);
        season->setSeasonsMode(false);
        season->setSelectedSeason(row.number);
        season->setShowOwned(m_showOwned);
        // The same button object is handed on, not a copy.
        if (platform::BarButtonItem *button = navigationItem()->rightBarButtonItem())
            season->navigationItem()->setRightBarButtonItem(button);
        QPointer<FVEpisodesViewController> self(this);
        // A switch made on the season's screen is carried back, so this list shows the same choice
        // on return. The guard covers this controller going away before the pushed one.
        season->setShowOwnedModeChangedCallback([self](bool showOwned) {
            if (!self)
                return;
            self->m_showOwned = showOwned;
            self->reloadData();
        });
        // Without a navigation controller nobody takes over the new screen, so it is deleted
        // instead of leaking.
        if (navigation)
            navigation->pushViewController(season, true);
        else
            delete season;
        return;
    }
    std::shared_ptr<EpisodeItem> episode = row.episode;
    EpisodeDetailsScreen *details = nullptr;
    // An episode with an upload or add under way does not open, and the registry is asked first
    // whether it can make the screen. In either case details stays null and the tap ends below.
    if (episode && !m_rowActions->isEpisodeBusy(*episode) && platform::Registry::shared().hasController(EpisodeScreens::episodeDetails))
        details = platform::Registry::shared().make<EpisodeDetailsScreen>(EpisodeScreens::episodeDetails);
    // The screen is known here only through its details interface, while pushing needs a view
    // controller. A null pointer passes through the cast as null.
    auto *controller = dynamic_cast<platform::ViewController *>(details);
    if (!controller || !navigation) {
        // This matters when the screen was made but there is no navigation controller; deleting
        // null does nothing.
        delete controller;
        m_selectedIndexPath = {};
        tableView->deselectRowAtIndexPath(indexPath, true);
        return;
    }
    // The episode and the delegate are set before the push, so the screen has both by the time it
    // appears.
    details->setEpisode(episode);
    details->setDelegate(this);
    navigation->pushViewController(controller, true);
}

// ---- the synchroniser's reports

void FVEpisodesViewController::reloadRowsOfEpisodes(const QStringList &serviceIds)
{
    // Rows of the seasons list stand for seasons, so no episode id can match them.
    if (m_seasonsMode || !tableView() || serviceIds.isEmpty())
        return;
    QList<platform::IndexPath> paths;
    for (const QString &id : serviceIds)
        for (int section = 0; section < m_tableContent.size(); ++section) {
            const QList<EpisodesRow> &rows = m_tableContent.at(section).rows;
            // The search goes on after a match, so an episode listed in several places has each of
            // its rows redrawn.
            for (int row = 0; row < rows.size(); ++row)
                if (rows.at(row).episode && rows.at(row).episode->serviceId() == id)
                    paths.append(platform::IndexPath(section, row));
        }
    if (!paths.isEmpty())
        tableView()->reloadRowsAtIndexPaths(paths, platform::TableView::RowAnimation::None);
}

void FVEpisodesViewController::reloadIfConcerned(const QStringList &serviceIds)
{
    // Loads the list again when an id is that of the shown item or of a loaded episode. Unlike
    // reloadRowsOfEpisodes it searches m_episodesList, so an episode without a visible row counts
    // too.
    QPointer<FVEpisodesViewController> self(this);
    for (const QString &id : serviceIds) {
        bool concerns = m_itemObject && !id.isEmpty() && m_itemObject->serviceId() == id;
        for (qsizetype i = 0; !concerns && i < m_episodesList.size(); ++i)
            concerns = m_episodesList.at(i)->serviceId() == id;
        if (!concerns)
            continue;
        // The rows are rebuilt only once the load has completed, and only if the controller still
        // exists by then.
        loadEpisodesWithCompletion([self] {
            if (self)
                self->reloadData();
        });
    }
}

void FVEpisodesViewController::collectionItemDidAddToSyncQueue(const QVariantMap &userInfo)
{
    // m_rowActions takes in the report and returns the ids it affects, whose rows are then drawn
    // again.
    reloadRowsOfEpisodes(m_rowActions->uploadsQueued(userInfo));
}

// Nothing to do at the start, since the row was already redrawn when its item joined the queue.
void FVEpisodesViewController::collectionItemSyncOperationDidStart(const QVariantMap &) {}

void FVEpisodesViewController::collectionItemSyncOperationDidStop(const QVariantMap &userInfo)
{
    // Reports about other kinds of operation are dropped before they can touch the upload state.
    if (userInfo.value(QStringLiteral("operationType")).toULongLong() != EpisodesSynchroniser::personalDataUploadOperation)
        return;
    const QString id = userInfo.value(QStringLiteral("id")).toString();
    // This has to come before the reload, because the rows drawn afterwards ask m_rowActions
    // whether their episode is busy.
    m_rowActions->uploadStopped(id);
    reloadIfConcerned({id});
}
