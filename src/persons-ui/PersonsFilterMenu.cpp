/*
 * Opens the persons filter menu, lets a row push a chooser and stores what was chosen in
 * PersonsSettings. actionButtonDidPress makes the menu and becomes its delegate, menuRowSelected
 * builds the chooser for a row, and the chooser's callback ends in pickChoice, which stores the
 * value, tells the host and closes what was opened. The menu is held by a QPointer, which turns
 * null when the menu is destroyed, so the next press makes a new one. The host has to supply its
 * screen and both functions, since they are used without a check.
 */
#include "persons-ui/PersonsFilterMenu.h"

#include "persons-ui/PersonsDropdownMenuModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"
#include "settings/PersonsSettings.h"
#include "ui/containers/DropdownMenuPresentation.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/services/DropdownMenuItems.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <utility>

PersonsFilterMenu::PersonsFilterMenu(Host host)
    : m_host(std::move(host))
{
}

PersonsFilterMenu::~PersonsFilterMenu()
{
    // The menu may outlive this while the screen's views go.
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->setDelegate(nullptr);
}

void PersonsFilterMenu::closeIfShown()
{
    if (!platform::Device::isPad() && m_dropdownMenuViewController && m_dropdownMenuViewController->isShown())
        m_dropdownMenuViewController->closeAnimated(true);
}

void PersonsFilterMenu::actionButtonDidPress()
{
    // On tablets the popover is presented only together with a newly made menu; while the old one
    // still exists, a press ends at the second isPad check. On phones the first press makes the
    // menu and goes on to the toggle, and later presses reuse it.
    if (!m_dropdownMenuViewController) {
        auto *menu = Storyboard::mainForDevice().instantiateViewController<DropdownMenuViewController>(
            DropdownMenuViewController::storyboardIdentifier);
        menu->setDropdownMenuModel<PersonsDropdownMenuModel>();
        menu->setDelegate(this);
        m_dropdownMenuViewController = menu;
        if (platform::Device::isPad()) {
            DropdownMenuPresentation::presentInPopover(
                m_host.screen, menu, m_host.filterButton(), FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
            return;
        }
    }
    if (platform::Device::isPad())
        return;
    DropdownMenuPresentation::toggleOverScreen(m_host.screen, m_dropdownMenuViewController);
}

void PersonsFilterMenu::menuRowSelected(const QString &row)
{
    const bool personType = row == PersonsDropdownMenuModel::rowPersonsType;
    if (!personType && row != PersonsDropdownMenuModel::rowCollectionItemType)
        return;
    const QVariantList items =
        personType ? PersonsDropdownMenuModel::personTypeItems() : PersonsDropdownMenuModel::colectionItemItems();
    const qint64 stored = personType ? PersonsSettings::shared().personsPersonType() : PersonsSettings::shared().personsCollectionItemType();
    // Looks up the whole item for the stored number, because the chooser takes its selection as
    // items. A number that matches none starts the chooser with nothing selected.
    const QVariant current = dropdownItemWithValue(items, stored);
    // The chooser can outlive this object, so its callback goes through a QPointer and does
    // nothing once the menu helper is gone.
    QPointer<PersonsFilterMenu> self(this);
    auto *chooser = new Chooser(items, QStringLiteral("name"), {}, current.isValid() ? QVariantList{current} : QVariantList{},
                                false, [self, personType](const QVariantList &chosen, bool) {
                                    if (self)
                                        self->pickChoice(personType, chosen);
                                });
    chooser->setTitle(platform::localized(personType ? QStringLiteral("Credited as") : QStringLiteral("Credited in")));
    DropdownMenuPresentation::pushChooser(m_host.screen, m_dropdownMenuViewController, chooser);
}

void PersonsFilterMenu::pickChoice(bool personType, const QVariantList &chosen)
{
    // Nothing chosen changes nothing and leaves everything open.
    if (chosen.isEmpty())
        return;
    // Only the first chosen item counts. Choosing "Producer" stores 4, the item's "value", not its
    // place in the list.
    const qint64 value = chosen.first().toMap().value(QStringLiteral("value")).toLongLong();
    if (personType)
        PersonsSettings::shared().setPersonsPersonType(value);
    else
        PersonsSettings::shared().setPersonsCollectionItemType(value);
    // Comes after the setter, so a host that reloads at once reads the new setting.
    m_host.filterChanged();
    closeMenuAfterChoice();
}

void PersonsFilterMenu::closeMenuAfterChoice()
{
    if (platform::Device::isPad()) {
        if (m_host.screen->presentedViewController())
            m_host.screen->dismiss(true);
        return;
    }
    // On phones the chooser was pushed over the menu, so both have to go: the pop is animated, and
    // the menu closes without an animation of its own.
    if (platform::NavigationController *navigation = m_host.screen->navigationController())
        navigation->popViewController(true);
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->closeAnimated(false);
}
