// The friend collection screen's chrome: bar buttons, the search bar in the title's place, the
// feed switches and the keyboard.
#include "friends-ui/FriendsCollectionDropdownMenuModel.h"
#include "friends-ui/FriendsCollectionViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Image.h"
#include "platform/views/Keyboard.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/TapGestureRecognizer.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "settings/ListViewSettings.h"
#include "ui/containers/BaseSplitViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/controls/FVSectionIndexView.h"
#include "ui/controls/FVSegmentedControl.h"
#include "ui/controls/ProgressView.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <algorithm>

namespace {

// An empty name gives a null image without a lookup, which makeBarButtonItems relies on for the
// view type button. Template rendering leaves the colour to the tint.
platform::Image templateImage(const QString &name)
{
    if (name.isEmpty())
        return {};
    return platform::Image::named(name).withRenderingMode(platform::Image::RenderingMode::AlwaysTemplate);
}

} // namespace

// The controller passes itself as the last argument to the items it builds, and their taps come
// back to its own methods. The view type and toggle buttons are made on iPad alone, so
// updateBarButtonItems and updateUI check for iPad before they use them.
void FriendsCollectionViewController::makeBarButtonItems()
{
    QPointer<FriendsCollectionViewController> self(this);
    // The raw this is read while this method runs, to build the item. The stored handler holds the
    // QPointer instead, so a tap that arrives after the controller is gone does nothing.
    const auto item = [this, self](const QString &image, std::function<void(FriendsCollectionViewController *, platform::BarButtonItem *)> action) {
        return new platform::BarButtonItem(templateImage(image), platform::BarButtonItem::Style::Plain,
                                           [self, action](platform::BarButtonItem *sender) {
                                               if (self)
                                                   action(self.data(), sender);
                                           },
                                           this);
    };
    m_dropdownMenuButton = item(QStringLiteral("NavigationActionIcon"),
                                [](FriendsCollectionViewController *s, platform::BarButtonItem *b) { s->actionButtonPressed(b); });
    m_searchButton = item(QStringLiteral("NavigationSearchIcon"),
                          [](FriendsCollectionViewController *s, platform::BarButtonItem *) { s->searchButtonDidPress(); });
    if (platform::Device::isPad()) {
        // Starts without an image: updateUI picks the icon from the stored view type.
        m_collectionViewTypeBarButton = item(QString(), [](FriendsCollectionViewController *s, platform::BarButtonItem *) {
            s->collectionViewTypeBarButtonDidPress();
        });
        m_toggleButton = item(QStringLiteral("NavigationMenuIcon"),
                              [](FriendsCollectionViewController *s, platform::BarButtonItem *) { s->viewModeButtonDidPress(); });
    }
}

// Needs makeBarButtonItems to have run. hideSearchBarAnimated calls it to bring back the items
// that showSearchBarAnimated took off the bar.
void FriendsCollectionViewController::updateBarButtonItems()
{
    QList<platform::BarButtonItem *> items{m_dropdownMenuButton, m_searchButton};
    if (platform::Device::isPad())
        items << m_collectionViewTypeBarButton << m_toggleButton;
    navigationItem()->setRightBarButtonItems(items);
}

void FriendsCollectionViewController::makeTitleView()
{
    // The navigation item deletes a title view it lets go, so each return of the title makes it anew.
    auto *titleView = new FriendsFriendTitleView;
    titleView->setServerFriend(m_serverFriend);
    titleView->setupThemeColors(applicationTheme());
    // Two guards, because the title view can be replaced by a search bar while the controller
    // lives on, and the handler needs both.
    QPointer<FriendsCollectionViewController> self(this);
    QPointer<FriendsFriendTitleView> tapped(titleView);
    titleView->addGestureRecognizer(new platform::TapGestureRecognizer([self, tapped](platform::GestureRecognizer *recognizer) {
        if (self && tapped && recognizer->state() == platform::GestureRecognizer::State::Ended)
            self->openUserProfileDidTap(tapped);
    }));
    m_titleView = titleView;
    navigationItem()->setTitleView(titleView);
}

// Brings the iPad bar in line with the stored settings, so callers must store a new feed or view
// type first. Elsewhere it returns before it touches the view type button, which does not exist
// there.
void FriendsCollectionViewController::updateUI()
{
    if (!platform::Device::isPad() || !isViewLoaded())
        return;
    const ListViewSettings &defaults = ListViewSettings::shared();
    const QString icon = FriendsCollectionDropdownMenuModel::iconNameForCollectionViewType(quint64(defaults.friendCollectionViewType()));
    m_collectionViewTypeBarButton->setImage(templateImage(icon));
    // The menu button answers for feed type 2 and is disabled for the other feeds.
    m_dropdownMenuButton->setEnabled(defaults.friendCollectionFeedType() == 2);
}

// ---- feeds and view types

platform::View *FriendsCollectionViewController::scrollViewViewForIndex(FVInfinityScrollView *scrollView, int index)
{
    // Without a scroll view to measure, the page takes the fixed strip height.
    const double height = scrollView ? scrollView->bounds().height() : feedStripHeight;
    auto *label = new platform::Label(friendCollectionFeedTitleForFeedType(index));
    label->setFont(NamedFonts::labelFont());
    label->setTextColor(screenThemeColor(ThemeKey::MainTintColor));
    label->setTextAlignment(Qt::AlignCenter);
    const QSizeF size = label->sizeThatFits(QSizeF(1000, height));
    // The page is 20 wider than its text, 10 on either side, and the label is centred vertically.
    // A 60 by 16 label in a strip 40 high gives a page 80 wide with the label at (10, 12).
    auto *page = new platform::View(QRectF(0, 0, size.width() + 20, height));
    label->setFrame(QRectF(10, (height - size.height()) / 2, size.width(), size.height()));
    page->addSubview(label);
    return page;
}

std::optional<int> FriendsCollectionViewController::currentViewIndexInScrollView(FVInfinityScrollView *)
{
    // The feed type doubles as the page index, so the strip opens on the stored feed.
    return int(ListViewSettings::shared().friendCollectionFeedType());
}

void FriendsCollectionViewController::scrollViewDidSelectViewWithIndex(FVInfinityScrollView *, int index)
{
    // Choosing the page that is already current must not make the provider load the same feed
    // again.
    if (index == ListViewSettings::shared().friendCollectionFeedType())
        return;
    applyFeedType(index, false);
}

void FriendsCollectionViewController::segmentChanged()
{
    // The segment index is used directly as the feed type, so the order of the segments must
    // follow the feed numbers. Without a friend there is nothing to load and the setting stays as
    // it was.
    const int feed = m_segmentedControl->selectedSegmentIndex();
    if (!m_serverFriend || feed == ListViewSettings::shared().friendCollectionFeedType())
        return;
    applyFeedType(feed, true);
    // Comes after applyFeedType, since the state of the menu button is read from the setting
    // stored there.
    updateUI();
}

void FriendsCollectionViewController::applyFeedType(qint64 feedType, bool showProgress)
{
    if (showProgress)
        ProgressView::showInView(view(), platform::localized(QStringLiteral("Loading...")), progressTag);
    // Stored before the provider is told, so rows configured while it switches already read the
    // new feed type, as the list does for its lower line. Without a provider the choice is still
    // kept in the settings.
    ListViewSettings::shared().setFriendCollectionFeedType(feedType);
    if (m_dataProvider)
        m_dataProvider->setFeedType(feedType);
}

void FriendsCollectionViewController::selectNextViewType()
{
    // A press during a running transition is dropped, not queued.
    if (!m_containerViewController || m_containerViewController->transitionInProgress())
        return;
    m_containerViewController->selectNextViewController();
    // Read back from the screen after the container has moved on, so the two steps cannot change
    // places.
    ListViewSettings::shared().setFriendCollectionViewType(currentCollectionViewType());
}

void FriendsCollectionViewController::collectionViewTypeBarButtonDidPress()
{
    selectNextViewType();
    // The icon comes from the setting that selectNextViewType has just written.
    updateUI();
}

void FriendsCollectionViewController::viewModeButtonDidPress()
{
    // Does nothing when there is no split controller or it is of another class, as the cast then
    // gives null.
    if (auto *split = dynamic_cast<BaseSplitViewController *>(friendsSplit()))
        split->toggleMasterViewControllerAnimated(true);
}

// ---- search

void FriendsCollectionViewController::searchButtonDidPress()
{
    // Outside iPad an open drop-down menu is closed before the search bar takes over the
    // navigation bar.
    if (!platform::Device::isPad() && m_menu->menu() && m_menu->menu()->isShown())
        m_menu->menu()->closeAnimated(true);
    showSearchBarAnimated(true);
}

void FriendsCollectionViewController::searchBarCancelButtonDidPress()
{
    hideSearchBarAnimated(true);
}

void FriendsCollectionViewController::showSearchBarAnimated(bool)
{
    m_isSearchBarActive = true;
    // 16 less than the view, so 375 gives 359. The lower limit of 0 keeps a view without a size
    // yet from asking for a negative width.
    const double width = std::max(0.0, view()->bounds().width() - 16);
    platform::View *container = nullptr;
    // The helper returns the bar and hands its container back through the last argument. It is the
    // container that becomes the title view, while the bar is kept for its text and focus.
    m_searchBar = SearchBarCustoms::makeTitleSearchBar(width, this, &container);
    m_searchBarContainerView = container;
    m_searchBar->textField()->setBackgroundColor(screenThemeColor(ThemeKey::TextViewBackgroundColor));
    // The bar clamps a title view to the room its items leave: they go first.
    navigationItem()->setHidesBackButton(true);
    navigationItem()->setRightBarButtonItems({});
    SearchBarCustoms::showTitleSearchBar(navigationItem(), m_searchBar, container);
}

void FriendsCollectionViewController::hideSearchBarAnimated(bool)
{
    // The filter is reset when there was text to clear, so leaving an unused search does not load
    // the feed again. The null checks let this run with no search bar shown.
    if (m_searchBar && !m_searchBar->text().isEmpty()) {
        m_searchBar->setText(QString());
        if (m_dataProvider)
            m_dataProvider->setSearchFilter(QString());
    }
    m_isSearchBarActive = false;
    // Focus goes before makeTitleView, which replaces the search bar's container in the navigation
    // item and so lets it go.
    if (m_searchBar)
        m_searchBar->textField()->resignFirstResponder();
    makeTitleView();
    updateBarButtonItems();
    navigationItem()->setHidesBackButton(false);
}

void FriendsCollectionViewController::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    // Every change asks the service again.
    if (m_dataProvider)
        m_dataProvider->setSearchFilter(text);
}

void FriendsCollectionViewController::searchBarSearchButtonClicked(platform::SearchBar *bar)
{
    bar->textField()->resignFirstResponder();
    // Enabled after focus is given up, so the user can still leave the search while its filter
    // stays in force.
    SearchBarCustoms::enableCancelButton(bar);
}

// ---- keyboard

void FriendsCollectionViewController::keyboardWillShow(const platform::Notification &notification)
{
    // A second show without a hide between them is ignored; otherwise the keyboard's height would
    // be added to the inset twice.
    if (m_isKeyboardOnScreen || !isViewLoaded())
        return;
    m_isKeyboardOnScreen = true;
    const QRectF frame = notification.userInfo.value(platform::Keyboard::frameEndUserInfoKey()).toRectF();
    const double duration = notification.userInfo.value(platform::Keyboard::animationDurationUserInfoKey()).toDouble();
    // The part of the screen's view the keyboard covers.
    const QRectF inView(view()->convertPointFrom(frame.topLeft(), nullptr), frame.size());
    // With the view's bottom at 700 and the keyboard's top at 500 this gives 200. A keyboard that
    // stays below the view gives 0, not a negative inset.
    const double height = std::max(0.0, view()->bounds().bottom() - inView.top());
    if (FriendsCollectionChildInterface *child = currentChildInterface()) {
        QMarginsF insets = child->scrollViewInsets();
        insets.setBottom(insets.bottom() + height);
        child->updateScrollViewInsets(insets);
    }
    // Kept for keyboardWillHide, which subtracts this same amount, and set even when there is no
    // child to adjust.
    m_sectionIndexViewBottomConstraint = height;
    platform::View::animate(duration, [this] { layoutSectionIndexView(); });
}

void FriendsCollectionViewController::keyboardWillHide(const platform::Notification &notification)
{
    if (!m_isKeyboardOnScreen || !isViewLoaded())
        return;
    m_isKeyboardOnScreen = false;
    const double duration = notification.userInfo.value(platform::Keyboard::animationDurationUserInfoKey()).toDouble();
    // What the show added, so the inset comes back exactly.
    if (FriendsCollectionChildInterface *child = currentChildInterface()) {
        QMarginsF insets = child->scrollViewInsets();
        // A bottom inset of 49 raised by 200 to 249 returns to 49. The limit of 0 covers a child
        // that did not get the addition, for example one switched in while the keyboard was up.
        insets.setBottom(std::max(0.0, insets.bottom() - m_sectionIndexViewBottomConstraint));
        child->updateScrollViewInsets(insets);
    }
    // Cleared after the subtraction that needs it and before the animated layout.
    m_sectionIndexViewBottomConstraint = 0;
    platform::View::animate(duration, [this] { layoutSectionIndexView(); });
}
