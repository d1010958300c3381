/*
 * Shows a person's photo, name and biography, followed by the titles of the collection that person
 * is credited in. Setting a name starts a chain: a background search of the collection, then the
 * person's data, then the photo, with results applied on the main thread. A generation number goes
 * along with the chain, and a result whose number is no longer current is dropped. The table reads
 * the stored biography and title list directly, so a change to either needs a reload. Covers are
 * requested as rows appear and cancelled as they leave.
 */
#include "persons-ui/PersonDetails.h"

#include "details/DetailsScreen.h"
#include "persons-ui/FVPersonsTableViewCell.h"
#include "persons-ui/PersonDetailsContent.h"
#include "persons-ui/PersonPhoto.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/ActivityIndicator.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/View.h"
#include "settings/Toolbox.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <algorithm>
#include <utility>

using platform::IndexPath;

namespace {

constexpr double headerInset = 15;
// The photo box plus one inset above and one below; layoutHeader places the box by the same
// constants.
constexpr double headerHeight = PersonDetails::photoHeight + 2 * headerInset;
constexpr double sectionHeaderHeight = 24;

} // namespace

PersonDetails::PersonDetails(QObject *parent)
    : FVBaseViewController(parent), m_queue(std::make_unique<platform::OperationQueue>(QStringLiteral("PersonDetails")))
{
    // One search at a time: a new one waits until a cancelled search that is already running has
    // returned.
    m_queue->setMaxConcurrentOperationCount(1);
}

PersonDetails::~PersonDetails()
{
    // A search still running reads the catalogue: it ends before the screen does, so a
    // closing catalogue never has a reader left behind.
    m_queue->cancelAllOperations();
    // The search passes its result to the main queue without waiting for it. If it waited there,
    // destroying the screen on the main thread would hang here.
    m_queue->waitUntilAllOperationsAreFinished();
}

// Valid because loadView installs an FVMoviesTableView as the table.
FVMoviesTableView *PersonDetails::personTableView() const
{
    return static_cast<FVMoviesTableView *>(tableView());
}

// Before the view is loaded the name is just kept, as there are no labels or table to fill;
// viewDidLoad passes it in again. Afterwards, giving the same name again does nothing, so it does
// not repeat a failed load. An empty name is stored without starting a load.
void PersonDetails::setPersonName(const std::optional<QString> &name)
{
    if (!isViewLoaded()) {
        m_personToLoad = name;
        return;
    }
    if (name == m_personName)
        return;
    m_personName = name;
    if (m_personName && !m_personName->isEmpty())
        loadContent();
}

// ---- view

void PersonDetails::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain, root);
    table->setFrame(root->bounds());
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // The cells draw their own lines.
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);

    m_headerView = new platform::View(QRectF(0, 0, root->bounds().width(), headerHeight));
    m_containerView = new platform::View(m_headerView);
    m_containerSeparatorView = new platform::View(m_containerView);
    m_photoImageView = new platform::ImageView(m_containerView);
    m_photoImageView->setContentMode(platform::ImageView::ContentMode::AspectFit);
    m_photoImageView->setClipsToBounds(true);
    m_photoActivityIndicatorView = new platform::ActivityIndicator(platform::ActivityIndicator::Style::Medium, m_containerView);
    m_photoActivityIndicatorView->setHidesWhenStopped(true);
    m_nameLabel = new platform::Label(m_containerView);
    m_nameLabel->setFont(platform::Label::systemFont(22, true));
    m_nameLabel->setNumberOfLines(0);
    m_nameLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setTableHeaderView(m_headerView);

    // The other methods reach the table through tableView(), so it must be registered here and not
    // just added to the root view.
    setTableView(table);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(root);
}

void PersonDetails::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    setTitle(platform::localized(QStringLiteral("Details")));
    m_headerView->setBackgroundColor(Qt::transparent);
    m_nameLabel->setBackgroundColor(Qt::transparent);
    m_nameLabel->setText({});
    m_photoImageView->setCornerRadius(5);
    m_photoImageView->setBorderWidth(1.0 / platform::Device::scale());
    // The exchange empties the stored name, so it is used once. It relies on isViewLoaded()
    // already being true here; otherwise setPersonName would merely store the name again.
    if (m_personToLoad)
        setPersonName(std::exchange(m_personToLoad, std::nullopt));
    applicationThemeDidChange();
}

void PersonDetails::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        // On a tablet the header draws its own line at its lower edge, coloured in
        // applicationThemeDidChange, so the bar's shadow line is taken away.
        if (platform::Device::isPad())
            if (auto *themed = dynamic_cast<FVBaseNavigationController *>(navigation))
                themed->removeShadowLine();
    }
    // Undoes what didSelectRowAtIndexPath did when it hid the master side to open a title. The
    // flag is cleared even if there is no split view, so the request does not linger.
    if (m_shouldOpenMasterViewController) {
        if (auto *split = dynamic_cast<BaseSplitViewController *>(splitViewController()))
            split->showMasterViewControllerAnimated(true);
        m_shouldOpenMasterViewController = false;
    }
    // Coming back from a title, its row is still selected; this lets the highlight fade along with
    // the transition.
    if (tableView())
        tableView()->deselectRowAtIndexPath(tableView()->indexPathForSelectedRow(), animated);
}

void PersonDetails::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::personDetails);
}

void PersonDetails::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // The table gets its size first, because layoutHeader takes the width from it.
    tableView()->setFrame(view()->bounds());
    layoutHeader();
}

// Runs on each layout pass and also whenever the photo changes, as the photo's frame depends on
// its size. It returns early while no header exists.
void PersonDetails::layoutHeader()
{
    if (!m_headerView)
        return;
    const double width = tableView() ? tableView()->bounds().width() : view()->bounds().width();
    // After a resize the header is handed to the table again so that the table takes up the new
    // size. The comparison keeps passes without a change from doing this.
    if (m_headerView->frame().size() != QSizeF(width, headerHeight)) {
        m_headerView->setFrame(QRectF(0, 0, width, headerHeight));
        tableView()->setTableHeaderView(m_headerView);
    }
    m_containerView->setFrame(m_headerView->bounds());
    const double pixel = 1.0 / platform::Device::scale();
    m_containerSeparatorView->setFrame(QRectF(0, headerHeight - pixel, width, pixel));

    const QRectF box(headerInset, headerInset, photoWidth, photoHeight);
    QRectF photo = box;
    // The frame shrinks to a smaller photo, staying centred in its box.
    if (!m_photo.isNull()) {
        // A photo 20 points lower than the box moves down by 10 and keeps its own height; width
        // works the same way. A larger photo leaves the frame at the box size, and the aspect-fit
        // mode scales it down.
        const QSizeF size = m_photo.size();
        if (size.height() < photo.height()) {
            photo.moveTop(photo.top() + (photo.height() - size.height()) / 2);
            photo.setHeight(size.height());
        }
        if (size.width() < photo.width()) {
            photo.moveLeft(photo.left() + (photo.width() - size.width()) / 2);
            photo.setWidth(size.width());
        }
    }
    m_photoImageView->setFrame(photo);
    const QSizeF indicator = m_photoActivityIndicatorView->sizeThatFits(QSizeF(37, 37));
    // Centred in the full box rather than in the photo's frame, so the indicator's place does not
    // depend on a photo.
    m_photoActivityIndicatorView->setFrame(QRectF(box.center() - QPointF(indicator.width(), indicator.height()) / 2, indicator));
    const double nameLeft = box.right() + headerInset;
    // The name takes what is left between the photo box and the right inset: at a width of 320
    // that is 320 - 45 - photoWidth. A very narrow table gives zero instead of a negative width.
    m_nameLabel->setFrame(QRectF(nameLeft, headerInset, std::max(0.0, width - nameLeft - headerInset), photoHeight));
}

void PersonDetails::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme change can arrive before the view is loaded, when the views coloured below do not
    // exist yet.
    if (!isViewLoaded())
        return;
    if (platform::Device::isPad()) {
        m_containerView->setBackgroundColor(screenThemeColor(ThemeKey::AdditionalMainBackgroundColor));
        m_containerSeparatorView->setBackgroundColor(screenThemeColor(ThemeKey::LineShadowColor));
        if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
            navigation->removeShadowLine();
    } else {
        m_containerView->setBackgroundColor(Qt::transparent);
        m_containerSeparatorView->setBackgroundColor(Qt::transparent);
    }
    m_nameLabel->setTextColor(screenThemeColor(ThemeKey::MainTitleColor));
    m_photoImageView->setBackgroundColor(screenThemeColor(ThemeKey::PhotoImageViewBackgroundColor));
    m_photoImageView->setBorderColor(screenThemeColor(ThemeKey::LineSeparatorColor));
    const QColor background = screenThemeColor(ThemeKey::PersonDetailsTableViewBackgroundColor);
    view()->setBackgroundColor(background);
    tableView()->setBackgroundColor(background);
    // Rows get their colours when they are made or configured, so they have to be asked for again.
    tableView()->reloadData();
}

// ---- loading

void PersonDetails::loadContent()
{
    // Numbers this load. If a second name arrives while load 1 runs, the number becomes 2, and the
    // callbacks that captured 1 return without touching the screen.
    const int generation = ++m_loadGeneration;
    const QString name = m_personName.value_or(QString());
    // What belongs to the former person is cleared at once and the table reloaded in the same
    // step, so no old title can be seen or opened under the new name.
    m_personCollectionItems.clear();
    m_personInfo.reset();
    showPhoto({});
    // A photo download overtaken by this load returns without stopping the indicator, so it has to
    // be stopped here.
    m_photoActivityIndicatorView->stopAnimating();
    m_personBio = platform::localized(QStringLiteral("Loading..."));
    m_nameLabel->setText(name);
    tableView()->reloadData();

    // Becomes null when the screen is destroyed, so callbacks still waiting on the main queue can
    // tell that it has gone.
    QPointer<PersonDetails> self(this);
    // Drops searches that have not begun. One already running may still deliver, and the
    // generation check deals with it.
    m_queue->cancelAllOperations();
    m_queue->addOperation([self, name, generation] {
        // Runs off the main thread, so it works on a copy of the name and leaves the screen's
        // members alone; the items are moved into the main-queue block that stores them.
        CollectionItemList items = PersonDetailsContent::collectionItemsForPerson(name);
        platform::DispatchQueue::main().async([self, items = std::move(items), generation] {
            // A newer name overtook this load: its titles belong to someone else.
            if (!self || generation != self->m_loadGeneration || !self->m_personName || self->m_personName->isEmpty())
                return;
            // Stored without a reload: contentDidLoad shows titles and biography together once the
            // person's data has come.
            self->m_personCollectionItems = items;
            PersonDetailsContent::loadPersonByName(*self->m_personName, self,
                                                   [self, generation](const std::optional<QVariantMap> &info) {
                                                       // Checked a second time, because the name can change
                                                       // again while the person's data is being loaded.
                                                       if (!self || generation != self->m_loadGeneration)
                                                           return;
                                                       self->m_personInfo = info;
                                                       self->contentDidLoad();
                                                   });
        });
    });
}

// Picks the text of the first section: the biography if there is one, one notice if the data came
// without it, and another if no data came at all. The titles are shown in all three cases, as they
// come from the collection and not from this data.
void PersonDetails::contentDidLoad()
{
    const QString biography = m_personInfo ? m_personInfo->value(QStringLiteral("Biography")).toString() : QString();
    if (!biography.isEmpty())
        m_personBio = biography;
    else
        m_personBio = platform::localized(m_personInfo ? QStringLiteral("(Biography not available)")
                                                       : QStringLiteral("(Biography could not be retrieved)"));
    // Holds the number of the load that finished, not a count: after load 1 is overtaken and load
    // 2 completes, it goes straight to 2.
    m_finishedLoads = m_loadGeneration;
    tableView()->reloadData();

    const QString address = m_personInfo ? m_personInfo->value(QStringLiteral("Photo")).toString() : QString();
    // Without a usable address no download starts, and the photo frame stays empty.
    if (const std::optional<QUrl> url = PersonPhoto::photoURL(address))
        loadPhoto(*url, m_loadGeneration);
}

void PersonDetails::loadPhoto(const QUrl &url, int generation)
{
    // Counts downloads under way, including overtaken ones. It is raised here and lowered in the
    // main-queue block, so it needs no lock.
    ++m_photoDownloads;
    m_photoActivityIndicatorView->startAnimating();
    // Read before leaving the main thread, and passed to the download as a plain value.
    const double scale = platform::Device::scale();
    QPointer<PersonDetails> self(this);
    platform::DispatchQueue::global().async([self, url, scale, generation] {
        Toolbox::setNetworkActivityIndicatorVisibleInMainThread(true);
        // Blocks its background thread until the download returns; the network indicator is
        // switched on before and off after, whether or not an image came.
        QImage image = PersonPhoto::downloadPhoto(url, scale);
        Toolbox::setNetworkActivityIndicatorVisibleInMainThread(false);
        platform::DispatchQueue::main().async([self, image = std::move(image), generation] {
            if (!self)
                return;
            // Lowered before the generation check, since an overtaken download has ended as well.
            --self->m_photoDownloads;
            // Leaves before the indicator is stopped: it may by now be turning for the newer
            // person's photo.
            if (generation != self->m_loadGeneration)
                return;
            self->m_photoActivityIndicatorView->stopAnimating();
            // A failed download ends the indicator and leaves the frame empty.
            if (!image.isNull())
                self->showPhoto(platform::Image(image, image.devicePixelRatio()));
        });
    });
}

// A null image clears the photo and returns the frame to the full box. The layout has to follow
// here because a smaller photo shrinks the frame.
void PersonDetails::showPhoto(const platform::Image &image)
{
    m_photo = image;
    m_photoImageView->setImage(image);
    layoutHeader();
}

// ---- table

CollectionItemPtr PersonDetails::itemAt(const IndexPath &indexPath) const
{
    // Gives null for the biography and for rows outside the current list, so callers can pass in
    // whatever index path the table hands them and test the result.
    if (indexPath.section() != 1 || indexPath.row() < 0 || indexPath.row() >= m_personCollectionItems.size())
        return nullptr;
    return m_personCollectionItems.at(indexPath.row());
}

int PersonDetails::numberOfSections(platform::TableView *)
{
    // The titles section exists only when there are titles, so a person without any does not get
    // an empty heading. Section 0 is the biography in both cases.
    return m_personCollectionItems.isEmpty() ? 1 : 2;
}

int PersonDetails::numberOfRowsInSection(platform::TableView *, int section)
{
    return section == 0 ? 1 : int(m_personCollectionItems.size());
}

platform::View *PersonDetails::viewForHeaderInSection(platform::TableView *, int section)
{
    return personTableView()->headerViewForSectionTitle(
        platform::localized(section == 0 ? QStringLiteral("Biography") : QStringLiteral("Titles in Collection")));
}

std::optional<double> PersonDetails::heightForHeaderInSection(platform::TableView *, int)
{
    return sectionHeaderHeight;
}

std::optional<double> PersonDetails::heightForRowAtIndexPath(platform::TableView *tableView, const IndexPath &indexPath)
{
    // Depends on both the text and the table's width, so a new biography needs a reload before its
    // row has the right height.
    if (indexPath.section() == 0)
        return FVPersonsTableViewCell::textContainerHeightForText(m_personBio, tableView->bounds().width());
    return platform::Device::isPad() ? FVMoviesTableViewCell::doubleSizeCellHeight : FVMoviesTableViewCell::cellHeight;
}

platform::TableViewCell *PersonDetails::cellForRowAtIndexPath(platform::TableView *tableView, const IndexPath &indexPath)
{
    const QColor cellBackground = screenThemeColor(ThemeKey::PersonDetailsCellBackgroundColor);
    if (indexPath.section() == 0) {
        // The biography cell is made anew and not taken from the reuse queue.
        FVPersonsTableViewCell *cell = FVPersonsTableViewCell::textContainerCell();
        cell->setBackgroundColor(cellBackground);
        if (platform::View *background = cell->backgroundView())
            background->setBackgroundColor(cellBackground);
        cell->setIsFirstInTableViewSection(true);
        cell->setIsLastInTableViewSection(true);
        // With no titles the biography is also the table's last row and then draws the full-width
        // bottom line.
        cell->setIsLastInTableView(numberOfSections(tableView) == 1);
        cell->mainLabel()->setText(m_personBio);
        return cell;
    }
    const bool pad = platform::Device::isPad();
    // Tablet and phone cells are built differently, so they are queued under different theme keys.
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(
        pad ? ThemeKey::CellIdentifierBig : ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<FVMoviesTableViewCell *>(tableView->dequeueReusableCell(identifier));
    // Null either when the queue has nothing to offer or when it holds a cell of another class;
    // both cases make a new one.
    if (!cell) {
        cell = pad ? FVMoviesTableViewCell::makeDoubleSizeCell() : FVMoviesTableViewCell::makeCell();
        // Without the identifier the table could not find this cell again for reuse.
        cell->setReuseIdentifier(identifier);
    }
    cell->setBackgroundColor(cellBackground);
    if (platform::View *background = cell->backgroundView())
        background->setBackgroundColor(cellBackground);
    if (const CollectionItemPtr item = itemAt(indexPath))
        configureTitleCell(cell, indexPath, *item);
    return cell;
}

// Sets or blanks the parts a reused cell may still carry from its former title. The titles are the
// table's last section, so the last title is also the last row of the table: with three titles,
// row 2 gives 2 + 1 = 3.
void PersonDetails::configureTitleCell(FVMoviesTableViewCell *cell, const IndexPath &indexPath, const CollectionItem &item)
{
    const bool last = indexPath.row() + 1 == m_personCollectionItems.size();
    cell->setIsFirstInTableViewSection(indexPath.row() == 0);
    cell->setIsLastInTableViewSection(last);
    cell->setIsLastInTableView(last);
    cell->setSelectionStyle(m_dontAllowOpenTitles ? platform::TableViewCell::SelectionStyle::None
                                                  : platform::TableViewCell::SelectionStyle::Default);
    cell->mainLabel()->setText(item.conclusiveTitle());
    cell->subLabel1()->setText(PersonDetailsContent::firstDetailText(item));
    cell->subLabel2()->setText(PersonDetailsContent::creditText(item));
    cell->typeLabel()->setText({});
    cell->typeImageView()->setImage({});
    cell->completenessImageView()->setHidden(true);
    // The placeholder stays until a cover arrives; the cover itself is requested in
    // willDisplayCell, so a cell that is configured but not shown costs no load.
    cell->coverImageView()->setImage(cell->coverPlaceholder());
    cell->setNeedsLayout();
}

void PersonDetails::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &indexPath)
{
    auto *titleCell = dynamic_cast<FVMoviesTableViewCell *>(cell);
    const CollectionItemPtr item = itemAt(indexPath);
    if (titleCell && item)
        requestCover(titleCell, item);
}

void PersonDetails::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &)
{
    // Stops a late cover from landing in a cell that may by then be showing another title.
    cancelCover(cell);
}

void PersonDetails::requestCover(FVMoviesTableViewCell *cell, const CollectionItemPtr &item)
{
    const CoverImageType type = platform::Device::isPad() ? CoverImageType::BigList : CoverImageType::SmallList;
    // The size asked for goes with the list type, so the cover matches the larger tablet cell or
    // the smaller phone cell.
    m_covers.request(cell, cell->coverImageView(), item, type, CollectionItem::coverSizeForType(type));
}

void PersonDetails::cancelCover(const platform::TableViewCell *cell)
{
    const auto *titleCell = dynamic_cast<const FVMoviesTableViewCell *>(cell);
    // The biography cell also leaves the screen through here; it has no cover view, so null is
    // passed for it.
    m_covers.cancel(cell, titleCell ? titleCell->coverImageView() : nullptr);
}

bool PersonDetails::shouldHighlightRowAtIndexPath(platform::TableView *, const IndexPath &indexPath)
{
    // Keeps the biography from highlighting at all, and the titles too while opening them is
    // switched off.
    return indexPath.section() == 1 && !m_dontAllowOpenTitles;
}

void PersonDetails::didSelectRowAtIndexPath(platform::TableView *tableView, const IndexPath &indexPath)
{
    const CollectionItemPtr item = itemAt(indexPath);
    // Opening a title needs a navigation controller to lead back from it. When nothing is opened
    // the row is deselected at once, so it does not stay highlighted.
    if (!item || m_dontAllowOpenTitles || !navigationController()) {
        tableView->deselectRowAtIndexPath(indexPath, false);
        return;
    }
    if (platform::Device::isPad()) {
        auto *split = dynamic_cast<BaseSplitViewController *>(splitViewController());
        if (split && split->isMasterViewControllerOpened()) {
            // Remembered so that viewWillAppear brings the master side back on return; a master
            // side that was already closed stays closed.
            m_shouldOpenMasterViewController = true;
            split->hideMasterViewControllerAnimated(true);
        }
    }
    // The opened details are told not to open further titles, which keeps the user from going ever
    // deeper from person to title and on.
    openDetails(*this, {.item = item, .allowSelectPersons = m_allowSelectPersons, .dontAllowOpenTitles = true});
}
