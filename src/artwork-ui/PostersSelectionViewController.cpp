/*
 * Runs the list of posters or backdrops of one title, from loading and filling the rows to
 * selecting, rating, reporting and uploading. loadPosters is the centre: a new title, a finished
 * sync of it, a filter change and a completed rating or selection all end there, and its reply
 * replaces m_postersModels and reloads the table. Row actions start with rowOfCell, which ties a
 * tapped cell to that list. Callbacks hold a QPointer, since an answer can come after the screen
 * is gone. Phones push further screens, while tablets mostly present popovers.
 */
#include "artwork-ui/PostersSelectionViewController.h"

#include "contribution-ui/ContributionScreens.h"
#include "artwork-ui/LanguageFilterDropdownMenuModel.h"
#include "artwork-ui/PosterPreviewViewController.h"
#include "artwork-ui/PosterSelectionRules.h"
#include "settings/ListViewSettings.h"
#include "ui/controls/RatingView.h"
#include "personal/RatingScreens.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/IndexPath.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TableView.h"
#include "service/PosterImageRequests.h"
#include "settings/Toolbox.h"
#include "sync/FVNetworkManager.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/PopoverWithTextFieldContainerViewController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/TextEditor.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/services/NotificationObserving.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <memory>

using platform::IndexPath;

namespace {

QColor popoverBackground()
{
    return FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor);
}

} // namespace

PostersSelectionViewController::PostersSelectionViewController(QObject *parent) : FVBaseViewController(parent) {}

PostersSelectionViewController::~PostersSelectionViewController()
{
    // A menu never shown belongs to no container yet.
    DropdownMenuViewController *menu = m_dropdownMenuViewController;
    // A menu inside a container is left to that container, as deleting it here as well could free
    // it twice.
    if (menu && !menu->parentViewController() && !menu->navigationController())
        delete menu;
}

// Before the view is loaded the item is only stored, and viewDidLoad starts the loading. Later a
// new item loads at once, while a null item leaves the shown rows alone, because loadPosters then
// returns early.
void PostersSelectionViewController::setCollectionItem(const CollectionItemPtr &item)
{
    m_collectionItem = item;
    // The details screen hands the title over once this screen is on its stack.
    if (isViewLoaded())
        loadPosters();
}

// The help texts differ by mode, so the cached ones are dropped. Buttons and rows are rebuilt from
// what is there, but no images are requested: the new mode counts for the next loadPosters.
void PostersSelectionViewController::setImageSelectionMode(unsigned mode)
{
    m_imageSelectionMode = mode;
    m_helpItems.reset();
    if (isViewLoaded()) {
        setupBarButtons();
        tableView()->reloadData();
    }
}

// The picture type that goes out with rating, reporting and selecting. Mode 1 is the backdrop, and
// any other value counts as a poster.
QString PostersSelectionViewController::pictureType() const
{
    return m_imageSelectionMode == 1 ? QStringLiteral("Backdrop") : QStringLiteral("Poster");
}

void PostersSelectionViewController::loadView()
{
    auto *root = new platform::View;
    auto *table = new platform::TableView(platform::TableView::Style::Plain, root);
    table->setFrame(root->bounds());
    table->setAutoresizingMask(platform::View::FlexibleWidth | platform::View::FlexibleHeight);
    // The rows draw their own separators.
    table->setSeparatorStyle(platform::TableView::SeparatorStyle::None);
    // Stored before setView, so that tableView() is ready for any hook that runs once the view is
    // set.
    setTableView(table);
    table->setDataSource(this);
    table->setDelegate(this);
    setView(root);
}

void PostersSelectionViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    QPointer<PostersSelectionViewController> self(this);
    // Delivery on the main queue lets the handler start a load and touch views directly. The
    // QPointer covers a notification that arrives after the screen is gone.
    m_syncStopToken = observeWithName(platform::NotificationCenter::defaultCenter(),
                                      FVNetworkManager::syncOperationDidStopNotification, nullptr,
                                      &platform::DispatchQueue::main(), [self](const platform::Notification &notification) {
                                          if (self)
                                              self->syncOperationDidStop(notification);
                                      });
    navigationItem()->setTitle(platform::localized(m_imageSelectionMode == 1 ? QStringLiteral("Backdrops") : QStringLiteral("Posters")));
    setupBarButtons();
    loadPosters();
    // The first theming takes the same path as a later theme change.
    applicationThemeDidChange();
}

void PostersSelectionViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    tableView()->setFrame(view()->bounds());
}

void PostersSelectionViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::postersSelection);
}

// Runs again after a mode change, so it sets the title and the whole row of buttons anew instead
// of adjusting what is there.
void PostersSelectionViewController::setupBarButtons()
{
    platform::NavigationItem *item = navigationItem();
    item->setTitle(platform::localized(m_imageSelectionMode == 1 ? QStringLiteral("Backdrops") : QStringLiteral("Posters")));
    QPointer<PostersSelectionViewController> self(this);
    // Wraps a member function as a button callback that does nothing once the screen is gone.
    const auto action = [self](void (PostersSelectionViewController::*handler)()) {
        return [self, handler](platform::BarButtonItem *) {
            if (self)
                (self.data()->*handler)();
        };
    };
    // Counted from the right edge: upload, language filter (posters only), help.
    QList<platform::BarButtonItem *> items;
    auto *upload = new platform::BarButtonItem(platform::Image::named(QStringLiteral("CollectionAddToCollectionIcon")),
                                               platform::BarButtonItem::Style::Plain,
                                               action(&PostersSelectionViewController::uploadPosterBarButtonItemDidPress), this);
    items << upload;
    m_uploadBarButtonItem = upload;
    // Cleared first, because backdrops get no filter button, and recolourFilterButton takes null
    // as nothing to tint.
    m_languageFilterBarButtonItem = nullptr;
    if (m_imageSelectionMode == 0) {
        auto *filter = new platform::BarButtonItem(platform::Image::named(QStringLiteral("FilterIcon")),
                                                   platform::BarButtonItem::Style::Plain,
                                                   action(&PostersSelectionViewController::languageFilterBarButtonItemDidPress), this);
        items << filter;
        m_languageFilterBarButtonItem = filter;
    }
    auto *help = new platform::BarButtonItem(platform::Image::named(QStringLiteral("HelpIcon")), platform::BarButtonItem::Style::Plain,
                                             action(&PostersSelectionViewController::helpBarButtonItemDidPress), this);
    items << help;
    m_helpBarButtonItem = help;
    item->setRightBarButtonItems(items);
    // Presented full screen on a tablet, the screen brings its own way back.
    if (Toolbox::isIPad())
        item->setLeftBarButtonItem(new platform::BarButtonItem(platform::BarButtonItem::SystemItem::Done, [self](platform::BarButtonItem *) {
            if (self)
                self->closeScreen();
        }, this));
    // The filter button was just made and knows nothing of the stored setting, so its colour is
    // applied again.
    recolourFilterButton();
}

// Green tells the user that filter 1 is on and images in all languages are listed. Any other value
// removes the tint.
void PostersSelectionViewController::recolourFilterButton()
{
    if (!m_languageFilterBarButtonItem)
        return;
    if (ListViewSettings::shared().postersLanguageFilter() == 1)
        m_languageFilterBarButtonItem->setTintColor(
            FVThemeManager::sharedManager().colorForKey(ThemeKey::MainGreenColor, applicationTheme()));
    else
        m_languageFilterBarButtonItem->setTintColor(std::nullopt);
}

void PostersSelectionViewController::applicationThemeDidChange()
{
    FVBaseViewController::applicationThemeDidChange();
    // A theme can change before the view is loaded. Nothing is lost by leaving then, as
    // viewDidLoad calls this method itself.
    if (!isViewLoaded())
        return;
    applyScreenBackground();
    recolourFilterButton();
    tableView()->reloadData();
}

void PostersSelectionViewController::showOverlay(const QString &text)
{
    // Without a loaded view there is nothing to cover, and asking for view() here could create it
    // too early.
    if (isViewLoaded())
        ProgressView::showInView(view(), text);
}

void PostersSelectionViewController::removeOverlay()
{
    if (isViewLoaded())
        ProgressView::removeFromView(view());
}

// Requests the images of the title and shows them filtered and sorted. The checks come before the
// overlay goes up, so an early return leaves none behind. Each path through the reply takes the
// overlay away first, as long as the screen still exists.
void PostersSelectionViewController::loadPosters()
{
    if (!m_collectionItem || m_collectionItem->serviceId().isEmpty())
        return;
    // isMovie() alone cannot tell a series from an unknown type: whatever is not a movie would be
    // requested as a series below. The rating, reporting and selecting methods make the same check
    // for that reason.
    if (!hasValidItemType()) {
        platform::logLine(QStringLiteral("PostersSelectionViewController - imageSelectionItemType: unknown item type %1.")
                              .arg(m_imageSelectionItemType));
        return;
    }
    showOverlay(platform::localized(QStringLiteral("Loading...")));
    QPointer<PostersSelectionViewController> self(this);
    const auto kind = isMovie() ? PosterImageRequests::Kind::movie : PosterImageRequests::Kind::serie;
    PosterImageRequests::loadImages(kind, m_imageSelectionMode, m_collectionItem->serviceId(), this,
                                    [self](const std::optional<PosterModelList> &images) {
                                        if (!self)
                                            return;
                                        self->removeOverlay();
                                        // No value closes the screen, whereas an empty list is an
                                        // ordinary answer and leaves an empty table.
                                        if (!images) {
                                            self->closeScreen();
                                            return;
                                        }
                                        // The filter is read when the reply arrives, not when the
                                        // request starts, so a change made in between already
                                        // counts.
                                        self->m_postersModels = PosterSelectionRules::displayedPosters(
                                            *images, self->m_collectionItem->serviceLanguageCode(),
                                            ListViewSettings::shared().postersLanguageFilter());
                                        if (self->isViewLoaded())
                                            self->tableView()->reloadData();
                                    });
}

// On a tablet a presented navigation controller is dismissed as a whole. Otherwise the screen pops
// itself, but only while it is on top and has another screen below it, so a preview or editor
// above it is not popped by mistake.
void PostersSelectionViewController::closeScreen()
{
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    if (Toolbox::isIPad() && navigation->presentingViewController()) {
        navigation->dismiss(true);
        return;
    }
    if (navigation->topViewController() == this && navigation->viewControllers().size() > 1)
        navigation->popViewController(true);
}

// Takes away what lies over the list: the presented screen on a tablet, the pushed one on a phone.
// When the list is already in front it does nothing, so it can follow an editor that is gone.
void PostersSelectionViewController::closeEditor()
{
    if (Toolbox::isIPad()) {
        if (presentedViewController())
            dismiss(true);
        return;
    }
    platform::NavigationController *navigation = navigationController();
    if (navigation && navigation->topViewController() != this)
        navigation->popViewController(true);
}

void PostersSelectionViewController::presentAnchored(platform::ViewController *shown, PostersSelectionTableViewCell *cell)
{
    // The popover style is set before the popover's settings are fetched and filled in, and all of
    // them are in place before present is called.
    shown->setModalPresentationStyle(ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = shown->popoverPresentationController();
    popover->setSourceView(tableView());
    const int row = rowOfCell(cell);
    // The popover points at the whole row, in the table's coordinates. A cell that no longer
    // stands for an image gives an empty rectangle.
    popover->setSourceRect(row >= 0 ? tableView()->rectForRowAtIndexPath(IndexPath(0, row)) : QRectF());
    popover->setBackgroundColor(popoverBackground());
    present(shown, true);
}

// Finds the cell's index in m_postersModels, or -1 for a null cell, one the table does not place,
// or a row past the end of the list. Cells are reused, so the table is asked at the time of the
// tap. Callers use any result of 0 or more as an index without a further check.
int PostersSelectionViewController::rowOfCell(PostersSelectionTableViewCell *cell) const
{
    if (!cell || !tableView())
        return -1;
    const IndexPath path = tableView()->indexPathForCell(cell);
    if (!path.isValid() || path.row() >= m_postersModels.size())
        return -1;
    return path.row();
}

void PostersSelectionViewController::syncOperationDidStop(const platform::Notification &notification)
{
    const QString id = notification.userInfo.value(QStringLiteral("id")).toString();
    const QString own = m_collectionItem ? m_collectionItem->serviceId() : QString();
    // Syncs of other titles are ignored. Without a title and without an id both strings are empty
    // and match, but loadPosters then returns at once.
    if (id == own)
        loadPosters();
}

// ---- rows

platform::TableViewCell *PostersSelectionViewController::cellForRowAtIndexPath(platform::TableView *table, const IndexPath &path)
{
    // The reuse identifier comes from the theme, so where two themes differ in it, a row made
    // under one is not handed out under the other.
    const QString identifier = FVThemeManager::sharedManager().identifierForKey(ThemeKey::CellIdentifier, applicationTheme());
    // Null covers both cases, no row to reuse and a row of another class, and a new cell is made
    // for either.
    auto *cell = dynamic_cast<PostersSelectionTableViewCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new PostersSelectionTableViewCell(identifier);
    const bool tablet = Toolbox::isIPad();
    // Row size, mode and frame go in before updateLayoutForImageSelectionMode, which computes the
    // widths and the placeholder from them. willDisplayCell later depends on this layout when it
    // reads the poster view's bounds.
    cell->setBigCell(tablet);
    cell->ratingView()->setSize(tablet ? RatingViewSize::RatingViewSizeNormal : RatingViewSize::RatingViewSizeSmall);
    cell->setImageSelectionMode(m_imageSelectionMode);
    cell->setFrame(QRectF(0, 0, table->bounds().width(), heightForRowAtIndexPath(table, path).value_or(0)));
    cell->updateLayoutForImageSelectionMode();
    cell->setDelegate(this);
    const int row = path.row();
    // The method has to return a cell in any case, so a row outside the list gets one that is laid
    // out but not filled.
    if (row < 0 || row >= m_postersModels.size())
        return cell;
    const PosterModel &model = m_postersModels.at(row);
    cell->setIsFirstCellInTableView(row == 0);
    // Both setters are called for every filled row, even with false, because a reused cell still
    // holds the flags of its last row.
    cell->setIsLastCellInTableView(row + 1 == m_postersModels.size());
    cell->topButton()->setTitle(model.languageName());
    cell->centerLabel()->setText(model.caption(m_imageSelectionMode));
    // The own rating wins over the service's: with 8 and 6 the stars show 8 in the personal style,
    // and with an own rating of 0 or -1 they show 6.
    const bool own = model.userRating() > 0;
    cell->ratingView()->setIsPersonal(own);
    cell->ratingView()->setRating(double(own ? model.userRating() : model.rating()));
    cell->ratingLabel()->setText(PosterSelectionRules::ratingText(model));
    const QString title = m_collectionItem ? m_collectionItem->serviceLanguageCode() : QString();
    // The mark depends on the whole list and not on this image alone: a choice made in row 5 also
    // takes the yellow mark from row 0. After a changed choice the full table has to be reloaded,
    // not just one row.
    cell->selectButton()->setImage(
        platform::Image::named(PosterSelectionRules::selectionMarkImageName(m_postersModels, row, title, m_imageSelectionMode)));
    return cell;
}

std::optional<double> PostersSelectionViewController::heightForRowAtIndexPath(platform::TableView *, const IndexPath &)
{
    return Toolbox::isIPad() ? PostersSelectionTableViewCell::tabletRowHeight : PostersSelectionTableViewCell::phoneRowHeight;
}

// The image is requested when the row is about to appear and not when it is filled. The size
// passed on is that of the poster view, which cellForRowAtIndexPath has already laid out.
void PostersSelectionViewController::willDisplayCell(platform::TableView *, platform::TableViewCell *cell, const IndexPath &path)
{
    auto *row = dynamic_cast<PostersSelectionTableViewCell *>(cell);
    if (!row || path.row() < 0 || path.row() >= m_postersModels.size())
        return;
    m_postersModels.at(path.row()).loadImageForCell(false, row->posterImageView(), row->posterImageView()->bounds().size());
}

void PostersSelectionViewController::didEndDisplayingCell(platform::TableView *, platform::TableViewCell *, const IndexPath &path)
{
    // The list may have been replaced by a shorter one while the row was visible, so its old index
    // is checked before use.
    if (path.row() >= 0 && path.row() < m_postersModels.size())
        m_postersModels.at(path.row()).cancelImageLoading(false);
}

// ---- row actions

void PostersSelectionViewController::posterImageViewDidTap(PostersSelectionTableViewCell *cell)
{
    const int row = rowOfCell(cell);
    platform::NavigationController *navigation = navigationController();
    // The preview is pushed on both kinds of device, so without a navigation controller the tap
    // has no effect.
    if (row < 0 || !navigation)
        return;
    m_selectedPosterModel = m_postersModels.at(row);
    auto *preview = new PosterPreviewViewController;
    preview->setPosterModel(m_selectedPosterModel);
    preview->setImageSelectionMode(m_imageSelectionMode);
    navigation->pushViewController(preview, true);
}

// The language cannot be changed here: the button only explains that a wrong one is to be
// reported.
void PostersSelectionViewController::topButtonDidPress(PostersSelectionTableViewCell *cell)
{
    if (rowOfCell(cell) < 0)
        return;
    CustomAlertController::makeWithTitle(
        platform::localized(QStringLiteral("Language")),
        platform::localized(QStringLiteral("You cannot change an existing language setting. If the language is incorrect, please report "
                                           "it using the report incorrect image function.")),
        QList<AlertAction>{{platform::localized(QStringLiteral("OK")), AlertAction::Style::Cancel, {}}})
        ->showWithAnimated(true, applicationTheme());
}

void PostersSelectionViewController::ratingViewDidTap(PostersSelectionTableViewCell *cell)
{
    const int row = rowOfCell(cell);
    if (row < 0)
        return;
    // Remembered now because the answer comes later, and by then a reload may have put another
    // image in this row.
    m_selectedPosterModel = m_postersModels.at(row);
    QPointer<PostersSelectionViewController> self(this);
    // Phone and tablet share this callback, and only the container around the rating editor
    // differs.
    const auto answer = [self](double rating) {
        if (self)
            self->ratingViewControllerDidSelectRating(rating);
    };
    const double rating = double(m_selectedPosterModel->userRating());
    if (Toolbox::isIPad()) {
        presentAnchored(makeRatingPopover(rating, answer), cell);
        return;
    }
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    navigation->pushViewController(makeRatingScreen({rating, true}, answer), true);
}

void PostersSelectionViewController::ratingViewControllerDidSelectRating(double rating)
{
    // The editor closes before any check, so it also goes away when there is nothing to send.
    closeEditor();
    if (!m_selectedPosterModel || !hasValidItemType())
        return;
    // The picker answers with a double, while own ratings are whole numbers. With an own rating of
    // 7, an answer of 7.0 ends here without a request, 8.0 sends 8 and -1 sends 0.
    const auto value = PosterSelectionRules::ratingToSend(qRound64(rating), m_selectedPosterModel->userRating());
    if (!value)
        return;
    QPointer<PostersSelectionViewController> self(this);
    // The request names the image by its own service id and picture type. The title is not part of
    // it.
    PosterImageRequests::rateImage(isMovie() ? PosterImageRequests::Kind::movie : PosterImageRequests::Kind::serie,
                                   m_selectedPosterModel->serviceID(), pictureType(), *value, [self](bool) {
                                       // Success or not, the list shows what the service holds now.
                                       if (self)
                                           self->loadPosters();
                                   });
}

void PostersSelectionViewController::reportIncorrectDataDidPress(PostersSelectionTableViewCell *cell)
{
    const int row = rowOfCell(cell);
    if (row < 0)
        return;
    // A copy that travels with the callback, so the report still names this image if the list is
    // reloaded while the user is writing.
    const PosterModel image = m_postersModels.at(row);
    QPointer<PostersSelectionViewController> self(this);
    const auto answer = [self, image](const QString &text) {
        if (self)
            self->reportTextDidArrive(text, image);
    };
    const QString title = platform::localized(QStringLiteral("Issue description"));
    if (Toolbox::isIPad()) {
        // The popover's callback delivers two strings. The second is dropped here, so that both
        // editors end in the same answer.
        FVBaseNavigationController *navigation = PopoverWithTextFieldContainerViewController::makeForPopoverWithMultiline(
            true, [answer](const QString &text, const QString &) { answer(text); });
        navigation->topViewController()->navigationItem()->setTitle(title);
        presentAnchored(navigation, cell);
        return;
    }
    platform::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *editor = new TextEditor({}, answer);
    editor->navigationItem()->setTitle(title);
    editor->setIsMultiline(true);
    navigation->pushViewController(editor, true);
}

void PostersSelectionViewController::reportTextDidArrive(const QString &text, const PosterModel &image)
{
    // An empty text counts as no report: nothing is sent and only the editor closes.
    if (!text.isEmpty() && m_collectionItem && hasValidItemType()) {
        showOverlay(platform::localized(QStringLiteral("Sending...")));
        QPointer<PostersSelectionViewController> self(this);
        PosterImageRequests::reportImage(isMovie() ? PosterImageRequests::Kind::movie : PosterImageRequests::Kind::serie, text,
                                         image.serviceID(), pictureType(), m_collectionItem->serviceCountryCountryName(),
                                         m_collectionItem->serviceLanguageCode(), [self](bool ok) {
                                             if (!self)
                                                 return;
                                             self->removeOverlay();
                                             // Without success the overlay goes and no thanks are
                                             // shown.
                                             if (!ok)
                                                 return;
                                             CustomAlertController::makeWithTitle(
                                                 platform::localized(QStringLiteral("Thank you!")),
                                                 platform::localized(QStringLiteral("You will receive an e-mail when the report have been handled.")),
                                                 QList<AlertAction>{{platform::localized(QStringLiteral("OK")), AlertAction::Style::Cancel, {}}})
                                                 ->showWithAnimated(true, self->applicationTheme());
                                         });
    }
    // Does not wait for the reply. The overlay lies on this screen's own view and so stays visible
    // over the list after the editor has closed.
    closeEditor();
}

// Passes the choice on and reloads the list on completion. No mark is changed locally, so the rows
// keep showing the old choice under the overlay until the new reply arrives.
void PostersSelectionViewController::selectButtonDidPress(PostersSelectionTableViewCell *cell)
{
    const int row = rowOfCell(cell);
    if (row < 0 || !m_collectionItem || !hasValidItemType())
        return;
    showOverlay(platform::localized(QStringLiteral("Updating selected poster...")));
    QPointer<PostersSelectionViewController> self(this);
    const auto completion = [self] {
        if (!self)
            return;
        // The overlay of the update goes first, because loadPosters puts up its own with another
        // text.
        self->removeOverlay();
        self->loadPosters();
    };
    ItemRequests &requests = FVNetworkManager::sharedManager().itemRequests();
    const PosterModel &image = m_postersModels.at(row);
    const bool queued = isMovie() ? requests.updateMovieUserSelectedImageForMovieItem(m_collectionItem, image, pictureType(), completion)
                                  : requests.updateSerieUserSelectedImage(m_collectionItem, image, pictureType(), completion);
    // Refused (the synchroniser said why): no completion will take the overlay away.
    if (!queued)
        removeOverlay();
}

// ---- bar buttons

DropdownMenuViewController *PostersSelectionViewController::dropdownMenuViewController()
{
    // Made on first use and then kept, with this screen as its delegate, so menuRowSelected
    // receives the user's choice.
    if (!m_dropdownMenuViewController) {
        auto *menu = new DropdownMenuViewController;
        menu->setDropdownMenuModel<LanguageFilterDropdownMenuModel>();
        menu->setDelegate(this);
        m_dropdownMenuViewController = menu;
    }
    return m_dropdownMenuViewController;
}

void PostersSelectionViewController::languageFilterBarButtonItemDidPress()
{
    DropdownMenuViewController *menu = dropdownMenuViewController();
    if (Toolbox::isIPad()) {
        // Each press on a tablet wraps the one menu in a new navigation controller, which hangs
        // from the filter button.
        auto *navigation = new FVBaseNavigationController(menu);
        navigation->setModalPresentationStyle(ModalPresentationStyle::Popover);
        platform::PopoverPresentation *popover = navigation->popoverPresentationController();
        popover->setBarButtonItem(m_languageFilterBarButtonItem);
        popover->setBackgroundColor(popoverBackground());
        present(navigation, true);
        return;
    }
    // On a phone the same button opens and closes the menu.
    if (menu->isShown())
        menu->closeAnimated(true);
    else
        menu->showInController(this, true);
}

void PostersSelectionViewController::menuRowSelected(const QString &row)
{
    // The setting is stored before the calls below, because loadPosters and recolourFilterButton
    // read it. A row that is neither of the two leaves it unchanged, but the list is still loaded
    // and the menu closed.
    ListViewSettings &settings = ListViewSettings::shared();
    if (row == LanguageFilterDropdownMenuModel::defaultRow)
        settings.setPostersLanguageFilter(0);
    else if (row == LanguageFilterDropdownMenuModel::allRow)
        settings.setPostersLanguageFilter(1);
    // A new request is needed because m_postersModels holds only the filtered images: going from 0
    // to 1 could not bring back the ones that were left out.
    loadPosters();
    DropdownMenuViewController *menu = dropdownMenuViewController();
    menu->reloadData();
    recolourFilterButton();
    if (Toolbox::isIPad()) {
        if (presentedViewController())
            dismiss(true);
    } else if (menu->isShown()) {
        menu->closeAnimated(true);
    }
}

void PostersSelectionViewController::uploadPosterBarButtonItemDidPress()
{
    // With an unknown type isMovie() could not describe the title to the contribution screen, so
    // the button does nothing.
    if (!hasValidItemType())
        return;
    const bool tablet = Toolbox::isIPad();
    platform::ViewController *screen = makeImageContribution({m_collectionItem, m_imageSelectionMode == 1, isMovie(), tablet});
    // Until the contribution screens are registered the button does nothing.
    if (!screen)
        return;
    if (tablet) {
        // On a tablet the form sheet brings its own navigation controller, so this path does not
        // depend on the one around the list.
        auto *navigation = new FVBaseNavigationController(screen);
        navigation->setModalPresentationStyle(ModalPresentationStyle::FormSheet);
        present(navigation, true);
        return;
    }
    // Pushing hands the new screen over to the navigation controller. Without one nothing would
    // take it, so it is deleted instead of leaking.
    if (platform::NavigationController *navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

// Built on the first request and kept until setImageSelectionMode drops it, since the wording
// differs between posters and backdrops. The two icons are the ones selectionMarkImageName returns
// for a chosen row and for the suggested row 0, so a new mark there needs an entry here.
QList<HelpItem> PostersSelectionViewController::helpItems()
{
    if (!m_helpItems) {
        const bool backdrop = m_imageSelectionMode == 1;
        m_helpItems = QList<HelpItem>{
            {platform::Image::named(QStringLiteral("ScannerMarkSelected")),
             platform::localized(backdrop ? QStringLiteral("This backdrop is selected by user. Click the backdrop to deselect it.")
                                          : QStringLiteral("This poster is selected by user. Click the poster to deselect it."))},
            {platform::Image::named(QStringLiteral("ScannerMarkSelectedYellow")),
             platform::localized(backdrop ? QStringLiteral("This backdrop is selected by the system based on ratings and other criteria.")
                                          : QStringLiteral("This poster is selected by the system based on ratings and other criteria."))}};
    }
    return *m_helpItems;
}

void PostersSelectionViewController::helpBarButtonItemDidPress()
{
    auto *help = new HelpViewController;
    help->setHelpItems(helpItems());
    if (Toolbox::isIPad()) {
        // The popover needs a size and an anchor of its own, here 320 by 300 points at the help
        // button. The phone shows the help full screen and needs neither.
        help->setModalPresentationStyle(ModalPresentationStyle::Popover);
        help->setPreferredContentSize(QSizeF(320, 300));
        platform::PopoverPresentation *popover = help->popoverPresentationController();
        popover->setBarButtonItem(m_helpBarButtonItem);
        popover->setBackgroundColor(popoverBackground());
    } else {
        help->setModalPresentationStyle(ModalPresentationStyle::FullScreen);
    }
    present(help, true);
}
