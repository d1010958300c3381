// The collection screen's navigation bar: its buttons, the search bar with its paced list
// rebuilds, and the index strip at the right edge.
#include "collection-ui/CollectionNavigationBar.h"

#include "settings/ListViewSettings.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "collection-ui/FVCollectionItemsCoverFlowViewController.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "collection-ui/FVCollectionViewControllerInterfaces.h"
#include "collection/WholeCollectionList.h"
#include "database/CollectionList.h"
#include "database/VOVovazuduZeridav.h"
#include "groups/GroupChooserScreen.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/EventClock.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/ScrollView.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/SideMenu.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/services/FVExternalLaunchManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

namespace Row = CollectionDropdownMenuRow;

// Keys typed closer together than this build one list; a key stores its text at once. A
// rebuild takes 10 to 50 ms on 10,000 titles, so with keys 80 ms apart a shorter pause lets
// lists for passing texts finish, and a longer one only delays the last list.
constexpr int searchRebuildDelayMs = 80;
// The name is how the timer is found again, since it is kept as a child of the screen and not in a
// member. It must be set when the timer is made, or each key would create another one.
const QString searchRebuildTimerName = QStringLiteral("searchRebuildTimer");

// Gives null until the first search text has been typed. Only direct children are looked at, so a
// timer of the same name deeper in the screen's object tree is not taken.
platform::ClockTimer *searchRebuildTimer(QObject *screen)
{
    return screen->findChild<platform::ClockTimer *>(searchRebuildTimerName, Qt::FindDirectChildrenOnly);
}

// An empty `imageName` is passed for buttons whose picture depends on settings. updateItems gives
// them their image later.
platform::BarButtonItem *makeItem(const QString &imageName, QObject *owner, platform::BarButtonItem::Action action)
{
    return new platform::BarButtonItem(CollectionDropdownMenuModel::templateIcon(imageName),
                                       platform::BarButtonItem::Style::Plain, std::move(action), owner);
}

} // namespace

CollectionNavigationBar::CollectionNavigationBar(platform::ViewController &screen, Host &host) : m_screen(screen), m_host(host)
{
    // The buttons are made at construction and not when the view loads, so updateItems and
    // updateBarButtonItems can use them without testing for null.
    makeBarButtonItems();
}

CollectionNavigationBar::~CollectionNavigationBar() = default;

// Must run before updateSectionIndexView, which uses the strip without a null test once the
// screen's view is loaded. The strip starts hidden, and that method decides when it shows.
void CollectionNavigationBar::loadInView(platform::View *view)
{
    m_sectionIndexView = new FVSectionIndexView(view);
    m_sectionIndexView->setHidden(true);
}

void CollectionNavigationBar::applyTheme()
{
    // The search bar exists only while it is showing and the strip only after loadInView, so each
    // is tested on its own.
    if (m_searchBar)
        SearchBarCustoms::applyTheme(m_searchBar);
    if (m_sectionIndexView)
        m_sectionIndexView->setupThemeColors();
}

// The focus is noted before it is given up. In the other order the flag would always be false, and
// restoreSearchFocus would never bring the keyboard back.
void CollectionNavigationBar::resignSearchFocus()
{
    if (m_isSearchBarActive && m_searchBar) {
        m_isSearchBarFirstResponder = m_searchBar->textField()->isFirstResponder();
        m_searchBar->textField()->resignFirstResponder();
    }
}

void CollectionNavigationBar::restoreSearchFocus()
{
    if (m_isSearchBarActive && m_isSearchBarFirstResponder && m_searchBar)
        m_searchBar->textField()->becomeFirstResponder();
}

void CollectionNavigationBar::actionBarButtonDidPress(platform::BarButtonItem *sender)
{
    m_host.openMenu(sender);
}

void CollectionNavigationBar::makeBarButtonItems()
{
    QPointer<platform::ViewController> self(&m_screen);
    // Wraps a method that has no use for the pressed button. The screen is tested first because it
    // owns this object, so once it has gone `this` can't be used either.
    const auto on = [this, self](void (CollectionNavigationBar::*handler)()) {
        return [this, self, handler](platform::BarButtonItem *) {
            if (self)
                (this->*handler)();
        };
    };
    // The same guard for methods that need the button itself, such as the group chooser, whose
    // popover points at it.
    const auto onSender = [this, self](void (CollectionNavigationBar::*handler)(platform::BarButtonItem *)) {
        return [this, self, handler](platform::BarButtonItem *sender) {
            if (self)
                (this->*handler)(sender);
        };
    };
    m_menuBBI = makeItem(QStringLiteral("NavigationMenuIcon"), &m_screen, on(&CollectionNavigationBar::menuBarButtonDidPress));
    m_searchBBI = makeItem(QStringLiteral("NavigationSearchIcon"), &m_screen, on(&CollectionNavigationBar::searchBarButtonDidPress));
    m_actionBBI = makeItem(QStringLiteral("NavigationActionIcon"), &m_screen, onSender(&CollectionNavigationBar::actionBarButtonDidPress));
    m_cancelCheckedBBI = new platform::BarButtonItem(platform::localized(QStringLiteral("Cancel")), platform::BarButtonItem::Style::Plain,
                                                     on(&CollectionNavigationBar::cancelCheckedCollectionItemsButtonDidPress), &m_screen);
    m_returnBBI = new platform::BarButtonItem(platform::localized(QStringLiteral("Return")), platform::BarButtonItem::Style::Plain,
                                              onSender(&CollectionNavigationBar::returnToExternalApplicationButtonDidPress), &m_screen);
    // This button and the next are made on the phone too, but updateBarButtonItems places them
    // only on the tablet. They have no image until updateItems has run.
    m_groupBBI = makeItem({}, &m_screen, onSender(&CollectionNavigationBar::groupBarButtonDidPress));
    m_collectionViewTypeBBI = makeItem({}, &m_screen, on(&CollectionNavigationBar::collectionViewTypeBarButtonDidPress));
}

void CollectionNavigationBar::makeSearchBar()
{
    // The navigation item deletes a title view it lets go, so each showing makes the bar anew.
    // A screen opened with a search running makes the bar before its view has a size: a bar
    // made that narrow would stay so, since the navigation bar only ever narrows a title view.
    const double screenWidth = m_screen.isViewLoaded() ? m_screen.view()->bounds().width() : 0.0;
    // The bar is 16 points narrower than the screen, so a width of 390 gives 374. A view that
    // isn't loaded or has no width yet falls back to the device's width, and the result never
    // drops below 0.
    const double width = std::max(0.0, (screenWidth > 0 ? screenWidth : platform::Device::screenSize().width()) - 16);
    platform::View *container = nullptr;
    // The call gives back the search bar and, through the last argument, the view around it. That
    // container becomes the title view, and the bar inside it gets the stored search text, so a
    // running search shows its words again.
    m_searchBar = SearchBarCustoms::makeTitleSearchBar(width, this, &container);
    m_searchBarContainerView = container;
    if (const std::optional<QString> text = VOVovazuduZeridav::sharedManager().collectionList().searchString())
        m_searchBar->setText(*text);
}

// The bar has three states, tested in this order: searching, titles checked, and plain. An open
// search therefore hides the count of checked titles until it closes. The flag passed in is not
// used.
void CollectionNavigationBar::updateBarButtonItems(bool)
{
    platform::NavigationItem *item = m_screen.navigationItem();
    if (m_isSearchBarActive) {
        // The container is missing on the first search and again after the navigation item has let
        // the last one go, so it is made when needed.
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
    // Letting go of the title view also deletes the search bar in it, so code that can run outside
    // a search must test m_searchBar first.
    item->setTitleView(nullptr);
    const qsizetype checked = VOVovazuduZeridav::sharedManager().favourites().checkedItems().size();
    if (checked > 0) {
        // The "%li" in the translated text is replaced by hand with the number, so three checked
        // titles read "3 Titles Selected" in English.
        item->setTitle(platform::localized(QStringLiteral("%li Titles Selected")).replace(QStringLiteral("%li"), QString::number(checked)));
        // Cancel takes the place of the menu and return buttons while titles are checked. The
        // group and view type buttons are left out on the tablet as well.
        item->setLeftBarButtonItems({m_cancelCheckedBBI.data()});
        item->setRightBarButtonItems({m_actionBBI.data(), m_searchBBI.data()});
        return;
    }
    QList<platform::BarButtonItem *> right{m_actionBBI.data(), m_searchBBI.data()};
    if (platform::Device::isPad())
        right << m_collectionViewTypeBBI.data() << m_groupBBI.data();
    QList<platform::BarButtonItem *> left{m_menuBBI.data()};
    // The return button appears only when another app that can be returned to opened this one.
    if (FVExternalLaunchManager::sharedManager().canReturnToCallerApp())
        left << m_returnBBI.data();
    item->setRightBarButtonItems(right);
    item->setLeftBarButtonItems(left);
    item->setTitle(platform::localized(QStringLiteral("Collection")));
}

void CollectionNavigationBar::updateItems()
{
    if (platform::Device::isPad()) {
        m_groupBBI->setImage(CollectionDropdownMenuModel::iconByRow(Row::group));
        m_groupBBI->setTintColor(CollectionDropdownMenuModel::iconTintColorByRow(Row::group));
        updateIPadCollectionViewTypeBBIIcon();
    }
    m_actionBBI->setTintColor(currentActionButtonTintColor());
    // Having a search string at all counts as searching, whatever its text. The stored string
    // decides, so a search begun or ended elsewhere opens or closes the bar here.
    const bool searching = VOVovazuduZeridav::sharedManager().collectionList().searchString().has_value();
    // Only a mismatch changes anything. When the bar already agrees with the stored search, the
    // button lists are not rebuilt here, and updateBarButtonItems has to be called separately for
    // a new count of checked titles.
    if (!searching && m_isSearchBarActive)
        hideSearchBarAnimated(false);
    else if (searching && !m_isSearchBarActive)
        showSearchBarAnimated(false);
}

void CollectionNavigationBar::updateIPadCollectionViewTypeBBIIcon()
{
    if (platform::Device::isPad()) {
        const QString name = CollectionDropdownMenuModel::iconNameForCollectionViewType(
            quint64(ListViewSettings::shared().collectionViewType()));
        m_collectionViewTypeBBI->setImage(CollectionDropdownMenuModel::templateIcon(name));
    }
    // Runs on the phone as well, where there is no view type button but the action button still
    // shows filters by its colour.
    m_actionBBI->setTintColor(currentActionButtonTintColor());
}

// One button stands for several states, and the first that applies wins: the favourites filter,
// then other filters, then on the phone the group. A filter colour equal to the main tint is taken
// as no filter in force.
QColor CollectionNavigationBar::currentActionButtonTintColor() const
{
    if (VOVovazuduZeridav::sharedManager().favourites().favouritesFilterEnabled())
        return CollectionDropdownMenuModel::iconTintColorByRow(Row::favouritesFilter);
    const QColor filters = CollectionDropdownMenuModel::iconTintColorByRow(Row::filters);
    // A phone has no group button, so its action button also tells of a restricted group.
    if (!platform::Device::isPad() && filters == CollectionDropdownMenuModel::themeColor(ThemeKey::MainTintColor))
        return CollectionDropdownMenuModel::iconTintColorByRow(Row::group);
    return filters;
}

void CollectionNavigationBar::updateSectionIndexView()
{
    if (!m_screen.isViewLoaded())
        return;
    FVCollectionChildViewControllerPublicInterface *browse = m_host.currentBrowseController();
    // The shared pointer keeps this state of the list alive to the end of the method, even if a
    // rebuild puts another in its place.
    const std::shared_ptr<const CollectionItems> items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    const bool coverFlow = platform::Device::isPad()
                           && dynamic_cast<FVCollectionItemsCoverFlowViewController *>(m_host.currentMovieController());
    // The strip is shown only for sort type 0, and only with more titles than the minimum, so a
    // list of exactly that count has none. Cover flow rules it out on the tablet only.
    const bool shown = ListViewSettings::shared().collectionSortByType() == 0 && items
                       && items->count > sectionIndexMinimumCount && !coverFlow;
    // When the strip hides, the list must get back the room it had left at its edge, so its index
    // width goes to 0. Without a browse controller there is no list to tell, and the strip just
    // hides.
    if (!shown || !browse) {
        if (browse)
            browse->setIndexViewWidth(0);
        m_sectionIndexView->setHidden(true);
        return;
    }
    QPointer<platform::ViewController> current = m_host.currentMovieController();
    m_sectionIndexView->setCallback([this](int index) { sectionIndexChosen(index); });
    m_sectionIndexView->setHidden(false);
    m_sectionIndexView->setIndexes(items->sectionSequence);
    m_sectionIndexView->setIsWallMode(dynamic_cast<FVCollectionItemsWallViewController *>(current.data()) != nullptr);
    browse->setIndexViewWidth(sectionIndexViewWidth);
    // The frame follows the list's content inset, so it is set on each update. Raising the strip
    // afterwards keeps it above the views that were added later.
    layoutSectionIndexView();
    m_sectionIndexView->raise();
}

void CollectionNavigationBar::sectionIndexChosen(int index)
{
    const std::shared_ptr<const CollectionItems> items = VOVovazuduZeridav::sharedManager().collectionList().collectionItems();
    // A held index means that an earlier choice has already asked to be called when the list is
    // whole. If 3 and then 7 are chosen while waiting, the 3 registers the call, the 7 only
    // replaces it, and the list scrolls once, to 7.
    const bool waits = m_heldSectionIndex >= 0;
    m_heldSectionIndex = -1;
    // Only a section still empty in a partly read list has to wait. A section that has titles is
    // scrolled to at once, which also drops an older held choice, since the index was reset above.
    if (!WholeCollectionList::isWhole(items) && index >= 0 && index < items->sectionSequence.size()
        && items->sections.value(items->sectionSequence.at(index)).isEmpty()) {
        // Only the latest choice of a drag along the strip is kept.
        m_heldSectionIndex = index;
        if (!waits)
            WholeCollectionList::whenWhole(&m_screen, [this] {
                // The held index is cleared as it is taken. If a later choice has already been
                // carried out, the value is -1 and this call does nothing.
                if (const int held = std::exchange(m_heldSectionIndex, -1); held >= 0)
                    sectionIndexChosen(held);
            });
        return;
    }
    if (auto *target = dynamic_cast<FVCollectionChildViewControllerPublicInterface *>(m_host.currentMovieController()))
        target->scrollToSectionIndex(index);
}

// The strip runs from the list's top inset down to the room the host reserves. With a height of
// 800, an inset of 100 and 50 reserved it is 650 high. If the two together exceed the height it
// becomes 0 and not negative.
void CollectionNavigationBar::layoutSectionIndexView()
{
    if (!m_sectionIndexView)
        return;
    const QRectF bounds = m_screen.view()->bounds();
    double top = 0;
    if (auto *browse = m_host.currentBrowseController(); browse && browse->mainView())
        top = browse->mainView()->contentInset().top();
    // The index ends above the notice banner and the keyboard.
    const double bottom = m_host.sectionIndexBottomRoom();
    m_sectionIndexView->setFrame(QRectF(bounds.width() - sectionIndexViewWidth, top, sectionIndexViewWidth,
                                        std::max(0.0, bounds.height() - top - bottom)));
}

void CollectionNavigationBar::showSearchBarAnimated(bool animated)
{
    // The flag must be set first, because updateBarButtonItems makes the search bar only while it
    // is true. The lines after that call use the bar without a null test.
    m_isSearchBarActive = true;
    updateBarButtonItems(animated);
    m_searchBar->layoutIfNeeded();
    m_searchBar->textField()->becomeFirstResponder();
}

void CollectionNavigationBar::hideSearchBarAnimated(bool animated)
{
    // The text is looked at before it is cleared, since the result decides below whether the
    // stored search has to be dropped.
    const bool typed = m_searchBar && !m_searchBar->text().isEmpty();
    if (typed)
        m_searchBar->setText({});
    // A rebuild may still be waiting for the last keys typed. It is stopped here, so it can't run
    // after the search has been closed.
    platform::ClockTimer *timer = searchRebuildTimer(&m_screen);
    const bool pending = timer && timer->isActive();
    if (timer)
        timer->stop();
    // Dropping the search brings the whole list back and costs a rebuild. A bar that was opened
    // and closed without typing skips it.
    if (typed || pending)
        VOVovazuduZeridav::sharedManager().collectionList().setSearchString(std::nullopt);
    // The flag goes first so that updateBarButtonItems takes the normal branch. That call lets go
    // of the title view and the bar in it, so the keyboard must be dismissed before it.
    m_isSearchBarActive = false;
    if (m_searchBar)
        m_searchBar->textField()->resignFirstResponder();
    updateBarButtonItems(animated);
}

void CollectionNavigationBar::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    platform::ClockTimer *timer = searchRebuildTimer(&m_screen);
    if (text.isEmpty()) {
        // The whole list comes back at once, with the check marks the search hid.
        if (timer)
            timer->stop();
        db.collectionList().setSearchString(std::nullopt);
        return;
    }
    // The text (with the check marks it hides) is stored at once and the list is built once the
    // keys pause; a rebuild still running for an older text is dropped. Asking for a rebuild here
    // and cancelling it after would let one finish and publish when this thread is slow.
    db.collectionList().storeSearchString(text);
    db.collectionList().reloadQueue().cancelAllOperations();
    // The timer is made at the first key and then reused. As a child of the screen it goes with
    // it, and its callback captures nothing of this object.
    if (!timer) {
        timer = new platform::ClockTimer(
            [] {
                VOVovazuduZeridav &manager = VOVovazuduZeridav::sharedManager();
                // Setting the stored text again is what starts the rebuild. It is read when the
                // timer fires, so the list is built for the latest text and not for the one that
                // started the timer.
                manager.collectionList().setSearchString(manager.collectionList().searchString());
            },
            &m_screen);
        timer->setObjectName(searchRebuildTimerName);
    }
    // Each key begins the pause anew. Keys at 0, 50 and 100 ms lead to one rebuild at about 180
    // ms.
    timer->start(searchRebuildDelayMs);
}

// The search key only puts the keyboard away, and the text and its results stay. The cancel button
// is enabled after the focus has gone, so the search can still be ended from the bar.
void CollectionNavigationBar::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
}

void CollectionNavigationBar::searchBarTextDidBeginEditing(platform::SearchBar *)
{
    // A chooser or popover still open over the screen is dismissed as soon as typing begins.
    if (m_screen.presentedViewController())
        m_screen.dismiss(true);
}

void CollectionNavigationBar::searchBarButtonDidPress()
{
    // The phone's menu is a sheet under the bar, so it is closed before the search takes over the
    // bar.
    if (!platform::Device::isPad() && m_host.dropdownMenu() && m_host.dropdownMenu()->isShown())
        m_host.closeMenuAnimated(true);
    showSearchBarAnimated(true);
}

void CollectionNavigationBar::searchBarCancelButtonDidPress()
{
    // Cancel ends the search as a whole: the text is cleared and the full list returns, unlike the
    // search key, which keeps both.
    hideSearchBarAnimated(true);
}

void CollectionNavigationBar::setBarButtonEnabled(bool enabled)
{
    // The cancel and return buttons are not in this list, so they stay usable while the others are
    // disabled.
    for (platform::BarButtonItem *item : {m_menuBBI.data(), m_searchBBI.data(), m_actionBBI.data(), m_groupBBI.data(),
                                          m_collectionViewTypeBBI.data()})
        if (item)
            item->setEnabled(enabled);
}

// Looks only at the buttons on the left and compares the view pointers. The result is null when no
// button there holds the view.
platform::BarButtonItem *CollectionNavigationBar::itemContainedCustomView(platform::View *customView)
{
    for (platform::BarButtonItem *item : m_screen.navigationItem()->leftBarButtonItems())
        if (item && item->customView() == customView)
            return item;
    return nullptr;
}

void CollectionNavigationBar::menuBarButtonDidPress()
{
    SideMenu::open();
}

void CollectionNavigationBar::cancelCheckedCollectionItemsButtonDidPress()
{
    // The menu closes at once, while the unchecking may still wait for the whole list.
    m_host.closeMenuAnimated(true);
    // After a select all that waits for the whole list, as it was asked.
    WholeCollectionList::whenWhole(&m_screen, [this] {
        // The marks are removed before the bar is refreshed, because updateBarButtonItems counts
        // the checked titles to choose its buttons and title.
        VOVovazuduZeridav::sharedManager().favourites().uncheckAllItems();
        updateBarButtonItems(true);
        m_host.updateUI();
        m_host.reloadCurrentControllerData();
    });
}

void CollectionNavigationBar::collectionViewTypeBarButtonDidPress()
{
    // The view is switched first, so the refresh at the end already works with the new one.
    m_host.selectNextViewControllerAnimated(true);
    m_host.closeMenuAnimated(true);
    m_host.updateUI();
}

void CollectionNavigationBar::groupBarButtonDidPress(platform::BarButtonItem *sender)
{
    // An open action sheet is put away before the chooser is presented on the same screen.
    m_host.dismissVisibleActionSheet();
    QPointer<platform::ViewController> self(&m_screen);
    // The chooser may call back after the screen has gone or after the popover was closed by a tap
    // outside, so both are tested. Only the screen pointer is captured, as nothing of the bar is
    // needed.
    platform::ViewController *chooser = makeCollectionGroupPicker([self] {
        if (self && self->presentedViewController())
            self->dismiss(true);
    });
    auto *navigation = new FVBaseNavigationController(chooser);
    navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    platform::PopoverPresentation *popover = navigation->popoverPresentationController();
    popover->setBarButtonItem(sender);
    popover->setBackgroundColor(CollectionDropdownMenuModel::themeColor(ThemeKey::PopoverControllerBackgroundColor));
    m_screen.present(navigation, true);
}

void CollectionNavigationBar::returnToExternalApplicationButtonDidPress(platform::BarButtonItem *sender)
{
    FVExternalLaunchManager &launch = FVExternalLaunchManager::sharedManager();
    // The launch options may have no caller name. A general localized name then fills the row, so
    // it never ends after "Return to".
    QString caller = launch.launchOptions().value(QStringLiteral("callerName"));
    if (caller.isEmpty())
        caller = platform::localized(QStringLiteral("Controller App"));
    // The two parts are translated separately and joined, which gives "Return to Controller App"
    // in English when no name is known.
    const QString other = platform::withArguments(QStringLiteral("%@ %@"), {platform::localized(QStringLiteral("Return to")), caller});
    // The sheet has no title and no destructive row, just this one choice. The flag can therefore
    // be ignored, and a cancelled sheet doesn't call back. On the tablet it points at the pressed
    // button if that has a view, otherwise at the screen's view.
    m_host.showActionSheet(QString(), QString(), {other},
                           platform::Device::isPad() && sender && sender->view() ? sender->view() : m_screen.view(),
                           [](bool) { FVExternalLaunchManager::sharedManager().returnToCallerApp(true); });
}


