/*
 * Opens, toggles and closes the drop-down menu and turns a chosen row into an action on the host
 * screen. A press builds or reuses the menu, and its row comes back through menuRowSelected, which
 * either switches the view type through the host or pushes a chooser. The chooser's answer goes to
 * the shared settings first, then to the host's data provider if there is one, and after that the
 * chooser and the menu are taken down.
 */
#include "friends-ui/FriendsCollectionMenu.h"

#include "friends-ui/FriendsCollectionDropdownMenuModel.h"
#include "friends/FriendsCollectionDataProvider.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "settings/ListViewSettings.h"
#include "ui/containers/DropdownMenuPresentation.h"
#include "ui/controls/Chooser.h"

#include <QVariantList>
#include <QVariantMap>
#include <utility>

FriendsCollectionMenu::FriendsCollectionMenu(platform::ViewController &screen, Host host)
    : m_screen(screen), m_host(std::move(host))
{
}

bool FriendsCollectionMenu::isShown() const
{
    return DropdownMenuPresentation::isShown(m_screen, m_menu);
}

void FriendsCollectionMenu::actionButtonPressed(platform::BarButtonItem *sender)
{
    DropdownMenuPresentation::dropIfClosed(m_screen, m_menu);
    if (!m_menu) {
        auto *menu = new DropdownMenuViewController;
        menu->setDropdownMenuModel<FriendsCollectionDropdownMenuModel>();
        menu->setDelegate(this);
        m_menu = menu;
    }
    if (platform::Device::isPad()) {
        if (isShown())
            return;
        // A popover needs an anchor, so a press without a sender falls back to the host's action
        // button.
        DropdownMenuPresentation::presentInPopover(&m_screen, m_menu, sender ? sender : m_host.actionButton(),
                                                   m_host.popoverBackground());
        return;
    }
    DropdownMenuPresentation::toggleOverScreen(&m_screen, m_menu);
}

void FriendsCollectionMenu::closeAnimated(bool animated)
{
    if (platform::Device::isPad()) {
        // On the tablet the popover is what the screen presents, so dismissing it takes the menu
        // down together with a chooser pushed inside it.
        if (m_screen.presentedViewController())
            m_screen.dismiss(animated);
        return;
    }
    if (m_menu)
        m_menu->closeAnimated(animated);
}

void FriendsCollectionMenu::menuRowSelected(const QString &row)
{
    namespace Row = FriendsCollectionDropdownMenuRow;
    if (row == Row::collectionViewType) {
        m_host.selectNextViewType();
        closeAnimated(true);
    } else if (row == Row::sortByType) {
        showSortChooser(false);
    } else if (row == Row::sortDirection) {
        showSortChooser(true);
    }
}

void FriendsCollectionMenu::showSortChooser(bool direction)
{
    ListViewSettings &defaults = ListViewSettings::shared();
    // The key names the value in each item map, both to preselect the stored choice and to read
    // the chosen one back.
    const QString key = direction ? QStringLiteral("sortDirection") : QStringLiteral("sortByType");
    const QVariantList items = direction ? FriendsCollectionDropdownMenuModel::sortDirectionsItems()
                                         : FriendsCollectionDropdownMenuModel::sortByItems();
    const qint64 stored = direction ? defaults.friendCollectionSortDirection() : defaults.friendCollectionSortByType();
    // The chooser may outlive this menu, so its callback goes through a pointer that turns null.
    QPointer<FriendsCollectionMenu> self(this);
    auto *chooser = new Chooser(
        items, QStringLiteral("title"), direction ? QStringLiteral("icon") : QString(), Chooser::itemsWithValue(items, key, stored), false,
        [self, direction, key](const QVariantList &chosen, bool) {
            if (!self || chosen.isEmpty())
                return;
            const qint64 value = chosen.first().toMap().value(key).toLongLong();
            if (direction)
                ListViewSettings::shared().setFriendCollectionSortDirection(value);
            else
                ListViewSettings::shared().setFriendCollectionSortByType(value);
            // Without a provider the saved setting still counts, because the screen builds its
            // next provider from the settings.
            if (FriendsCollectionDataProvider *provider = self->m_host.dataProvider()) {
                if (direction)
                    provider->setSortDirection(value);
                else
                    provider->setSortByType(value);
            }
            if (platform::Device::isPad()) {
                self->m_screen.dismiss(true);
            } else {
                if (platform::NavigationController *navigation = self->m_screen.navigationController())
                    navigation->popViewController(true);
                self->closeAnimated(false);
            }
        });
    chooser->setTitle(platform::localized(direction ? QStringLiteral("Sort Direction") : QStringLiteral("Sort titles by")));
    chooser->setTintsIcons(true);
    // The tablet pushes inside the popover's own navigation, so a menu that is gone leaves nowhere
    // to push; the phone pushes onto the screen's.
    platform::NavigationController *navigation =
        platform::Device::isPad() ? (m_menu ? m_menu->navigationController() : nullptr) : m_screen.navigationController();
    // Pushing hands the chooser over. Without a navigation controller nothing else holds it, so it
    // is deleted here.
    if (navigation)
        navigation->pushViewController(chooser, true);
    else
        delete chooser;
}
