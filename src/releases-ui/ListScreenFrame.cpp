/*
 * Runs a list screen made of a movie table, a scrolling strip on top and a cast bar that slides
 * out below the strip. Rows come in through runLoad(): a command runs on a serial queue, its
 * result crosses to the main queue, and there the rows are applied and the table reloaded, unless
 * a newer load has begun. The table methods then read shownRows(), while thumbnails reach a cell
 * through a callback on its record. What differs between screens, such as the rows, the cell
 * contents and the menu model, comes from methods this code calls but does not define.
 */
#include "releases-ui/ListScreenFrame.h"

#include "ui/services/DetailsPlayMenu.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/Application.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PanGestureRecognizer.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "servers-ui/ServerScreens.h"
#include "cast/FVChromecastsManager.h"
#include "settings/CollectionViewType.h"
#include "ui/cells/FVMoviesTableViewCell.h"
#include "ui/containers/DropdownMenuPresentation.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/FVInfinityScrollViewDecoration.h"
#include "ui/controls/FVMoviesTableView.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"
#include "ui/transitions/FVViewControllerTransitionFade.h"
#include "ui/transitions/FadeCoverAnimation.h"

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <typeinfo>

namespace {

QColor frameColor(const QString &key)
{
    return FVThemeManager::sharedManager().colorForKey(key);
}

// The record's cell is still showing the record (cells are reused for other rows).
const char *const shownRecordProperty = "listScreenFrameRecord";

} // namespace

ListScreenFrame::ListScreenFrame(QObject *parent)
    : FVBaseViewController(parent),
      m_loadContentQueue(std::make_unique<platform::OperationQueue>(QStringLiteral("ListScreenFrame")))
{
    // One load at a time: a new load waits for the running command to return, even when that one
    // has been cancelled.
    m_loadContentQueue->setMaxConcurrentOperationCount(1);
    for (const QString &name :
         {FVChromecastsManager::mediaInformationDidChangeNotification, FVChromecastsManager::controlVisibleDidChangeNotification,
          FVChromecastsManager::devicesDidChangeNotification})
        m_tokens.append(observeOnMainWhileAlive(name, this, [this] { updateChromecastBarAnimated(true); }));
    m_tokens.append(observeOnMainWhileAlive(platform::Application::didReceiveMemoryWarningNotification, this,
                                            [this] { didReceiveMemoryWarning(); }));
}

ListScreenFrame::~ListScreenFrame()
{
    // Observers go first, so that no notification reaches a screen being torn down. Cancelling
    // drops the loads still waiting, but a command already running is waited for, which blocks the
    // destroying thread until it returns.
    m_tokens.clear();
    m_loadContentQueue->cancelAllOperations();
    m_loadContentQueue->waitUntilAllOperationsAreFinished();
}

FVInfinityScrollViewDecoration *ListScreenFrame::infinityScrollViewDecoration() const
{
    return m_infinityScrollViewDecoration;
}

// ---- view

void ListScreenFrame::loadView()
{
    auto *root = new platform::View(QRectF(QPointF(), platform::Device::screenSize()));
    auto *table = new FVMoviesTableView(platform::TableView::Style::Plain);
    root->addSubview(table);
    table->setDataSource(this);
    table->setDelegate(this);
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    setTableView(table);
    m_chromecastBarContainer = new platform::View(root);
    m_infinityScrollViewDecoration = new FVInfinityScrollViewDecoration(root);
    m_infinityScrollView = new FVInfinityScrollView(QRectF(), root);
    m_infinityScrollView->setContainerView(new platform::View(QRectF(0, 0, 6000, stripHeight)));
    // At this point the bar buttons are not yet created and setView() has not run, so an override
    // has to work with the root it is handed.
    addScreenViews(root);

    QPointer<ListScreenFrame> self(this);
    // Makes a template-image button that calls the given member function. The handler holds a
    // guarded pointer, so a press that arrives after the screen is gone does nothing.
    const auto item = [this, self](const QString &image, void (ListScreenFrame::*action)()) {
        return new platform::BarButtonItem(
            platform::Image::named(image).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate),
            platform::BarButtonItem::Style::Plain,
            [self, action](platform::BarButtonItem *) {
                if (self)
                    (self.data()->*action)();
            },
            this);
    };
    m_mainMenuButton = item(QStringLiteral("NavigationMenuIcon"), &ListScreenFrame::menuButtonDidPress);
    m_searchBBI = item(QStringLiteral("NavigationSearchIcon"), &ListScreenFrame::searchButtonDidPress);
    m_actionBBI = item(QStringLiteral("FilterByIcon"), &ListScreenFrame::actionButtonDidPress);
    m_collectionViewTypeBarButton =
        item(QStringLiteral("CollectionListModeIcon"), &ListScreenFrame::collectionViewTypeBarButtonDidPress);
    setView(root);
}

void ListScreenFrame::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    if (auto *navigation = dynamic_cast<FVBaseNavigationController *>(navigationController()))
        navigation->removeShadowLine();
    m_chromecastBarController = makeCastBar(this);
    addChildViewController(m_chromecastBarController);
    m_chromecastBarContainer->addSubview(m_chromecastBarController->view());
    m_chromecastBarController->didMoveToParentViewController(this);
    m_chromecastBarContainer->setAlpha(0);
    // The offset doubles as the bar's state: 0 means shown, anything else hidden. Starting at
    // minus the bar's height puts it behind the strip, and updateChromecastBarAnimated() reads
    // that as hidden.
    m_chromecastBarTopOffset = -chromecastBarHeight;
    // The table fills the whole view, so the top inset makes its rows start below the strip. The
    // bottom takes whatever setBottomInset() stored before the view existed.
    tableView()->setContentInset(QMarginsF(0, stripHeight, 0, m_bottomInset));
    layoutFrameViews();
}

void ListScreenFrame::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    layoutFrameViews();
}

// Places the views from the current bounds and m_chromecastBarTopOffset. It runs on layout passes
// and also inside the bar's animation, so it must work from that state alone and be repeatable.
void ListScreenFrame::layoutFrameViews()
{
    const QRectF bounds = view()->bounds();
    tableView()->setFrame(bounds);
    m_infinityScrollView->setFrame(QRectF(0, 0, bounds.width(), stripHeight));
    m_infinityScrollViewDecoration->setFrame(QRectF(0, 0, bounds.width(), stripHeight + 6));
    // With a strip of 40 and a bar of 50, the hidden offset of -50 gives a top of -10 and a bottom
    // edge of 40, level with the strip; offset 0 puts the top at 40.
    m_chromecastBarContainer->setFrame(
        QRectF(0, stripHeight + m_chromecastBarTopOffset, bounds.width(), chromecastBarHeight));
    if (m_chromecastBarController && m_chromecastBarController->isViewLoaded())
        m_chromecastBarController->view()->setFrame(m_chromecastBarContainer->bounds());
    // The bar slides out from under the strip.
    m_chromecastBarContainer->raise();
    // Each raise goes above the one before, so the strip ends on top, its decoration under it and
    // the bar lowest of the three. In another order the bar would slide over the strip.
    m_infinityScrollViewDecoration->raise();
    m_infinityScrollView->raise();
    layoutScreenViews(bounds);
}

void ListScreenFrame::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    const platform::IndexPath selected = tableView()->indexPathForSelectedRow();
    if (selected.isValid())
        tableView()->deselectRowAtIndexPath(selected, animated);
    // Loads on the first appearance, and again after a memory warning has dropped the rows while
    // the screen was away.
    if (!hasLoadedRows())
        loadContent();
    // Cast changes that came before the view was loaded were ignored, so the bar is brought up to
    // date here, without animation as the screen is just arriving.
    updateChromecastBarAnimated(false);
}

void ListScreenFrame::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent();
}

void ListScreenFrame::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // The views below come into being in loadView(), so a theme change before that has nothing to
    // colour.
    if (!isViewLoaded())
        return;
    const QColor background = frameColor(ThemeKey::MainBackgroundColor);
    view()->setBackgroundColor(background);
    tableView()->setBackgroundColor(background);
    const QColor strip = frameColor(ThemeKey::InfinityScrollViewBackgroundColor);
    m_infinityScrollView->setBackgroundColor(strip);
    m_infinityScrollViewDecoration->setBackgroundColor(strip);
    m_infinityScrollViewDecoration->setLineColor(frameColor(ThemeKey::InfinityScrollViewDecorationLineColor));
    if (platform::View *container = m_titleSearchBar.container())
        container->setBackgroundColor(Qt::transparent);
    if (platform::SearchBar *bar = m_titleSearchBar.searchBar())
        SearchBarCustoms::applyTheme(bar);
    tableView()->reloadData();
    // stripEntryView() fixes the text colour while building a label, so the entries have to be
    // built again to take the new theme.
    m_infinityScrollView->reloadData();
}

void ListScreenFrame::setBottomInset(double inset)
{
    m_bottomInset = inset;
    if (!isViewLoaded())
        return;
    // Starts from the present insets and replaces the bottom alone, because the top may include
    // the height of a visible cast bar.
    QMarginsF insets = tableView()->contentInset();
    insets.setBottom(inset);
    tableView()->setContentInset(insets);
}

platform::View *ListScreenFrame::progressHost()
{
    // Inside a navigation controller the progress box goes over the controller's whole view, bar
    // included; otherwise over this screen's own view.
    return navigationController() ? navigationController()->view() : view();
}

// ---- loading lane

void ListScreenFrame::runLoad(const QString &progressText, std::function<platform::Result<QVariant>()> command,
                              const QString &resultKey)
{
    // A cancelled load returns without removing its progress box; the box belongs to the newer
    // load from here on, which removes it when its rows arrive.
    m_loadContentQueue->cancelAllOperations();
    platform::View *host = progressHost();
    ProgressView::showInView(host, progressText);
    // Starting load 2 while the result of load 1 waits on the main queue makes the counter 2; the
    // block of load 1 carries 1, sees the difference and leaves the rows alone.
    const int generation = ++m_startedLoads;

    // The block has to ask its own operation whether it was cancelled, but that operation exists
    // only once fromBlock() has returned. The shared holder is filled afterwards, and holds a weak
    // pointer because a strong one would make the operation own itself.
    auto holder = std::make_shared<std::weak_ptr<platform::Operation>>();
    QPointer<ListScreenFrame> self(this);
    QPointer<platform::View> guardedHost(host);
    auto operation = platform::Operation::fromBlock([holder, self, guardedHost, generation, command = std::move(command),
                                                     resultKey] {
        // Runs on the load queue, not the main thread, so a command must not touch views.
        const platform::Result<QVariant> reply = command();
        // Held while the rows travel, so the main queue can still see a newer load's cancel.
        const std::shared_ptr<platform::Operation> running = holder->lock();
        if (!running || running->isCancelled())
            return;
        // Empty optional and empty list differ: a failed command leaves the optional unset, while
        // a successful reply without resultKey gives a list of no rows. applyLoadedItems()
        // receives that difference.
        std::optional<CollectionItemList> items;
        if (reply)
            items = reply.value().toMap().value(resultKey).value<CollectionItemList>();
        platform::DispatchQueue::main().async([self, guardedHost, running, items, generation] {
            // A newer load shows its own progress box under the same tag: leave it. A load that
            // finished just before a newer one began cannot be cancelled any more, so its
            // number tells too.
            if (!self || running->isCancelled() || generation != self->m_startedLoads)
                return;
            if (guardedHost)
                ProgressView::removeFromView(guardedHost);
            // The rows are taken over and counted even if the view is not loaded; the check that
            // follows guards just the table calls.
            self->applyLoadedItems(items);
            ++self->m_appliedLoads;
            if (!self->isViewLoaded())
                return;
            self->tableView()->reloadData();
            // A one-point rectangle at the origin of the content brings the list back to its
            // start, as the old scroll position means nothing for new rows.
            self->tableView()->scrollRectToVisible(QRectF(0, 0, 1, 1), false);
        });
    });
    *holder = operation;
    // Queued after the holder is filled. The other way round, the block could start at once, find
    // the holder empty and throw its result away.
    m_loadContentQueue->addOperation(operation);
}

void ListScreenFrame::didReceiveMemoryWarning()
{
    // Only while the list is off screen.
    if (!isViewLoaded() || appearanceState() != AppearanceState::Disappeared)
        return;
    // Cancelled before the rows are dropped, so that a load under way does not fill the list
    // again.
    m_loadContentQueue->cancelAllOperations();
    // The cancelled load returns before its own removal of the progress box, so it has to be taken
    // away here.
    ProgressView::removeFromView(progressHost());
    dropLoadedRows();
    tableView()->reloadData();
}

CollectionItemList ListScreenFrame::generateFilteredContentWithSearchFilter(const CollectionItemList &items,
                                                                            const std::optional<QString> &searchFilter)
{
    // Without a filter the list comes back untouched, null entries included; with one, nulls are
    // left out. The match is a substring in either case, so "NIGHT" finds "Midnight".
    if (!searchFilter || searchFilter->isEmpty())
        return items;
    CollectionItemList matches;
    for (const CollectionItemPtr &item : items)
        if (item && item->conclusiveTitle().contains(*searchFilter, Qt::CaseInsensitive))
            matches.append(item);
    return matches;
}

// ---- chrome

bool ListScreenFrame::isBigList() const
{
    return storedViewType() == CollectionViewType::list;
}

void ListScreenFrame::updateUI()
{
}

void ListScreenFrame::setBarItems()
{
    navigationItem()->setLeftBarButtonItems({m_mainMenuButton.data()});
    QList<platform::BarButtonItem *> right{m_actionBBI.data(), m_searchBBI.data()};
    if (platform::Device::isPad())
        right.append(m_collectionViewTypeBarButton.data());
    navigationItem()->setRightBarButtonItems(right);
}

void ListScreenFrame::showSearchBarAnimated(bool)
{
    m_titleSearchBar.show(navigationItem(), view()->bounds().width() - 16, this);
}

void ListScreenFrame::hideSearchBarAnimated(bool)
{
    m_titleSearchBar.hide(navigationItem());
    // Asked for again at each hide, so a title that changed during the search shows up as soon as
    // the search bar is gone.
    const QString title = screenTitle();
    setTitle(title);
    navigationItem()->setTitle(title);
    setBarItems();
}

void ListScreenFrame::searchButtonDidPress()
{
    // On the phone the menu lies over the screen and would stay open beside the search bar; on the
    // tablet it is a popover and is left alone.
    if (!platform::Device::isPad() && m_dropdownMenuViewController && m_dropdownMenuViewController->isShown())
        m_dropdownMenuViewController->closeAnimated(true);
    showSearchBarAnimated(true);
}

void ListScreenFrame::searchBarCancelButtonDidPress()
{
    hideSearchBarAnimated(true);
}

void ListScreenFrame::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    searchBar->textField()->resignFirstResponder();
    // Comes after the field has given up the focus, so the search can still be cancelled once the
    // keyboard is away.
    SearchBarCustoms::enableCancelButton(searchBar);
}

void ListScreenFrame::menuButtonDidPress()
{
    SideMenu::open();
}

void ListScreenFrame::collectionViewTypeBarButtonDidPress()
{
    // The choice lives in storage, not in a field: isBigList() reads it anew, so it has to be
    // stored before the reload asks for heights and cells. A stored value other than list switches
    // to list.
    storeViewType(isBigList() ? CollectionViewType::smallList : CollectionViewType::list);
    tableView()->reloadData();
    updateUI();
}

void ListScreenFrame::updateChromecastBarAnimated(bool animated)
{
    if (!isViewLoaded())
        return;
    const DetailsCastState::State cast = DetailsCastState::current();
    // The bar is for a connected device with something to play, and gives way while the full cast
    // control is visible.
    const bool show = cast.isConnectedToApp && cast.hasPlayItem && !cast.isChromecastControlVisible;
    // layoutFrameViews() must have run before this, as viewDidLoad() ensures: a height of 0 would
    // make the hidden offset 0, which counts as shown.
    const double h = m_chromecastBarContainer->frame().height();
    // Nothing to do when the bar is already in the wanted state. This also keeps repeated
    // notifications from adding the bar's height to the inset a second time.
    if ((show && m_chromecastBarTopOffset == 0) || (!show && m_chromecastBarTopOffset != 0))
        return;
    const auto change = [this, show, h] {
        m_chromecastBarTopOffset = show ? 0 : -h;
        m_chromecastBarContainer->setAlpha(show ? 1 : 0);
        layoutFrameViews();
        QMarginsF inset = tableView()->contentInset();
        // The inset and the offset move together so the rows travel with the bar. With h 50 and a
        // strip of 40, showing takes the top inset from 40 to 90 and a resting offset from -40 to
        // -90; hiding reverses both.
        const double shift = show ? h : -h;
        inset.setTop(inset.top() + shift);
        tableView()->setContentInset(inset);
        tableView()->setContentOffset(tableView()->contentOffset() - QPointF(0, shift), true);
    };
    if (animated)
        platform::View::animate(0.3, change);
    else
        change();
}

// ---- drop-down menu

void ListScreenFrame::actionButtonDidPress()
{
    // The menu is made on the first press and kept, so dropdownMenuModel() is asked at that moment
    // and not on later presses.
    if (!m_dropdownMenuViewController) {
        auto *menu = Storyboard::mainForDevice().instantiateViewController<DropdownMenuViewController>(
            DropdownMenuViewController::storyboardIdentifier);
        menu->setDropdownMenuModel(dropdownMenuModel());
        menu->setDelegate(this);
        m_dropdownMenuViewController = menu;
    }
    if (platform::Device::isPad()) {
        // The popover points at the action button. The phone has no popover here: the same button
        // toggles the menu over the screen.
        DropdownMenuPresentation::presentInPopover(this, m_dropdownMenuViewController, m_actionBBI,
                                                   frameColor(ThemeKey::PopoverControllerBackgroundColor));
        return;
    }
    DropdownMenuPresentation::toggleOverScreen(this, m_dropdownMenuViewController);
}

void ListScreenFrame::pushChooser(Chooser *chooser)
{
    DropdownMenuPresentation::pushChooser(this, m_dropdownMenuViewController, chooser);
}

void ListScreenFrame::closeMenuAfterChoice()
{
    // On the tablet, whatever this screen has presented is dismissed. On the phone the navigation
    // stack goes back to its root with animation, and the menu then closes without one.
    if (platform::Device::isPad()) {
        if (presentedViewController())
            dismiss(true);
        return;
    }
    if (navigationController())
        navigationController()->popToRootViewController(true);
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->closeAnimated(false);
}

// ---- strip

platform::View *ListScreenFrame::stripEntryView(FVInfinityScrollView *strip, const QString &text) const
{
    // A null strip is allowed and falls back to the standard strip height.
    const double height = strip ? strip->bounds().height() : stripHeight;
    auto *label = new platform::Label(text);
    label->setFont(NamedFonts::labelFont());
    label->setTextColor(frameColor(ThemeKey::MainTintColor));
    label->setTextAlignment(Qt::AlignCenter);
    const QSizeF size = label->sizeThatFits(QSizeF(1000, height));
    // Ten points are left on either side and the label is centred vertically: text of 60 by 16 in
    // a strip of 40 gives a holder of 80 by 40 with the label at (10, 12).
    auto *holder = new platform::View(QRectF(0, 0, size.width() + 20, height));
    label->setFrame(QRectF(10, (height - size.height()) / 2, size.width(), size.height()));
    holder->addSubview(label);
    return holder;
}

// ---- table

int ListScreenFrame::numberOfRowsInSection(platform::TableView *, int)
{
    return int(shownRows().size());
}

platform::TableViewCell *ListScreenFrame::cellForRowAtIndexPath(platform::TableView *table,
                                                                const platform::IndexPath &indexPath)
{
    const bool big = isBigList();
    // Big and small cells have separate identifiers, so after a change of view type a cell of the
    // wrong size is not taken from the reuse pool.
    const QString identifier =
        FVThemeManager::sharedManager().identifierForKey(big ? ThemeKey::CellIdentifierBig : ThemeKey::CellIdentifier);
    auto *cell = dynamic_cast<FVMoviesTableViewCell *>(table->dequeueReusableCell(identifier));
    const bool newCell = !cell;
    if (newCell) {
        cell = big ? FVMoviesTableViewCell::makeDoubleSizeCell() : FVMoviesTableViewCell::makeCell();
        cell->setReuseIdentifier(identifier);
        cell->setBackgroundColor(frameColor(ThemeKey::TableViewCellBackgroundColor));
    }
    const int rows = numberOfRowsInSection(table, indexPath.section());
    const bool lastInSection = indexPath.row() + 1 == rows;
    // Set on every pass, since a reused cell still has the flags of its former row. With two
    // sections of three rows, row 2 of section 0 ends its section, while row 2 of section 1 ends
    // the table as well.
    cell->setIsLastInTableViewSection(lastInSection);
    cell->setIsFirstInTableView(indexPath.row() == 0 && indexPath.section() == 0);
    cell->setIsLastInTableView(lastInSection && indexPath.section() + 1 == table->numberOfSections());
    const CollectionItemList &rowsShown = shownRows();
    if (indexPath.row() >= 0 && indexPath.row() < rowsShown.size() && rowsShown.at(indexPath.row())) {
        const CollectionItemPtr &item = rowsShown.at(indexPath.row());
        // Clears the cover of the record the cell showed before; the right one arrives later
        // through the callback set in willDisplayCell().
        cell->coverImageView()->setImage(cell->coverPlaceholder());
        // Stamps the cell with its record's address, which the thumbnail callback compares before
        // it draws. fillCell() comes after the stamp and the placeholder, so an override can still
        // set its own image.
        cell->setProperty(shownRecordProperty, QVariant::fromValue(quintptr(item.get())));
        fillCell(cell, *item, newCell);
    }
    cell->setNeedsLayout();
    return cell;
}

std::optional<double> ListScreenFrame::heightForRowAtIndexPath(platform::TableView *, const platform::IndexPath &)
{
    // Depends on the same stored view type as cellForRowAtIndexPath(), so row height and cell size
    // agree; both change only with a reload.
    return isBigList() ? FVMoviesTableViewCell::doubleSizeCellHeight : FVMoviesTableViewCell::cellHeight;
}

void ListScreenFrame::willDisplayCell(platform::TableView *table, platform::TableViewCell *cell,
                                      const platform::IndexPath &indexPath)
{
    const CollectionItemList &rows = shownRows();
    if (table != tableView() || indexPath.row() < 0 || indexPath.row() >= rows.size() || !rows.at(indexPath.row()))
        return;
    const CollectionItemPtr item = rows.at(indexPath.row());
    QPointer<FVMoviesTableViewCell> row(dynamic_cast<FVMoviesTableViewCell *>(cell));
    // The address is captured as a plain number. A shared pointer inside the record's own callback
    // would keep the record alive through itself.
    const quintptr shown = quintptr(item.get());
    // Set before the load is asked for, so an answer that comes during the call is not missed. The
    // cell may have been deleted or given to another record by then, and in both cases the image
    // is dropped.
    item->setThumbnailLoadedCallback([row, shown](const QImage &image, bool cached) {
        if (!row || image.isNull() || row->property(shownRecordProperty).value<quintptr>() != shown)
            return;
        row->coverImageView()->setImage(platform::Image(image, image.devicePixelRatio()));
        // A cached cover appears at once; the fade is kept for images that had to be fetched.
        if (!cached)
            FadeCoverAnimation::startCoverFadeAnimation(row->coverImageView());
    });
    item->loadThumbnailIfNeeded(platform::Device::isPad());
}

void ListScreenFrame::didEndDisplayingCell(platform::TableView *table, platform::TableViewCell *,
                                           const platform::IndexPath &indexPath)
{
    // The list may have become shorter since the cell was shown, so the index is checked against
    // the present rows before use.
    const CollectionItemList &rows = shownRows();
    if (table != tableView() || indexPath.row() < 0 || indexPath.row() >= rows.size() || !rows.at(indexPath.row()))
        return;
    // An empty callback detaches the record from the cell; willDisplayCell() sets a new one when
    // the row returns.
    rows.at(indexPath.row())->setThumbnailLoadedCallback({});
}

// ---- gestures and transitions

bool ListScreenFrame::gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer)
{
    // Exactly a pan, not a kind of pan, that starts clear of the left edge and moves right.
    if (!recognizer || typeid(*recognizer) != typeid(platform::PanGestureRecognizer))
        return false;
    const auto *pan = static_cast<platform::PanGestureRecognizer *>(recognizer);
    // A pan from x 20 is refused and one from x 21 accepted, provided it moves right at that
    // moment; vertical speed plays no part.
    return pan->locationInView(view()).x() > 20 && pan->velocityInView(view()).x() > 0;
}

platform::ViewControllerAnimatedTransitioning *
ListScreenFrame::animationControllerForPresentedController(platform::ViewController *, platform::ViewController *,
                                                           platform::ViewController *)
{
    // The screen owns the transition and hands out a plain pointer, which stays valid until the
    // next presentation replaces it.
    m_presentFade = std::make_unique<FVViewControllerTransitionFade>();
    m_presentFade->setPresenting(true);
    return m_presentFade.get();
}

platform::ViewControllerAnimatedTransitioning *ListScreenFrame::animationControllerForDismissedController(platform::ViewController *)
{
    // Kept in a member of its own, so that starting a dismissal does not destroy the presenting
    // transition. The presenting flag is left at its default here.
    m_dismissFade = std::make_unique<FVViewControllerTransitionFade>();
    return m_dismissFade.get();
}
