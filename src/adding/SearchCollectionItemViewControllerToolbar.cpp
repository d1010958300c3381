// The title search's toolbar and keyboard accessory, the profile-type help, the keyboard and the
// screen's analytics events.
#include "adding/SearchCollectionItemViewController.h"

#include "adding/TitleSearchAdding.h"
#include "adding/TitleSearchReporting.h"
#include "adding/TitleSearchResults.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/SettingsStore.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/Image.h"
#include "platform/views/NavigationController.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/SegmentedControl.h"
#include "platform/views/TextField.h"
#include "settings/Toolbox.h"
#include "settings/UserDefaultsManager.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/Storyboard.h"
#include "ui/services/AnalyticsHelper.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

using namespace TitleSearchRules;

namespace {

using platform::localized;

} // namespace

// ---- toolbar and accessory

void SearchCollectionItemViewController::updateToolbarAndAccessory()
{
    // Counts the checked items that can be added, and among them those whose IMDB id is shared
    // with another non-series title, as noted by the fill step. The first number chooses the
    // toolbar, the second the colour of its add button.
    int count = 0;
    int secondEditions = 0;
    if (const std::optional<CollectionItemList> results = m_results->items())
        for (const CollectionItemPtr &item : *results)
            if (userInfoFlag(item, isCheckedKey) && isCountable(item)) {
                ++count;
                if (userInfoFlag(item, sameImdbKey))
                    ++secondEditions;
            }
    using Item = platform::BarButtonItem;
    // Each call makes a new spacer, since a toolbar needs several and one item cannot stand in two
    // places.
    const auto space = [this] { return new Item(Item::SystemItem::FlexibleSpace, {}, this); };
    const auto button = [this](const QString &title, void (SearchCollectionItemViewController::*action)()) {
        return new Item(title, Item::Style::Done, [this, action](Item *) { (this->*action)(); }, this);
    };
    if (count == 0) {
        Item *create = button(localized("Create Title"), &SearchCollectionItemViewController::createDiscItemBarButtonItemDidPress);
        Item *report = new Item(localized("Report Missing Title"), Item::Style::Done, {}, this);
        // The action is set after construction because it captures the item itself, whose view is
        // handed to the reporting code.
        report->setAction([this, report](Item *) { m_reporting->reportMissingTitle(report->view()); });
        setToolbarItems({space(), create, space(), report, space()}, true);
    } else {
        // The placeholders are replaced one after the other: "%@ (%ld)" with three checked items
        // becomes "Add (3)".
        Item *add = button(localized("%@ (%ld)").replace(QStringLiteral("%@"), localized("Add")).replace(QStringLiteral("%ld"), QString::number(count)),
                           &SearchCollectionItemViewController::addCollectionItemsBarButtonItemDidPress);
        // One second edition among the checked items is enough for the warning colour.
        add->setTintColor(secondEditions > 0 ? warningColor()
                                             : FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor));
        Item *settings = new Item(platform::Image::named(QStringLiteral("SettingsIcon")), Item::Style::Done,
                                  [this](Item *) { settingsBarButtonItemDidPress(); }, this);
        setToolbarItems({space(), button(localized("Uncheck All"), &SearchCollectionItemViewController::uncheckBarButtonItemDidPress),
                         space(), add, space(), settings},
                        true);
    }
    // The accessory buttons offer the same two actions whether or not items are checked.
    m_accessoryLeftButton->setTitle(localized("Create Title"));
    m_accessoryRightButton->setTitle(localized("Report Missing Title"));
}

void SearchCollectionItemViewController::addCollectionItemsBarButtonItemDidPress()
{
    m_adding->addCheckedItems();
}

void SearchCollectionItemViewController::uncheckBarButtonItemDidPress()
{
    m_adding->resetCheckedStateForAllCollectionItems();
}

// ---- profile-type help

bool SearchCollectionItemViewController::showAddCollectionItemHelpIfRequired()
{
    // Returns false when the user has turned the help off, which tells the caller that nothing was
    // presented and it can go on by itself.
    if (UserDefaultsManager::sharedManager().defs().value(dontShowHelpKey).toBool())
        return false;
    // The search field must not claim the keyboard while the help is in front. The flag is set
    // again when the help answers.
    m_isSearchBarFirstResponder = false;
    auto *help = Storyboard::main().instantiateViewController<AddCollectionItemHelpViewController>(
        AddCollectionItemHelpViewController::storyboardIdentifier);
    help->setDelegate(this);
    auto *navigation = new FVBaseNavigationController(help);
    navigation->setModalPresentationStyle(Toolbox::isIPad() ? ModalPresentationStyle::FormSheet : ModalPresentationStyle::FullScreen);
    // The navigation controller presents if there is one, otherwise this screen does. The cast
    // gives both branches of the condition one type.
    platform::ViewController *presenter = navigationController() ? static_cast<platform::ViewController *>(navigationController()) : this;
    presenter->present(navigation, true);
    return true;
}

void SearchCollectionItemViewController::addCollectionItemHelpViewController(AddCollectionItemHelpViewController *,
                                                                             AddCollectionItemHelpViewController::ProfileType profileType,
                                                                             bool dontShowAgain)
{
    // The choice is stored in both cases, so leaving it off writes false and the help comes up
    // again next time.
    UserDefaultsManager::sharedManager().defs().setValue(dontShowHelpKey, dontShowAgain);
    // The profile type is used directly as a segment index, so the order of the enum and that of
    // the segments must match.
    m_kindControl->setSelectedSegmentIndex(int(profileType));
    // Setting the index in code does not raise the event by itself. It is sent by hand so that the
    // same handlers run as after a tap.
    m_kindControl->sendActions(platform::Control::ValueChanged);
    m_isSearchBarFirstResponder = true;
    // Focus returns only after the kind has been switched, so typing starts with the right kind
    // selected.
    m_searchBar->textField()->becomeFirstResponder();
    setKeyboardHandlerActive(true);
}

// ---- keyboard and toolbar

void SearchCollectionItemViewController::setupKeyboardHandler()
{
    QPointer<SearchCollectionItemViewController> guard(this);
    // The two values passed by the handler are not needed: the toolbar depends only on whether the
    // search field has focus.
    m_keyboardHandler = std::make_unique<KeyboardHandler>([guard](double, double) {
        if (guard)
            guard->updateBottomToolbar();
    });
}

void SearchCollectionItemViewController::setKeyboardHandlerActive(bool active)
{
    // Does nothing until setupKeyboardHandler() has created the handler.
    if (m_keyboardHandler)
        m_keyboardHandler->setIsActive(active);
}

void SearchCollectionItemViewController::updateBottomToolbar()
{
    platform::NavigationController *navigation = navigationController();
    // The toolbar belongs to the navigation controller and is shared with its other screens, so it
    // is changed only while this one is on top.
    if (!navigation || !m_searchBar || navigation->topViewController() != this)
        return;
    // The toolbar is hidden while the user types and comes back, without animation, when the field
    // loses focus.
    navigation->setToolbarHidden(m_searchBar->textField()->isFirstResponder(), false);
}

// ---- analytics

void SearchCollectionItemViewController::sendScreenPresentedAnalyticsEvent()
{
    ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInService);
}

void SearchCollectionItemViewController::sendScreenPresentedForItemTypeAnalyticsEvent()
{
    // The leading "::" picks the free function; without it the member of the same name, which
    // takes no argument, would be found. There is no default case, so a further kind needs its own
    // line to send an event.
    switch (currentCollectionItemType()) {
    case SearchKind::discTitle: ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceDiscs); break;
    case SearchKind::movie: ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceMovies); break;
    case SearchKind::tvSeries: ::sendScreenPresentedAnalyticsEvent(AnalyticsHelper::Screen::searchInServiceTVSeries); break;
    }
}
