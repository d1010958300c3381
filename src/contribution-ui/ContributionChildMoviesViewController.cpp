/*
 * Keeps the list of child movies of a disc title and contributes their service ids. The add button
 * opens the search screen, which returns one movie through didSelectMovieItem(); rows can then be
 * reordered or deleted. The rows are drawn from m_movieItems, so code that adds or removes movies
 * also has to bring the table and the button states in line. Thumbnails run beside this: a row
 * about to be shown sets a callback on its movie, and the callback is taken off when the row goes,
 * the movie is removed or the controller ends.
 */
#include "contribution-ui/ContributionChildMoviesViewController.h"

#include "contribution-ui/ContributionScreenParts.h"
#include "contribution-ui/ContributionStoryboard.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/View.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QVariantList>
#include <QVariantMap>

using platform::IndexPath;

ContributionChildMoviesViewController::ContributionChildMoviesViewController(QObject *parent)
    : BaseContributionViewController(parent)
{
}

ContributionChildMoviesViewController::~ContributionChildMoviesViewController()
{
    // Movies are shared objects and may live on after the controller, so they must not keep a
    // callback into it.
    for (const auto &movie : m_movieItems)
        movie->setThumbnailLoadedCallback({});
}

void ContributionChildMoviesViewController::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    ContributionScreenParts::addTable(this, root, std::nullopt);
    setView(root);
}

void ContributionChildMoviesViewController::viewDidLoad()
{
    BaseContributionViewController::viewDidLoad();
    tableView()->setEstimatedRowHeight(64);
    // The table is kept in editing mode, where rows could not be selected otherwise.
    tableView()->setAllowsSelectionDuringEditing(true);
    auto *add = new platform::BarButtonItem(platform::localized(QStringLiteral("Add")), platform::BarButtonItem::Style::Done,
                                            [this](platform::BarButtonItem *) { addDidTap(); }, this);
    auto *space = new platform::BarButtonItem(platform::BarButtonItem::SystemItem::FlexibleSpace, {}, this);
    m_resetAllValuesBarButtonItem = new platform::BarButtonItem(platform::localized(QStringLiteral("Remove All")),
                                                                platform::BarButtonItem::Style::Done,
                                                                [this](platform::BarButtonItem *) { removeAllDidTap(); }, this);
    setToolbarItems({add, space, m_resetAllValuesBarButtonItem});
    applicationThemeDidChange();
    performSegueWithIdentifier(ContributionStoryboard::helpSegue, this);
}

void ContributionChildMoviesViewController::viewWillAppear(bool animated)
{
    BaseContributionViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(false, animated);
    tableView()->setEditing(true);
    updateContributeButtonState();
}

void ContributionChildMoviesViewController::viewWillDisappear(bool animated)
{
    BaseContributionViewController::viewWillDisappear(animated);
    // The toolbar belongs to the navigation controller, so it is hidden again for the screens that
    // follow.
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

void ContributionChildMoviesViewController::viewDidLayoutSubviews()
{
    BaseContributionViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
}

void ContributionChildMoviesViewController::prepareForSegue(platform::StoryboardSegue *segue, QObject *sender)
{
    BaseContributionViewController::prepareForSegue(segue, sender);
    if (segue->identifier() != childMovieSearchSegue)
        return;
    if (auto *search = dynamic_cast<ContributionChildMovieSearchViewController *>(segue->destinationViewController()))
        search->setDelegate(this);
}

void ContributionChildMoviesViewController::addDidTap()
{
    performSegueWithIdentifier(childMovieSearchSegue, this);
}

void ContributionChildMoviesViewController::removeAllDidTap()
{
    // Callbacks come off before the list is cleared, because a movie may be held elsewhere and
    // could still finish loading.
    for (const auto &movie : m_movieItems)
        movie->setThumbnailLoadedCallback({});
    m_movieItems.clear();
    updateContributeButtonState();
    tableView()->reloadData();
}

void ContributionChildMoviesViewController::updateContributeButtonState()
{
    const bool listed = !m_movieItems.isEmpty();
    setContributeButtonEnabled(listed);
    if (m_resetAllValuesBarButtonItem)
        m_resetAllValuesBarButtonItem->setEnabled(listed);
}

void ContributionChildMoviesViewController::fillCollectionItem()
{
    const QStringList keys = ContributionScreenParts::requireDataKeys(this, *contributionMainModel());
    QVariantList entries;
    for (const auto &movie : m_movieItems)
        if (const QString id = movie->serviceId(); !id.isEmpty())
            entries.append(QVariantMap{{QStringLiteral("id_on_server"), id}});
    collectionItem()->setDataValue(entries, keys.first());
}

void ContributionChildMoviesViewController::didSelectMovieItem(const std::shared_ptr<MovieItem> &movieItem)
{
    // The search screen is closed first, so it goes away even when the movie turns out to be
    // missing or already listed.
    if (platform::NavigationController *navigation = navigationController())
        navigation->popViewController(true);
    if (!movieItem)
        return;
    // One entry per service id: picking a listed movie again leaves the list as it was.
    for (const auto &listed : m_movieItems)
        if (listed->serviceId() == movieItem->serviceId())
            return;
    m_movieItems.append(movieItem);
    tableView()->reloadData();
    updateContributeButtonState();
}

platform::TableViewCell *ContributionChildMoviesViewController::cellForRowAtIndexPath(platform::TableView *tableView,
                                                                                     const IndexPath &indexPath)
{
    const FVThemeManager &themes = FVThemeManager::sharedManager();
    const QString identifier = themes.identifierForKey(ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<FVMoviesTableViewCell *>(tableView->dequeueReusableCell(identifier));
    // What holds for any row is set once when the cell is made; the settings after this block are
    // repeated, as a reused cell still carries those of its previous row.
    if (!cell) {
        cell = FVMoviesTableViewCell::makeCell();
        cell->setReuseIdentifier(identifier);
        cell->setBackgroundColor(themes.colorForKey(ThemeKey::TableViewCellBackgroundColor));
        cell->setSelectionStyle(platform::TableViewCell::SelectionStyle::None);
        cell->setCoverImageViewLeadingOffset(15);
        // The row's own background would cover the delete and reorder controls it paints.
        if (platform::View *background = cell->backgroundView())
            background->setHidden(true);
    }
    // With three movies row 2 is the last. The second flag also asks that the section is the
    // table's last one.
    const bool last = indexPath.row() == int(m_movieItems.size()) - 1;
    cell->setIsLastInTableViewSection(last);
    cell->setIsLastInTableView(last && indexPath.section() == tableView->numberOfSections() - 1);
    cell->mainLabel()->setTextColor(themes.colorForKey(ThemeKey::MainTitleColor));
    cell->subLabel1()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    cell->subLabel2()->setTextColor(themes.colorForKey(ThemeKey::MainDetailColor));
    cell->setShowsReorderControl(true);
    // A row outside the list gets a styled cell without new texts instead of an access past the
    // end.
    if (indexPath.row() < 0 || indexPath.row() >= m_movieItems.size())
        return cell;
    const MovieItem &movie = *m_movieItems.at(indexPath.row());
    // A movie of the user's catalogue reads as it does in the lists; another as the search found it.
    cell->mainLabel()->setText(movie.userInfo().value(QStringLiteral("isInDatabase")).toBool()
                                   ? movie.conclusiveTitle()
                                   : movie.value(QStringLiteral("search_main_title")).toString());
    cell->subLabel1()->setText(movie.listLabelTextTop());
    cell->subLabel2()->setText(movie.listLabelTextBottom());
    cell->typeImageView()->setImage(platform::Image::named(movie.collectionItemTypeImage(false)));
    cell->setIsOut(movie.isLentOut());
    return cell;
}

std::optional<double> ContributionChildMoviesViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    return FVMoviesTableViewCell::cellHeight;
}

void ContributionChildMoviesViewController::moveRowAtIndexPath(platform::TableView *, const IndexPath &from, const IndexPath &to)
{
    // Both positions are checked, since QList::move() needs them to be inside the list.
    if (from.row() < 0 || from.row() >= m_movieItems.size() || to.row() < 0 || to.row() >= m_movieItems.size())
        return;
    // Moving 0 to 2 turns A, B, C into B, C, A, which is also the order fillCollectionItem()
    // sends.
    m_movieItems.move(from.row(), to.row());
}

void ContributionChildMoviesViewController::commitEditingStyle(platform::TableView *tableView,
                                                               platform::TableViewCell::EditingStyle style,
                                                               const IndexPath &indexPath)
{
    if (style == platform::TableViewCell::EditingStyle::Delete) {
        tableView->beginUpdates();
        // A wrong row ends the program here, as qFatal() does not return.
        if (indexPath.row() < 0 || indexPath.row() >= m_movieItems.size())
            qFatal("%s - tableView(_:commit:forRowAt:): wrong indexPath: [%d, %d].", metaObject()->className(), indexPath.section(),
                   indexPath.row());
        // The movie leaves the list before the table deletes its row, so the list already has the
        // new count when the table asks for it. Its callback is cleared in the same step, as a
        // late thumbnail has no row to go to.
        m_movieItems.takeAt(indexPath.row())->setThumbnailLoadedCallback({});
        tableView->deleteRowsAtIndexPaths({indexPath}, platform::TableView::RowAnimation::Automatic);
        tableView->endUpdates();
    }
    // Deleting the last movie disables both Remove All and the contribute button.
    updateContributeButtonState();
}

void ContributionChildMoviesViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *, const IndexPath &indexPath)
{
    if (indexPath.row() < 0 || indexPath.row() >= m_movieItems.size())
        return;
    const auto &movie = m_movieItems.at(indexPath.row());
    const QString id = movie->serviceId();
    // Without an id thumbnailDidLoad() could not tell which row the picture belongs to.
    if (id.isEmpty())
        return;
    // The QPointer turns null when the controller is destroyed, so a late callback does nothing.
    // The id is captured instead of the row, because rows may be moved or deleted while the
    // picture loads.
    QPointer<ContributionChildMoviesViewController> self(this);
    movie->setThumbnailLoadedCallback([self, id](const QImage &image, bool cached) {
        if (self)
            self->thumbnailDidLoad(id, image, cached);
    });
    // Started after the callback is set, so a picture that is ready at once is not missed.
    movie->loadThumbnailIfNeeded(false);
}

void ContributionChildMoviesViewController::didEndDisplayingCell(platform::TableView *tableView, platform::TableViewCell *cell,
                                                                 const IndexPath &indexPath)
{
    // A reload shows the row's new cell before the old one ends; the new one keeps the callback.
    const platform::TableViewCell *shown = tableView->cellForRowAtIndexPath(indexPath);
    if (shown && shown != cell)
        return;
    // After a deletion the path may lie past the end of the shortened list.
    if (indexPath.row() >= 0 && indexPath.row() < m_movieItems.size())
        m_movieItems.at(indexPath.row())->setThumbnailLoadedCallback({});
}

void ContributionChildMoviesViewController::thumbnailDidLoad(const QString &serviceId, const QImage &image, bool cached)
{
    if (image.isNull())
        return;
    // Looks the row up anew, as the list may have changed since the request.
    for (int row = 0; row < m_movieItems.size(); ++row) {
        if (m_movieItems.at(row)->serviceId() != serviceId)
            continue;
        // A row that has no cell at the moment is passed over.
        if (auto *cell = dynamic_cast<FVMoviesTableViewCell *>(tableView()->cellForRowAtIndexPath(IndexPath(0, row)))) {
            cell->coverImageView()->setImage(platform::Image(image));
            // A picture that came from the cache appears at once, a newly loaded one fades in.
            if (!cached)
                FadeCoverAnimation::startCoverFadeAnimation(cell->coverImageView());
        }
        // didSelectMovieItem() keeps service ids unique in the list, so the search ends at the
        // first match.
        return;
    }
}
