/*
 * Lists the episodes of the series linked to a disc, lets the user tick them and writes the ticked
 * ones into the collection item. A load on the operation queue fills the series, its result is
 * handled on the main queue, and reloadTableContent then turns the episodes into season models
 * from which the table callbacks answer. The ticks live in the EpisodeItem objects and no second
 * list of them is kept, so the contribute button and the written entries are worked out afresh
 * from the models each time.
 */
#include "contribution-ui/ContributionTVEpisodesViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "contribution-ui/ContributionSubstring.h"
#include "episodes-ui/EpisodeDetailsScreen.h"
#include "model/DiscItem.h"
#include "model/SerieItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/SectionIndexStrip.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "service/RecordService.h"
#include "settings/ErrorAlert.h"
#include "ui/controls/ProgressView.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QMap>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <algorithm>

using platform::IndexPath;

namespace {

// Serves both the header view and the height reported to the table, which have to agree.
constexpr double episodesHeaderHeight = 28;

// An episode without a season number gets 0 here and so ends up among the specials.
qint64 numberOf(const QVariant &value)
{
    return value.isValid() ? value.toLongLong() : 0;
}

// Gives null for a null item, for an item that is no disc and for a disc without a series; callers
// have to test the result.
std::shared_ptr<SerieItem> connectedSerie(const CollectionItemPtr &item)
{
    auto disc = std::dynamic_pointer_cast<DiscItem>(item);
    return disc ? disc->connectedTvSerie() : nullptr;
}

} // namespace

ContributionTVEpisodesViewController::ContributionTVEpisodesViewController(QObject *parent)
    : BaseContributionViewController(parent), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("ContributionTVEpisodes")))
{
}

ContributionTVEpisodesViewController::~ContributionTVEpisodesViewController()
{
    // Lets a running load finish before the queue and the other members go. A block that the load
    // has posted to the main queue may still run later; it finds its QPointer empty and returns.
    m_queue->waitUntilAllOperationsAreFinished();
}

void ContributionTVEpisodesViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new platform::TableView(platform::TableView::Style::Plain, root);
    // Registers a builder for each theme under that theme's identifier, and cellForRowAtIndexPath
    // has to ask for one of these. The lambda copies the identifier and the theme because it is
    // called when the loop variables are gone.
    for (const QString &theme : {ThemeKey::WhiteTheme, ThemeKey::BlackTheme}) {
        const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
        table->registerCell(identifier, [identifier, theme] { return new ContributionTVEpisodesTableViewCell(identifier, theme); });
    }
    table->setDataSource(this);
    table->setDelegate(this);
    setTableView(table);
    setView(root);
}

void ContributionTVEpisodesViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    applicationThemeDidChange();
    // Nothing to send until an episode is checked, also when there is no series to list.
    updateContributeButtonState();
    QPointer<ContributionTVEpisodesViewController> self(this);
    // This block runs only when a series is linked, but after a failed load too. The table content
    // has to be rebuilt before the button state, which is computed from the new models.
    loadEpisodes([self] {
        if (!self)
            return;
        self->performSegueWithIdentifier(ContributionStoryboard::helpSegue, self);
        self->reloadTableContent();
        self->updateContributeButtonState();
    });
}

void ContributionTVEpisodesViewController::viewWillAppear(bool animated)
{
    BaseContributionViewController::viewWillAppear(animated);
    // A tapped row stays selected while its details are on top; this clears it on the way back.
    if (const IndexPath selected = tableView()->indexPathForSelectedRow(); selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
}

void ContributionTVEpisodesViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    // Taken from the view's bounds at each layout, so the table follows a change of size.
    tableView()->setFrame(view()->bounds());
}

void ContributionTVEpisodesViewController::applicationThemeDidChange()
{
    BaseContributionViewController::applicationThemeDidChange();
    // Before the view is loaded there is no table to colour. Nothing is lost by leaving, because
    // viewDidLoad calls this method again.
    if (!isViewLoaded())
        return;
    if (platform::SectionIndexStrip *strip = tableView()->sectionIndexStrip()) {
        strip->setBackgroundColor(screenThemeColor(ThemeKey::SectionIndexViewBackgroundColor));
        strip->setTrackingBackgroundColor(screenThemeColor(ThemeKey::SectionIndexViewHighlightedBackgroundColor));
        strip->setTextColor(screenThemeColor(ThemeKey::SectionIndexViewTextColor));
    }
    ContributionScreenParts::applyTableTheme(this);
}

// Returns at once, without calling the completion, when no series is linked. Otherwise the
// completion runs later on the main queue, whether the load succeeded or not.
void ContributionTVEpisodesViewController::loadEpisodes(std::function<void()> completion)
{
    const std::shared_ptr<SerieItem> serie = connectedSerie(collectionItem());
    if (!serie)
        return;
    // Shown before the operation is queued, so that its removal cannot come first.
    ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")));
    QPointer<ContributionTVEpisodesViewController> self(this);
    // The lambda holds the series by shared pointer, which keeps it alive for the whole load, but
    // the screen only by QPointer, so a pending load does not own it.
    m_queue->addOperation([self, serie, completion] {
        if (!self)
            return;
        // A series that is already stored is read from the database; any other is fetched from the
        // server with its episodes requested explicitly.
        const platform::Status loaded =
            serie->isInDatabase() ? serie->loadFromDatabase() : serie->loadDataFromServer({{RecordService::loadEpisodesKey, true}});
        // Views may only be touched on the main thread, so the worker passes the status on by
        // value and leaves the rest to this block.
        platform::OperationQueue::mainQueue().addOperation([self, loaded, completion] {
            if (!self)
                return;
            // Removed on success and failure alike, before an alert or the help screen appears.
            ProgressView::removeFromView(self->view());
            // A failed load would otherwise read as a series without episodes.
            if (!loaded.ok())
                ErrorAlert::showInAlertView(loaded.error());
            completion();
        });
    });
}

// Depends on nothing but its argument. Items that are not episodes are skipped, and a season
// exists only once an episode is put in it, so no model comes out empty.
QList<ContributionTVEpisodesViewController::TableContentModel>
ContributionTVEpisodesViewController::makeTableContentModels(const CollectionItemList &episodeItems)
{
    QMap<qint64, QList<std::shared_ptr<EpisodeItem>>> seasons;
    for (const CollectionItemPtr &item : episodeItems)
        if (auto episode = std::dynamic_pointer_cast<EpisodeItem>(item))
            seasons[numberOf(episode->seasonNumber())].append(episode);
    // QMap hands out its keys in ascending order, so with seasons counted from 0 a look at the
    // first key finds the specials: 0, 1, 2 becomes 1, 2, 0, while a lone 0 stays.
    QList<qint64> order = seasons.keys();
    // Specials go last, unless they are all there is.
    if (order.size() > 1 && order.first() == 0)
        order.append(order.takeFirst());
    const QString specials = platform::localized(QStringLiteral("Specials"));
    QList<TableContentModel> models;
    for (const qint64 season : order) {
        QList<std::shared_ptr<EpisodeItem>> episodes = seasons.value(season);
        // Episodes with equal numbers keep the order of the incoming list. A missing number counts
        // as 0: 2, none, 1 is sorted to none, 1, 2.
        std::stable_sort(episodes.begin(), episodes.end(), [](const auto &a, const auto &b) {
            return numberOf(a->episodeNumber()) < numberOf(b->episodeNumber());
        });
        TableContentModel model;
        model.seasonNumber = season;
        model.episodeItems = episodes;
        // The section title is the short form for the index strip: season 3 has the header "Season
        // 3" and the index entry "3", while the specials use the first character of their
        // localized name.
        if (season == 0) {
            model.title = specials;
            model.sectionTitle = substring(specials, 0, 1);
        } else {
            model.title = QStringLiteral("%1 %2").arg(platform::localized(QStringLiteral("Season"))).arg(season);
            model.sectionTitle = QString::number(season);
        }
        models.append(model);
    }
    return models;
}

// Replaces the models and reloads the table in one go, because index paths of the table are looked
// up in these models. Without a series the list is empty and the table has no sections.
void ContributionTVEpisodesViewController::reloadTableContent()
{
    const std::shared_ptr<SerieItem> serie = connectedSerie(collectionItem());
    m_tableContentModels = makeTableContentModels(serie ? serie->episodesList() : CollectionItemList());
    tableView()->reloadData();
}

// Answers null for a path outside the models, so callers can pass on whatever the table gave them
// and test only the result.
std::shared_ptr<EpisodeItem> ContributionTVEpisodesViewController::episodeAt(const IndexPath &indexPath) const
{
    if (indexPath.section() < 0 || indexPath.section() >= m_tableContentModels.size())
        return nullptr;
    const auto &episodes = m_tableContentModels.at(indexPath.section()).episodeItems;
    return indexPath.row() >= 0 && indexPath.row() < episodes.size() ? episodes.at(indexPath.row()) : nullptr;
}

// One checked episode in any season enables the button; with no models it is disabled.
void ContributionTVEpisodesViewController::updateContributeButtonState()
{
    bool checked = false;
    for (const TableContentModel &model : m_tableContentModels)
        for (const auto &episode : model.episodeItems)
            checked = checked || episode->isChecked();
    setContributeButtonEnabled(checked);
}

void ContributionTVEpisodesViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList entries;
    // Entries follow the order of the table, so specials come last. With episode 3 of season 1 and
    // special 2 checked, the list holds episode 3, season 1 and then episode 2, season 0.
    for (const TableContentModel &model : m_tableContentModels)
        for (const auto &episode : model.episodeItems)
            if (episode->isChecked())
                entries.append(QVariantMap{{QStringLiteral("episode_number"), numberOf(episode->episodeNumber())},
                                           {QStringLiteral("season_number"), numberOf(episode->seasonNumber())}});
    // The value goes under the last of the required keys, so the key list must not be empty here.
    // With nothing checked an empty list is written.
    collectionItem()->setDataValue(entries, keys.last());
}

void ContributionTVEpisodesViewController::checkButtonDidTap(ContributionTVEpisodesTableViewCell *cell)
{
    // Looked up at the moment of the tap, since a reused cell may have shown another episode
    // before.
    const IndexPath path = tableView()->indexPathForCell(cell);
    if (const auto episode = episodeAt(path)) {
        episode->setIsChecked(!episode->isChecked());
        // The cell does not change its own image; the reload sends the row through configure,
        // which reads the new mark.
        tableView()->reloadRowsAtIndexPaths({path}, platform::TableView::RowAnimation::Automatic);
    }
    updateContributeButtonState();
}

int ContributionTVEpisodesViewController::numberOfRowsInSection(platform::TableView *, int section)
{
    return section >= 0 && section < m_tableContentModels.size() ? int(m_tableContentModels.at(section).episodeItems.size()) : 0;
}

QString ContributionTVEpisodesViewController::titleForHeaderInSection(platform::TableView *, int section)
{
    return section >= 0 && section < m_tableContentModels.size() ? m_tableContentModels.at(section).title : QString();
}

platform::View *ContributionTVEpisodesViewController::viewForHeaderInSection(platform::TableView *tableView, int section)
{
    // Takes the text from titleForHeaderInSection, so the drawn header and the reported title
    // cannot differ.
    return ContributionScreenParts::makePlainHeader(*this, tableView, titleForHeaderInSection(tableView, section),
                                                    episodesHeaderHeight);
}

std::optional<double> ContributionTVEpisodesViewController::heightForHeaderInSection(platform::TableView *, int)
{
    return episodesHeaderHeight;
}

QStringList ContributionTVEpisodesViewController::sectionIndexTitles(platform::TableView *)
{
    QStringList titles;
    for (const TableContentModel &model : m_tableContentModels)
        titles << model.sectionTitle;
    return titles;
}

platform::TableViewCell *ContributionTVEpisodesViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                    const IndexPath &indexPath)
{
    auto *cell = ViewHelpers::dequeueReusableCell<ContributionTVEpisodesTableViewCell>(
        tableView, indexPath, FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier));
    // Without an episode the cell keeps the state it was dequeued in.
    if (const auto episode = episodeAt(indexPath))
        cell->configure(*episode);
    // The index lies over the rows' right edge whenever there are sections.
    const platform::SectionIndexStrip *strip = tableView->sectionIndexStrip();
    // Uses the width the strip asks for, not its current frame. Cells are reused, so the 0 has to
    // be set as well, or an old inset would remain.
    cell->setTrailingInset(strip && !m_tableContentModels.isEmpty() ? strip->sizeThatFits(QSizeF()).width() : 0);
    cell->setDelegate(this);
    return cell;
}

std::optional<double> ContributionTVEpisodesViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    return ContributionTVEpisodesTableViewCell::height;
}

// Opens the details and leaves the check mark alone, which changes only through the button.
// Without a navigation controller the tap has no effect.
void ContributionTVEpisodesViewController::didSelectRowAtIndexPath(platform::TableView *, const IndexPath &indexPath)
{
    platform::NavigationController *navigation = navigationController();
    const auto episode = episodeAt(indexPath);
    if (!navigation || !episode)
        return;
    navigation->pushViewController(makeEpisodeDetails(episode), true);
}
