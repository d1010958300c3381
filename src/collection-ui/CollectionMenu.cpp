// The collection screen's drop-down menu: opening, closing, what each row does (through the
// menu actions), the sort choosers and the settings of the shown browse controller.
#include "collection-ui/CollectionMenu.h"

#include "collection-ui/CollectionCheckedDropdownMenuModel.h"
#include "collection/WholeCollectionList.h"
#include "settings/ListViewSettings.h"
#include "ui/services/CollectionDropdownMenuModel.h"
#include "collection-ui/CollectionMenuActions.h"
#include "collection-ui/FVCollectionItemCellSettingsViewController.h"
#include "collection-ui/FVCollectionItemsListTableViewController.h"
#include "collection-ui/FVCollectionItemsWallViewController.h"
#include "database/CatalogueFavourites.h"
#include "database/VOVovazuduZeridav.h"
#include "model/CollectionItem.h"
#include "filters/FiltersScreen.h"
#include "groups/GroupChooserScreen.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"
#include "ui/services/LockForEditing.h"
#include "ui/containers/DropdownMenuPresentation.h"
#include "ui/containers/DropdownMenuViewController.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <QSet>
#include <QString>

namespace {

namespace Row = CollectionDropdownMenuRow;

// Service ids of the checked titles, as a set so that two snapshots can be subtracted from each
// other. Titles with an empty service id are left out, so they can't be followed from one snapshot
// to the next.
QSet<QString> checkedServiceIds()
{
    QSet<QString> ids;
    for (const CollectionItemPtr &record : VOVovazuduZeridav::sharedManager().favourites().checkedItems())
        if (const QString id = record->serviceId(); !id.isEmpty())
            ids.insert(id);
    return ids;
}

// With no title checked the menu gets the general rows, and from one checked title on it gets the
// rows that act on the selection. Used both when a menu is made and when a synchronization ends
// with the menu open.
DropdownMenuModel modelForCheckMarks()
{
    if (VOVovazuduZeridav::sharedManager().favourites().checkedItems().isEmpty())
        return DropdownMenuModel::of<CollectionDropdownMenuModel>();
    return DropdownMenuModel::of<CollectionCheckedDropdownMenuModel>();
}

} // namespace

// Makes no menu yet: that waits for the first press of the action button. The host is kept by
// reference, so it must outlive this object.
CollectionMenu::CollectionMenu(platform::ViewController &screen, Host &host) : m_screen(screen), m_host(host) {}

CollectionMenu::~CollectionMenu() = default;

void CollectionMenu::reloadData()
{
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->reloadData();
}

// The stack that pickers are pushed onto. On the pad it is the menu's own, so there is none before
// a menu exists; on the phone the menu lies over the screen and the screen's stack is used.
platform::NavigationController *CollectionMenu::menuNavigationController() const
{
    if (platform::Device::isPad())
        return m_dropdownMenuViewController ? m_dropdownMenuViewController->navigationController() : nullptr;
    return m_screen.navigationController();
}

// Takes ownership of the controller: it is deleted when there is no stack to push it onto. Callers
// must not touch it after this call.
void CollectionMenu::pushOntoMenu(platform::ViewController *controller)
{
    if (platform::NavigationController *navigation = menuNavigationController())
        navigation->pushViewController(controller, true);
    else
        delete controller;
}

platform::ViewController *CollectionMenu::menuOrScreen()
{
    if (m_dropdownMenuViewController)
        return m_dropdownMenuViewController;
    return &m_screen;
}

bool CollectionMenu::isMenuShown() const
{
    return DropdownMenuPresentation::isShown(m_screen, m_dropdownMenuViewController);
}

// Phone only, where the open menu can be a subview of the screen's view: views added later would
// otherwise cover it. The superview check leaves a menu hosted elsewhere alone.
void CollectionMenu::keepMenuOverScreen()
{
    if (platform::Device::isPad() || !m_dropdownMenuViewController || !m_dropdownMenuViewController->isShown()
        || !m_screen.isViewLoaded())
        return;
    if (platform::View *menu = m_dropdownMenuViewController->view(); menu->superview() == m_screen.view())
        m_screen.view()->bringSubviewToFront(menu);
}

void CollectionMenu::actionBarButtonDidPress(platform::BarButtonItem *sender)
{
    // A closed menu is made anew, so it takes the model that fits the check marks now.
    DropdownMenuPresentation::dropIfClosed(m_screen, m_dropdownMenuViewController);
    // A menu that is still open is reused with the model it has; only a missing one is built here.
    if (!m_dropdownMenuViewController) {
        auto *menu = Storyboard::mainForDevice().instantiateViewController<DropdownMenuViewController>(
            DropdownMenuViewController::storyboardIdentifier);
        if (!menu)
            menu = new DropdownMenuViewController;
        menu->setDropdownMenuModel(modelForCheckMarks());
        menu->setDelegate(this);
        m_dropdownMenuViewController = menu;
    }
    if (platform::Device::isPad()) {
        // The popover needs an anchor, so a press that comes without a sender falls back to the
        // host's action button.
        DropdownMenuPresentation::presentInPopover(&m_screen, m_dropdownMenuViewController,
                                                   sender ? sender : m_host.actionBarButtonItem(),
                                                   CollectionDropdownMenuModel::themeColor(ThemeKey::PopoverControllerBackgroundColor));
        return;
    }
    DropdownMenuPresentation::toggleOverScreen(&m_screen, m_dropdownMenuViewController);
}

// On the pad this dismisses whatever the screen presents and hands the completion to the
// dismissal, or runs it at once if nothing is presented; the animated flag counts only on the
// phone. There the completion runs straight after the close has been started, without being passed
// to it.
void CollectionMenu::closeMenuAnimated(bool animated, std::function<void()> completion)
{
    if (platform::Device::isPad()) {
        if (m_screen.presentedViewController())
            m_screen.dismiss(true, std::move(completion));
        else if (completion)
            completion();
        return;
    }
    // On the phone, pickers opened from the menu sit on the screen's own stack, so closing the
    // menu has to take them off too. A stack of one has nothing to pop.
    if (platform::NavigationController *navigation = m_screen.navigationController(); navigation && navigation->viewControllers().size() > 1)
        navigation->popToRootViewController(true);
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->closeAnimated(animated);
    if (completion)
        completion();
}

// Runs the action for a row id; an unknown id does nothing. Rows that open a picker leave the menu
// open and let the picker close it through a callback.
void CollectionMenu::menuRowSelected(const QString &row)
{
    VOVovazuduZeridav &db = VOVovazuduZeridav::sharedManager();
    // The picker callbacks can arrive after the screen is gone, so they look at this guarded
    // pointer before using the menu object.
    QPointer<platform::ViewController> self(&m_screen);
    const auto closeWithoutAnimation = [this, self] {
        if (self)
            closeMenuAnimated(false);
    };
    if (row == Row::collectionViewType) {
        m_host.selectNextViewControllerAnimated(false);
        closeMenuAnimated(true);
        if (platform::Device::isPad())
            m_host.updateViewTypeIcon();
    } else if (row == Row::group) {
        pushOntoMenu(makeCollectionGroupPicker(closeWithoutAnimation));
    } else if (row == Row::filters) {
        pushOntoMenu(makeFiltersScreen(closeWithoutAnimation));
    } else if (row == Row::sortByType) {
        showSortChooser(false);
    } else if (row == Row::sortDirection) {
        showSortChooser(true);
    } else if (row == Row::resetCollectionNumbers) {
        closeMenuAnimated(true);
        m_host.menuActions().resetCollectionNumbers();
    } else if (row == Row::favouritesFilter) {
        db.favourites().toggleFavouritesFilter();
        m_host.updateUI();
        closeMenuAnimated(true);
    } else if (row == Row::createPDFReport) {
        closeMenuAnimated(true);
        m_host.menuActions().createPDFReportIncludingOnlyCheckedItems(false);
    } else if (row == Row::favourites) {
        // A mixed selection is added, never removed. With three titles checked and two of them
        // favourites, the first press adds the third; only a press with all three as favourites
        // removes them.
        if (CollectionCheckedDropdownMenuModel::hasNonFavourite(db.favourites().checkedItems()))
            db.favourites().addToFavouritesCheckedItems();
        else
            db.favourites().removeFromFavouritesCheckedItems();
        db.collectionList().reloadCollectionItemsWithCompletion({});
        closeMenuAnimated(true);
    } else if (row == Row::selectAll) {
        closeMenuAnimated(true);
        // A title unchecked while the select all waits for the whole list stays unchecked: the
        // later single choice wins.
        const QSet<QString> checkedWhenAsked = checkedServiceIds();
        WholeCollectionList::whenWhole(&m_screen, [this, checkedWhenAsked] {
            CatalogueFavourites &favourites = VOVovazuduZeridav::sharedManager().favourites();
            // Must be worked out before checkAllItems, after which the difference would be empty.
            // If A and B were checked when asked and only B is now, this holds A; checkAllItems
            // checks A again and switchChecked then turns it off.
            const QSet<QString> uncheckedSince = checkedWhenAsked - checkedServiceIds();
            favourites.checkAllItems();
            if (!uncheckedSince.isEmpty())
                for (const CollectionItemPtr &record : favourites.checkedItems())
                    if (uncheckedSince.contains(record->serviceId()))
                        record->switchChecked();
            m_host.updateBarButtonItems();
            m_host.updateUI();
            m_host.reloadCurrentControllerData();
        });
    } else if (row == Row::loan) {
        // This row and the next two don't close the menu here; they only pass the work to the menu
        // actions.
        m_host.menuActions().lentCheckedCollectionItems();
    } else if (row == Row::watched) {
        m_host.menuActions().markWatchedCheckedCollectionItems();
    } else if (row == Row::editPersonalData) {
        m_host.menuActions().editPersonalDataOfCheckedCollectionItems();
    } else if (row == Row::createPDFReportOfSelectedItems) {
        closeMenuAnimated(true);
        m_host.menuActions().createPDFReportIncludingOnlyCheckedItems(true);
    } else if (row == Row::deleteChecked) {
        closeMenuAnimated(true);
        m_host.menuActions().deleteCheckedCollectionItems();
    }
}

// One chooser serves both settings: true picks the sort direction, false the field to sort by. The
// same key finds the stored value's row for preselection and later reads the value from the chosen
// row, so the item maps must carry it.
void CollectionMenu::showSortChooser(bool direction)
{
    ListViewSettings &defaults = ListViewSettings::shared();
    const QString key = direction ? QStringLiteral("sortDirection") : QStringLiteral("sortByType");
    const QVariantList items = direction ? CollectionDropdownMenuModel::sortDirectionsItems() : CollectionDropdownMenuModel::sortByItems();
    const qint64 stored = direction ? defaults.collectionSortDirection() : defaults.collectionSortByType();
    QPointer<platform::ViewController> self(&m_screen);
    auto *chooser = new Chooser(items, QStringLiteral("title"), direction ? QStringLiteral("icon") : QString(),
                                Chooser::itemsWithValue(items, key, stored), false, [this, self, direction, key](const QVariantList &chosen, bool) {
                                    // No choice changes nothing and leaves the menu open.
                                    if (!self || chosen.isEmpty())
                                        return;
                                    // A chosen row whose map holds 2 under the key stores 2. A row
                                    // without the key would read as 0.
                                    const qint64 value = chosen.first().toMap().value(key).toLongLong();
                                    if (direction)
                                        ListViewSettings::shared().setCollectionSortDirection(value);
                                    else
                                        ListViewSettings::shared().setCollectionSortByType(value);
                                    // On the phone this also pops the chooser, which was pushed
                                    // onto the screen's stack.
                                    closeMenuAnimated(false);
                                });
    chooser->setTitle(platform::localized(direction ? QStringLiteral("Sort Direction") : QStringLiteral("Sort titles by")));
    chooser->setTintsIcons(true);
    pushOntoMenu(chooser);
}

// Only the view type row can have the button, and only while a wall or a list is shown. Keep these
// two types in step with the branches in menuRowSettingsButtonDidPress, or the button would open
// nothing.
bool CollectionMenu::shouldShowSettingsButtonForRow(const QString &row)
{
    if (row != Row::collectionViewType)
        return false;
    platform::ViewController *current = m_host.currentMovieController();
    return dynamic_cast<FVCollectionItemsWallViewController *>(current)
           || dynamic_cast<FVCollectionItemsListTableViewController *>(current);
}

void CollectionMenu::menuRowSettingsButtonDidPress(const QString &)
{
    if (!platform::Device::isPad())
        if (platform::NavigationController *navigation = m_screen.navigationController(); navigation && navigation->viewControllers().size() > 1)
            navigation->popToRootViewController(true);
    QPointer<platform::ViewController> self(&m_screen);
    // The settings wait for the close to complete, because the pincode check is shown from the
    // same screen that presents the pad's popover.
    closeMenuAnimated(true, [this, self] {
        if (!self)
            return;
        LockForEditing::showPincodeCheckerIfLockedSettingsWithCallback(
            &m_screen,
            [this, self](int result) {
                // The screen may have gone while the pincode was being asked for, so it is tested
                // again. Any result but a cancel goes on.
                if (!self || result == LockForEditing::Cancelled)
                    return;
                // Read only now, so the settings match the controller shown after the pincode step
                // rather than the one at the press.
                platform::ViewController *current = m_host.currentMovieController();
                if (auto *wall = dynamic_cast<FVCollectionItemsWallViewController *>(current)) {
                    wall->showWallSettingsPanelAnimated(true);
                } else if (dynamic_cast<FVCollectionItemsListTableViewController *>(current)) {
                    // Goes onto the screen's own stack, since the menu is closed by now, and is
                    // deleted if there is none.
                    auto *settings = new FVCollectionItemCellSettingsViewController;
                    settings->setTitle(platform::localized(QStringLiteral("List customization")));
                    if (platform::NavigationController *navigation = m_screen.navigationController())
                        navigation->pushViewController(settings, true);
                    else
                        delete settings;
                }
            },
            0);
    });
}

// A synchronization can change which titles are checked, so an open menu gets a fresh model and
// returns to its first page. A closed menu needs nothing: the next press builds it anew.
void CollectionMenu::synchronizationDidFinish()
{
    if (!isMenuShown())
        return;
    m_dropdownMenuViewController->setDropdownMenuModel(modelForCheckMarks());
    if (platform::NavigationController *navigation = menuNavigationController(); navigation && navigation->viewControllers().size() > 1)
        navigation->popToRootViewController(true);
}

