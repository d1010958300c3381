// The collection screen's navigation bar, search bar and index strip.
#include "collection-ui/FVCollectionViewController.h"

#include "collection-ui/CollectionDropdownMenuModel.h"
#include "collection-ui/FVCollectionItemsCoverFlowViewController.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "groups/GroupChooser.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventClock.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TextField.h"
#include "settings/UserDefaultsManager.h"
#include "ui/FVActionSheetViewController.h"
#include "ui/FVBaseNavigationController.h"
#include "ui/FVExternalLaunchManager.h"
#include "ui/FVSectionIndexView.h"
#include "ui/FVThemeManager.h"
#include "ui/SearchBarCustoms.h"
#include "ui/SideMenu.h"

namespace {

namespace Row = CollectionDropdownMenuRow;

// Keys typed closer together than this build one list; a key stores its text at once. A
// rebuild takes 10 to 50 ms on 10,000 titles, so with keys 80 ms apart a shorter pause lets
// lists for passing texts finish, and a longer one only delays the last list.
constexpr int searchRebuildDelayMs = 80;
// The timer is found by this object name among the screen's children instead of being held in a
// member.
const QString searchRebuildTimerName = QStringLiteral("searchRebuildTimer");

// Null until the first non-empty search text has been typed, since searchBarTextDidChange creates
// the timer on demand. Callers have to test the result.
platform::ClockTimer *searchRebuildTimer(QObject *screen)
{
    return screen->findChild<platform::ClockTimer *>(searchRebuildTimerName, Qt::FindDirectChildrenOnly);
}

platform::BarButtonItem *makeItem(const QString &imageName, QObject *owner, platform::BarButtonItem::Action action)
{
    return new platform::BarButtonItem(CollectionDropdownMenuModel::templateIcon(imageName),
                                       platform::BarButtonItem::Style::Plain, std::move(action), owner);
}

} // namespace

// Builds the items once, for updateBarButtonItems to pick from. The two wrappers turn a member
// function into a guarded callback that does nothing once the screen is gone; onSender also passes
// on the pressed item, for handlers that anchor a sheet or popover to it.
void FVCollectionViewController::makeBarButtonItems()
{
    QPointer<FVCollectionViewController> self(this);
    const auto on = [self](void (FVCollectionViewController::*handler)()) {
        return [self, handler](platform::BarButtonItem *) {
            if (self)
                (self.data()->*handler)();
        };
    };
    const auto onSender = [self](void (FVCollectionViewController::*handler)(platform::BarButtonItem *)) {
        return [self, handler](platform::BarButtonItem *sender) {
            if (self)
                (self.data()->*handler)(sender);
        };
    };
    m_menuBBI = makeItem(QStringLiteral("NavigationMenuIcon"), this, on(&FVCollectionViewController::menuBarButtonDidPress));
    m_searchBBI = makeItem(QStringLiteral("NavigationSearchIcon"), this, on(&FVCollectionViewController::searchBarButtonDidPress));
    m_actionBBI = makeItem(QStringLiteral("NavigationActionIcon"), this, onSender(&FVCollectionViewController::actionBarButtonDidPress));
    m_cancelCheckedBBI = new platform::BarButtonItem(platform::localized(QStringLiteral("Cancel")), platform::BarButtonItem::Style::Plain,
                                                     on(&FVCollectionViewController::cancelCheckedCollectionItemsButtonDidPress), this);
    m_returnBBI = new platform::BarButtonItem(platform::localized(QStringLiteral("Return")), platform::BarButtonItem::Style::Plain,
                                              onSender(&FVCollectionViewController::returnToExternalApplicationButtonDidPress), this);
    // This item and the next one start without an icon. updateUI gives them theirs on a tablet,
    // the only device on which they are put in the bar.
    m_groupBBI = makeItem({}, this, onSender(&FVCollectionViewController::groupBarButtonDidPress));
    m_collectionViewTypeBBI = makeItem({}, this, on(&FVCollectionViewController::collectionViewTypeBarButtonDidPress));
}

// Builds the bar 16 narrower than the view, so a width of 390 gives 374, and never below zero.
// Before the view is loaded the screen's width stands in for it.
void FVCollectionViewController::makeSearchBar()
{
    // The navigation item deletes a title view it lets go, so each showing makes the bar anew.
    const double width = std::max(0.0, (isViewLoaded() ? view()->bounds().width() : platform::Device::screenSize().width()) - 16);
    platform::View *container = nullptr;
    m_searchBar = SearchBarCustoms::makeTitleSearchBar(width, this, &container);
    m_searchBarContainerView = container;
    m_searchBar->textField()->setBackgroundColor(
        FVThemeManager::sharedManager().colorForKey(QStringLiteral("kFVTextViewBackgroundColor")));
    // The search text lives in the database manager, so a bar made anew shows the search that is
    // still in force.
    if (const std::optional<QString> text = VOVovazuduZeridav::sharedManager().searchString())
        m_searchBar->setText(*text);
}

// Chooses one of three layouts: the search bar alone, the selection controls while items are
// checked, or the normal buttons. Search comes first, so checked items don't change the bar while
// it is active.
void FVCollectionViewController::updateBarButtonItems(bool)
{
    platform::NavigationItem *item = navigationItem();
    if (m_isSearchBarActive) {
        // A container that is still alive is reused, which keeps the typed text and the focus when
        // this runs again during a search.
        if (!m_searchBarContainerView)
            makeSearchBar();
        item->setLeftBarButtonItems({});
        item->setRightBarButtonItems({});
        item->setTitle({});
        // Setting the same view again would make the bar place it anew and drop the keyboard.
        if (item->titleView() != m_searchBarContainerView)
            item->setTitleView(m_searchBarContainerView);
        return;
    }
    // Dropping the title view is what ends the life of the search bar, so anything still needed
    // from it has to be read before this call.
    item->setTitleView(nullptr);
    const qsizetype checked = VOVovazuduZeridav::sharedManager().checkedItems().size();
    if (checked > 0) {
        // The number is put in by plain text replacement, so a translation has to keep %li: 3
        // checked items give "3 Titles Selected".
        item->setTitle(platform::localized(QStringLiteral("%li Titles Selected")).replace(QStringLiteral("%li"), QString::number(checked)));
        item->setLeftBarButtonItems({m_cancelCheckedBBI.data()});
        item->setRightBarButtonItems({m_actionBBI.data(), m_searchBBI.data()});
        return;
    }
    // A phone has no room set aside for the view type and group items and offers neither here.
    QList<platform::BarButtonItem *> right{m_actionBBI.data(), m_searchBBI.data()};
    if (platform::Device::isPad())
        right << m_collectionViewTypeBBI.data() << m_groupBBI.data();
    QList<platform::BarButtonItem *> left{m_menuBBI.data()};
    // The return item appears only while the launch manager reports an application to go back to.
    if (FVExternalLaunchManager::sharedManager().canReturnToCallerApp())
        left << m_returnBBI.data();
    item->setRightBarButtonItems(right);
    item->setLeftBarButtonItems(left);
    item->setTitle(platform::localized(QStringLiteral("Collection")));
}

// Brings icons, tints and the search bar in line with the stored settings and database state. It
// can be called after any change, as it reads everything afresh.
void FVCollectionViewController::updateUI()
{
    if (platform::Device::isPad()) {
        m_groupBBI->setImage(CollectionDropdownMenuModel::iconByRow(Row::group));
        m_groupBBI->setTintColor(CollectionDropdownMenuModel::iconTintColorByRow(Row::group));
        updateIPadCollectionViewTypeBBIIcon();
    }
    m_actionBBI->setTintColor(currentActionButtonTintColor());
    // The stored search string decides, not the bar: an active bar without a string is closed, and
    // a string without a bar opens one. This is why each key stores its text at once; otherwise a
    // refresh during typing could close the bar.
    const bool searching = VOVovazuduZeridav::sharedManager().searchString().has_value();
    if (!searching && m_isSearchBarActive)
        hideSearchBarAnimated(false);
    else if (searching && !m_isSearchBarActive)
        showSearchBarAnimated(false);
    updateCollectionStateViews();
}

void FVCollectionViewController::updateIPadCollectionViewTypeBBIIcon()
{
    if (platform::Device::isPad()) {
        const QString name = CollectionDropdownMenuModel::iconNameForCollectionViewType(
            quint64(UserDefaultsManager::sharedManager().collectionViewType()));
        m_collectionViewTypeBBI->setImage(CollectionDropdownMenuModel::templateIcon(name));
    }
    // Outside the tablet branch on purpose of reach: a phone's action button needs its tint
    // refreshed as well.
    m_actionBBI->setTintColor(currentActionButtonTintColor());
}

// One button tells of several restrictions, so they are ranked: favourites first, then filters,
// then, on a phone, the group.
QColor FVCollectionViewController::currentActionButtonTintColor() const
{
    if (VOVovazuduZeridav::sharedManager().favouritesFilterEnabled())
        return CollectionDropdownMenuModel::iconTintColorByRow(Row::favouritesFilter);
    const QColor filters = CollectionDropdownMenuModel::iconTintColorByRow(Row::filters);
    // A phone has no group button, so its action button also tells of a restricted group.
    if (!platform::Device::isPad() && filters == CollectionDropdownMenuModel::themeColor("kFVMainTintColor"))
        return CollectionDropdownMenuModel::iconTintColorByRow(Row::group);
    return filters;
}

// Decides whether the index strip is shown and makes the browse controller leave room for it. Call
// it again after the list, the sort order or the browse controller changes, as all three are read
// here.
void FVCollectionViewController::updateSectionIndexView()
{
    if (!isViewLoaded())
        return;
    FVCollectionChildViewControllerPublicInterface *browse = currentBrowseController();
    // Holding the shared pointer keeps this list alive to the end of the method, even if a rebuild
    // replaces the manager's current one.
    const std::shared_ptr<const CollectionItems> items = VOVovazuduZeridav::sharedManager().collectionItems();
    const bool coverFlow = platform::Device::isPad()
                           && dynamic_cast<FVCollectionItemsCoverFlowViewController *>(m_currentMovieController.data());
    // The strip needs sort type 0 and a list longer than the minimum; a list of exactly that
    // length gets none. Cover flow on a tablet goes without it too.
    const bool shown = UserDefaultsManager::sharedManager().collectionSortByType() == 0 && items
                       && items->count > sectionIndexMinimumCount && !coverFlow;
    if (!shown || !browse) {
        // A width of 0 gives the strip's room back to the list; hiding the strip alone would leave
        // an empty margin.
        if (browse)
            browse->setIndexViewWidth(0);
        m_sectionIndexView->setHidden(true);
        return;
    }
    QPointer<platform::ViewController> current = m_currentMovieController;
    // The callback is tied to the controller current at this moment and does nothing once that one
    // is gone. After a switch, this method has to run again to point the strip at the new
    // controller.
    m_sectionIndexView->setCallback([current](int index) {
        if (auto *target = dynamic_cast<FVCollectionChildViewControllerPublicInterface *>(current.data()))
            target->scrollToSectionIndex(index);
    });
    m_sectionIndexView->setHidden(false);
    m_sectionIndexView->setIndexes(items->sectionSequence);
    m_sectionIndexView->setIsWallMode(dynamic_cast<FVCollectionItemsWallViewController *>(current.data()) != nullptr);
    browse->setIndexViewWidth(sectionIndexViewWidth);
    layoutSectionIndexView();
    m_sectionIndexView->raise();
}

// Fits the strip to the part of the list that isn't covered by bars. With a height of 800, insets
// of 64 and 50 and a notice constraint of 80, the bottom becomes 80 and the strip is 656 high.
void FVCollectionViewController::layoutSectionIndexView()
{
    if (!m_sectionIndexView)
        return;
    const QRectF bounds = view()->bounds();
    double top = 0;
    double bottom = 0;
    if (auto *browse = currentBrowseController(); browse && browse->mainView()) {
        top = browse->mainView()->contentInset().top();
        bottom = browse->mainView()->contentInset().bottom();
    }
    // The index ends above the notice banner.
    bottom = std::max(bottom, m_sectionIndexViewBottomConstraint);
    // The height is held at zero or more, since large insets in a small view could otherwise make
    // it negative.
    m_sectionIndexView->setFrame(QRectF(bounds.width() - sectionIndexViewWidth, top, sectionIndexViewWidth,
                                        std::max(0.0, bounds.height() - top - bottom)));
}

// The flag has to be set first: updateBarButtonItems reads it to decide on the search layout, and
// creates m_searchBar if there is none. Focus comes last, when the field exists and has been laid
// out.
void FVCollectionViewController::showSearchBarAnimated(bool animated)
{
    m_isSearchBarActive = true;
    updateBarButtonItems(animated);
    m_searchBar->layoutIfNeeded();
    m_searchBar->textField()->becomeFirstResponder();
}

void FVCollectionViewController::hideSearchBarAnimated(bool animated)
{
    // Read before the text is cleared, because it decides below whether the full list has to be
    // brought back.
    const bool typed = m_searchBar && !m_searchBar->text().isEmpty();
    if (typed)
        m_searchBar->setText({});
    platform::ClockTimer *timer = searchRebuildTimer(this);
    // Also read ahead of its change, as stopping the timer would make it look as if no rebuild had
    // been waiting.
    const bool pending = timer && timer->isActive();
    if (timer)
        timer->stop();
    // A waiting rebuild means a text is stored even if the field is empty by now, so it has to be
    // cleared too. With neither, the list is already complete and a needless rebuild is spared.
    if (typed || pending)
        VOVovazuduZeridav::sharedManager().setSearchString(std::nullopt);
    // Cleared before updateBarButtonItems, which would otherwise keep the search layout. The field
    // gives up focus while it still exists, since that call lets go of the bar.
    m_isSearchBarActive = false;
    if (m_searchBar)
        m_searchBar->textField()->resignFirstResponder();
    updateBarButtonItems(animated);
}

// Handles each change of the text. An empty field restores the list immediately, while other texts
// are stored now and built by the timer, so filtering doesn't run for each key of a quickly typed
// word.
void FVCollectionViewController::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    platform::ClockTimer *timer = searchRebuildTimer(this);
    if (text.isEmpty()) {
        // The whole list comes back at once, with the check marks the search hid.
        if (timer)
            timer->stop();
        // No value, rather than an empty text, is what marks the absence of a search; updateUI
        // tests for exactly that.
        db.setSearchString(std::nullopt);
        return;
    }
    // The text (with the check marks it hides) is stored at once and the list is built once the
    // keys pause; a rebuild still running for an older text is dropped. Asking for a rebuild here
    // and cancelling it after would let one finish and publish when this thread is slow.
    db.storeSearchString(text);
    db.reloadQueue().cancelAllOperations();
    if (!timer) {
        timer = new platform::ClockTimer(
            [] {
                VOVovazuduZeridav &manager = VOVovazuduZeridav::sharedManager();
                // Setting the stored string to itself is what asks for the rebuild. It is read
                // when the timer fires, so the last text typed is used and not the one that
                // created the timer.
                manager.setSearchString(manager.searchString());
            },
            this);
        // Without this name searchRebuildTimer would find nothing, and each key would add another
        // timer.
        timer->setObjectName(searchRebuildTimerName);
    }
    // Each key starts the wait over: keys at 0, 50 and 100 ms lead to one rebuild at about 180 ms.
    timer->start(searchRebuildDelayMs);
}

// Puts the keyboard away but keeps the search and its results. Cancel is enabled after the focus
// has gone, because it is the way out of the search from here.
void FVCollectionViewController::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
}

// A popover or sheet still open would lie over the search, so it is closed once typing begins.
void FVCollectionViewController::searchBarTextDidBeginEditing(platform::SearchBar *)
{
    if (presentedViewController())
        dismiss(true);
}

void FVCollectionViewController::searchBarButtonDidPress()
{
    // On a phone the open dropdown menu is closed before the search bar takes over the navigation
    // bar.
    if (!platform::Device::isPad() && m_dropdownMenuViewController && m_dropdownMenuViewController->isShown())
        closeMenuAnimated(true);
    showSearchBarAnimated(true);
}

void FVCollectionViewController::searchBarCancelButtonDidPress()
{
    hideSearchBarAnimated(true);
}

// Covers the five everyday items. The items for cancelling a selection and for returning to the
// calling application keep their state, and items not created yet are skipped.
void FVCollectionViewController::setBarButtonEnabled(bool enabled)
{
    for (platform::BarButtonItem *item : {m_menuBBI.data(), m_searchBBI.data(), m_actionBBI.data(), m_groupBBI.data(),
                                          m_collectionViewTypeBBI.data()})
        if (item)
            item->setEnabled(enabled);
}

// Looks through the left side of the bar only; a view placed on the right gives null.
platform::BarButtonItem *FVCollectionViewController::itemContainedCustomView(platform::View *customView)
{
    for (platform::BarButtonItem *item : navigationItem()->leftBarButtonItems())
        if (item && item->customView() == customView)
            return item;
    return nullptr;
}

void FVCollectionViewController::menuBarButtonDidPress()
{
    SideMenu::open();
}

void FVCollectionViewController::cancelCheckedCollectionItemsButtonDidPress()
{
    closeMenuAnimated(true);
    // The marks are cleared before the refreshes, as updateBarButtonItems counts the checked items
    // to choose its layout. The reload at the end redraws the visible items without their marks.
    VOVovazuduZeridav::sharedManager().uncheckAllItems();
    updateBarButtonItems(true);
    updateUI();
    reloadCurrentControllerData();
}

void FVCollectionViewController::collectionViewTypeBarButtonDidPress()
{
    // The switch goes first, because updateUI picks the icon from the stored view type.
    selectNextViewControllerAnimated(true);
    closeMenuAnimated(true);
    updateUI();
}

// An open action sheet is closed before the popover is presented, and its pointer is dropped so
// that nothing refers to it afterwards.
void FVCollectionViewController::groupBarButtonDidPress(platform::BarButtonItem *sender)
{
    if (m_currentActionSheet && m_currentActionSheet->isVisible()) {
        m_currentActionSheet->dismissWithClickedButtonIndex(m_currentActionSheet->cancelButtonIndex(), true);
        m_currentActionSheet = nullptr;
    }
    QPointer<FVCollectionViewController> self(this);
    // The chooser reports back through this closure, perhaps after the popover was closed in
    // another way, so it dismisses only if something is still presented.
    auto *chooser = new GroupChooser([self] {
        if (self && self->presentedViewController())
            self->dismiss(true);
    });
    auto *navigation = new FVBaseNavigationController(chooser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = navigation->popoverPresentationController();
    // Anchors the popover to the pressed button.
    popover->setBarButtonItem(sender);
    popover->setBackgroundColor(CollectionDropdownMenuModel::themeColor("kFVPopoverControllerBackgroundColor"));
    present(navigation, true);
}

void FVCollectionViewController::returnToExternalApplicationButtonDidPress(platform::BarButtonItem *sender)
{
    FVExternalLaunchManager &launch = FVExternalLaunchManager::sharedManager();
    QString caller = launch.launchOptions().value(QStringLiteral("callerName"));
    // Launches that give no name still get a readable entry: "Return to" followed by the general
    // wording instead of the caller's name.
    if (caller.isEmpty())
        caller = platform::localized(QStringLiteral("Controller App"));
    const QString other = platform::withArguments(QStringLiteral("%@ %@"), {platform::localized(QStringLiteral("Return to")), caller});
    // With no title and no destructive entry, showActionSheet labels the closing button "Cancel".
    // The closure ignores its argument, as there is just one thing to choose.
    showActionSheet(QString(), QString(), {other}, platform::Device::isPad() && sender && sender->view() ? sender->view() : view(),
                    [](bool) { FVExternalLaunchManager::sharedManager().returnToCallerApp(true); });
}

// Closes a sheet left open on a tablet without running its choice: the member is cleared before
// the dismissal, so the sheet's callback finds no current sheet and returns.
void FVCollectionViewController::dismissKeptActionSheetOnTablet()
{
    if (!platform::Device::isPad() || !m_currentActionSheet)
        return;
    const QPointer<FVActionSheetViewController> kept = m_currentActionSheet;
    m_currentActionSheet = nullptr;
    kept->dismissWithClickedButtonIndex(kept->cancelButtonIndex(), false);
}

// Shows a sheet and reports a real choice, leaving out cancelling and dismissal. choice learns
// only whether the destructive entry was picked, so with several entries in others it can't tell
// them apart.
void FVCollectionViewController::showActionSheet(const QString &title, const QString &destructiveTitle, const QStringList &others,
                                                 platform::View *source, std::function<void(bool destructive)> choice)
{
    QPointer<FVCollectionViewController> self(this);
    auto callback = [self, choice = std::move(choice)](qint64 index) {
        if (!self)
            return;
        const QPointer<FVActionSheetViewController> sheet = self->m_currentActionSheet;
        // Cleared before choice runs, so a choice that opens another sheet has its new pointer
        // left intact. The local copy is kept for comparing the button indexes.
        self->m_currentActionSheet = nullptr;
        if (!sheet || index == FVActionSheetViewController::NSNotFound || index == sheet->cancelButtonIndex())
            return;
        choice(index == sheet->destructiveButtonIndex());
    };
    // A sheet with a title or a destructive entry puts a question, so its closing button says
    // "No"; a bare list of entries gets "Cancel".
    m_currentActionSheet = FVActionSheetViewController::currentActionSheetWithTitle(
        title, platform::localized(title.isEmpty() && destructiveTitle.isEmpty() ? QStringLiteral("Cancel") : QStringLiteral("No")),
        destructiveTitle, others, this, source, QRectF(), callback);
}
