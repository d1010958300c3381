/*
 * Runs a title search for a contribution screen and shows the results in a table where at most one
 * can be checked. A reply passes from the service to a worker queue that reads stored data, then
 * back to the main queue, which swaps the list and reloads the table. A generation number raised
 * by each new search or cleared field travels with the reply, and a stale one is dropped at both
 * returns. The owner is told through callbacks when the items or the check change. Call install
 * before the other table and search methods.
 */
#include "contribution-ui/ContributionCollectionItemSearch.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "details/DetailsScreen.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/Device.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "service/MainXMLParser.h"
#include "service/ServiceCommands.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/services/ViewHelpers.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QVariantMap>

using platform::IndexPath;

namespace {

// User info key under which a movie result records whether it was found in the database.
const QString isInDatabaseKey = QStringLiteral("isInDatabase");

// Takes the theme as an argument so that cells can be registered for a theme that is not the
// current one.
QString searchCellIdentifier(const QString &theme)
{
    return FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, theme);
}

// Two results without a service id count as the same.
int firstIndexWithServiceId(const CollectionItemList &items, const QString &serviceId)
{
    for (int index = 0; index < items.size(); ++index)
        if (items.at(index)->serviceId() == serviceId)
            return index;
    return -1;
}

int firstCheckedIndex(const CollectionItemList &items)
{
    // The first is also the only one, because new results start unchecked and a tap clears the old
    // check before setting another.
    for (int index = 0; index < items.size(); ++index)
        if (items.at(index)->isChecked())
            return index;
    return -1;
}

} // namespace

ContributionCollectionItemSearch::ContributionCollectionItemSearch(Kind kind, platform::ViewController *screen)
    : m_kind(kind), m_screen(screen), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("ContributionSearch")))
{
    // One search at a time, so a later one can never be overtaken by an earlier one.
    m_queue->setMaxConcurrentOperationCount(1);
}

ContributionCollectionItemSearch::~ContributionCollectionItemSearch()
{
    // Drops the waiting work and sits out the running one, so no worker operation is left once the
    // members go.
    m_queue->cancelAllOperations();
    m_queue->waitUntilAllOperationsAreFinished();
    // Items are shared and may live on elsewhere, so they must not keep callbacks made for this
    // table's cells.
    for (const CollectionItemPtr &item : m_items)
        item->setThumbnailLoadedCallback({});
}

void ContributionCollectionItemSearch::install(platform::View *root, platform::TableView *table)
{
    // layout, the searches and the row handling use the table and views set up here without
    // testing for null, so this has to run first.
    m_table = table;
    m_searchBarContainerView = new platform::View(root);
    m_searchBar = new BaseSearchBar(m_searchBarContainerView);
    m_searchBar->setDelegate(this);
    m_searchBar->setPlaceholder(platform::localized(QStringLiteral("Search")));
    SearchBarCustoms::addTransparency(m_searchBar);
    m_searchBarLineView = new platform::View(root);
    // Both themes are registered up front because cells are dequeued under the current theme's
    // identifier; after a switch the other one is needed at once.
    for (const QString &theme : {ThemeKey::WhiteTheme, ThemeKey::BlackTheme}) {
        const QString identifier = searchCellIdentifier(theme);
        table->registerCell(identifier, [identifier, theme] {
            return new ContributionCollectionItemSelectionTableViewCell(identifier, theme);
        });
    }
    table->setAllowsSelection(true);
    table->setDataSource(this);
    table->setDelegate(this);
}

void ContributionCollectionItemSearch::layout(const QRectF &bounds)
{
    // Bar, hairline and table are stacked and fill the bounds exactly. With a bar of 44, scale 2
    // and bounds 600 high, the line is 0.5, the table starts at 44.5 and is 555.5 high.
    const double barHeight = platform::SearchBar::height;
    // One pixel, whatever the screen's scale.
    const double line = 1.0 / platform::Device::scale();
    m_searchBarContainerView->setFrame(QRectF(bounds.left(), bounds.top(), bounds.width(), barHeight));
    m_searchBar->setFrame(QRectF(0, 0, bounds.width(), barHeight));
    m_searchBarLineView->setFrame(QRectF(bounds.left(), bounds.top() + barHeight, bounds.width(), line));
    m_table->setFrame(QRectF(bounds.left(), bounds.top() + barHeight + line, bounds.width(), bounds.height() - barHeight - line));
}

void ContributionCollectionItemSearch::applyTheme(FVBaseViewController *screen)
{
    // A theme may be applied before install has made the views; there is nothing to colour then.
    if (!m_searchBarContainerView)
        return;
    ContributionScreenParts::applyTableTheme(screen);
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    m_searchBarContainerView->setBackgroundColor(themes.colorForKey(ThemeKey::AdditionalMainBackgroundColor));
    m_searchBarLineView->setBackgroundColor(themes.colorForKey(ThemeKey::LineShadowColor));
    SearchBarCustoms::applyTheme(m_searchBar);
}

void ContributionCollectionItemSearch::deselectSelectedRow(bool animated)
{
    // The table reports an invalid path when no row is selected.
    if (const IndexPath selected = m_table->indexPathForSelectedRow(); selected.isValid())
        m_table->deselectRowAtIndexPath(selected, animated);
}

platform::TableView *ContributionCollectionItemSearch::table() const
{
    return m_table;
}

CollectionItemPtr ContributionCollectionItemSearch::checkedItem() const
{
    // Gives null when nothing is checked, so callers must test the result.
    const int index = firstCheckedIndex(m_items);
    return index < 0 ? nullptr : m_items.at(index);
}

void ContributionCollectionItemSearch::performSearch(platform::SearchBar *searchBar)
{
    // The keyboard goes away even when the text is empty and no search is started.
    searchBar->textField()->resignFirstResponder();
    const QString text = searchBar->text();
    if (text.isEmpty())
        return;
    // Makes earlier searches stale. If search 1 is still out when search 2 starts, the reply
    // carrying 1 no longer equals the counter and is ignored, in whatever order the two arrive.
    const quint64 generation = ++m_generation;
    ProgressView::showInView(m_screen->view(), platform::localized(QStringLiteral("Searching...")));
    // The reply can come after the screen is gone. The guard is tested before this object is
    // touched, so the object has to live as long as its screen.
    QPointer<platform::ViewController> guard(m_screen);
    auto completion = [this, guard, generation](const QVariant &result, const platform::Error &error) {
        if (guard)
            searchDidFinish(generation, result, error);
    };
    if (m_kind == Kind::movies)
        ServiceCommands::searchMovieByTitleForContribution(text, completion);
    else
        ServiceCommands::searchSeriesForContribution(text, completion);
}

void ContributionCollectionItemSearch::searchDidFinish(quint64 generation, const QVariant &result, const platform::Error &error)
{
    // A newer search owns the overlay and the list now.
    if (generation != m_generation)
        return;
    if (!error.isNull()) {
        // The service client has shown the error; the earlier results stay.
        ProgressView::removeFromView(m_screen->view());
        return;
    }
    // The reply is a map whose list sits under a key that depends on the kind searched; entries
    // that hold no item are skipped.
    const QString key = m_kind == Kind::movies ? MainXMLParser::movieItemsKey : MainXMLParser::serieItemsKey;
    CollectionItemList found;
    for (const QVariant &entry : result.toMap().value(key).toList())
        if (const auto item = entry.value<CollectionItemPtr>())
            found.append(item);
    // Nothing to look up in the database, so the worker is bypassed and the old results are
    // cleared directly.
    if (found.isEmpty()) {
        ProgressView::removeFromView(m_screen->view());
        replaceItems({});
        return;
    }
    // Preparation still waiting for an earlier search is useless now. One that is already running
    // may finish, but its results fail the generation test in showSearchResults.
    m_queue->cancelAllOperations();
    QPointer<platform::ViewController> guard(m_screen);
    // Copied to a local so that the worker does not read this object's fields; it only passes the
    // pointer on to the main queue.
    const bool marksStored = m_kind == Kind::movies;
    m_queue->addOperation([this, guard, generation, found, marksStored] {
        for (const CollectionItemPtr &item : found) {
            const bool stored = item->isInDatabase();
            if (stored) {
                // A failed load is logged and the item stays in the results with what the service
                // gave.
                if (const platform::Status loaded = item->loadFromDatabase(); !loaded.ok())
                    platform::logLine(QStringLiteral("Error loading data from database: ") + loaded.error().toString());
            } else {
                // A result that is not stored must not carry a row id, which would point at a
                // database row it does not have.
                item->clearRowID();
            }
            // Written for stored and new movies alike, so a false value means looked up and not
            // found; series get no such entry.
            if (marksStored)
                item->setUserInfoValue(stored, isInDatabaseKey);
        }
        // The list, the table and the overlay are handled on the main queue, so the worker hands
        // its finished items back there.
        platform::OperationQueue::mainQueue().addOperation([this, guard, generation, found] {
            if (guard)
                showSearchResults(generation, found);
        });
    });
}

void ContributionCollectionItemSearch::showSearchResults(quint64 generation, const CollectionItemList &items)
{
    // Tested again because the user may have searched anew or cleared the field while the worker
    // was reading. The overlay is left alone too, as it may belong to the newer search.
    if (generation != m_generation)
        return;
    ProgressView::removeFromView(m_screen->view());
    // Begins each result list with nothing checked, which the rule of at most one check relies on.
    for (const CollectionItemPtr &item : items)
        item->setIsChecked(false);
    replaceItems(items);
}

void ContributionCollectionItemSearch::replaceItems(const CollectionItemList &items)
{
    // The outgoing items may be held elsewhere, and a late thumbnail would otherwise draw into a
    // cell that now shows another result.
    for (const CollectionItemPtr &item : m_items)
        item->setThumbnailLoadedCallback({});
    m_items = items;
    // The owner hears of the change while the table still shows the old rows, so its callback can
    // read the new items but should not count on the cells.
    if (m_itemsDidChange)
        m_itemsDidChange();
    m_table->reloadData();
}

void ContributionCollectionItemSearch::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    // Typing alone starts no search; only emptying the field acts here, and performSearch does the
    // rest.
    if (!text.isEmpty())
        return;
    // A cleared search also drops the replies still on their way.
    ++m_generation;
    ProgressView::removeFromView(m_screen->view());
    replaceItems({});
}

platform::TableViewCell *ContributionCollectionItemSearch::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                 const IndexPath &indexPath)
{
    auto *cell = ViewHelpers::dequeueReusableCell<ContributionCollectionItemSelectionTableViewCell>(
        tableView, indexPath, FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier));
    // A row outside the list gets a cell that is not configured, instead of an index past the end.
    if (indexPath.row() >= 0 && indexPath.row() < m_items.size())
        cell->configure(*m_items.at(indexPath.row()));
    // Set on each use, new cell or reused, so that its check button reports to checkButtonDidTap.
    cell->setDelegate(this);
    return cell;
}

std::optional<double> ContributionCollectionItemSearch::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    return ContributionCollectionItemSelectionTableViewCell::height;
}

void ContributionCollectionItemSearch::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_items.size())
        return;
    const CollectionItemPtr &item = m_items.at(indexPath.row());
    // Held weakly, since the item can outlive the cell while its image is still loading.
    QPointer<platform::TableViewCell> held(cell);
    item->setThumbnailLoadedCallback([held](const QImage &image, bool cached) {
        auto *row = qobject_cast<ContributionCollectionItemSelectionTableViewCell *>(held.data());
        if (!row)
            return;
        // A null image clears the cover, so a reused cell does not keep the picture of an earlier
        // result.
        row->coverImageView()->setImage(image.isNull() ? platform::Image() : platform::Image(image));
        // Only a freshly loaded cover fades in; a cached one appears at once, which avoids a fade
        // each time a row scrolls back.
        if (!image.isNull() && !cached)
            FadeCoverAnimation::startCoverFadeAnimation(row->coverImageView());
    });
    // Asked for after the callback is set, so an image delivered straight away is not missed.
    item->loadThumbnailIfNeeded(false);
}

void ContributionCollectionItemSearch::didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                                                            const IndexPath &indexPath)
{
    // A reload shows the row's new cell before the old one ends; the new one keeps the callback.
    const platform::TableViewCell *shown = tableView->cellForRowAtIndexPath(indexPath);
    if (shown && shown != cell)
        return;
    // The list may have become shorter since the cell was shown, so the row is tested before it is
    // used.
    if (indexPath.row() >= 0 && indexPath.row() < m_items.size())
        m_items.at(indexPath.row())->setThumbnailLoadedCallback({});
}

void ContributionCollectionItemSearch::didSelectRowAtIndexPath(platform::TableView *, const IndexPath &indexPath)
{
    // A tap on the row opens the details and does not check it; the selection stays until
    // deselectSelectedRow is called.
    showDetails(indexPath);
}

void ContributionCollectionItemSearch::checkButtonDidTap(ContributionCollectionItemSelectionTableViewCell *cell)
{
    // The cell's row is looked up at the time of the tap and turned into the first result with the
    // same service id. If rows 2 and 5 share an id, a tap on 5 acts on row 2.
    const IndexPath path = m_table->indexPathForCell(cell);
    const int found = path.isValid() && path.row() < m_items.size()
        ? firstIndexWithServiceId(m_items, m_items.at(path.row())->serviceId())
        : -1;
    if (found >= 0) {
        // The old check is found before anything changes. With row 1 checked, a tap on row 4
        // unchecks 1, checks 4 and reloads both; another tap on 4 unchecks it and reloads only
        // that row, leaving none checked.
        const int checked = firstCheckedIndex(m_items);
        QList<IndexPath> reloaded{IndexPath(0, found)};
        if (checked == found) {
            m_items.at(found)->setIsChecked(false);
        } else {
            if (checked >= 0) {
                m_items.at(checked)->setIsChecked(false);
                reloaded.prepend(IndexPath(0, checked));
            }
            m_items.at(found)->setIsChecked(true);
        }
        m_table->reloadRowsAtIndexPaths(reloaded, platform::TableView::RowAnimation::None);
    }
    // Called even if the cell was no longer in the table, so the owner should read checkedItem
    // again and not assume a change.
    if (m_checksDidChange)
        m_checksDidChange();
}

void ContributionCollectionItemSearch::showDetails(const IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_items.size())
        return;
    // The details screen gets a copy, not the item listed here, and opens with adding and removing
    // turned off.
    openDetails(*m_screen, {.item = m_items.at(indexPath.row())->copy(), .allowAdd = false,
                            .allowAddWhenInCollection = false, .allowRemove = false, .fullScreenOnTablet = true});
}
