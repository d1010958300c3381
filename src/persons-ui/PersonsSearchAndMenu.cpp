// The persons screen's search bar and its drop-down menu of person and title types.
#include "persons-ui/Persons.h"

#include "persons-ui/PersonsDropdownMenuModel.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "settings/PersonsSettings.h"
#include "ui/containers/DropdownMenuPresentation.h"
#include "ui/containers/FVBaseNavigationController.h"
#include "ui/containers/Storyboard.h"
#include "ui/controls/Chooser.h"
#include "ui/controls/SearchBarCustoms.h"
#include "ui/services/DropdownMenuItems.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/ThemeKeys.h"

#include <QPointer>
#include <algorithm>
#include <optional>

// ---- search

void Persons::searchButtonDidPress()
{
    if (!platform::Device::isPad() && m_dropdownMenuViewController && m_dropdownMenuViewController->isShown())
        m_dropdownMenuViewController->closeAnimated(true);
    showSearchBarAnimated(true);
}

void Persons::showSearchBarAnimated(bool)
{
    m_titleSearchBar.show(navigationItem(), view()->bounds().width() - 16, this);
}

void Persons::hideSearchBarAnimated(bool)
{
    platform::SearchBar *bar = m_titleSearchBar.searchBar();
    if (bar && !bar->text().isEmpty()) {
        bar->setText({});
        m_currentSearchFilter.reset();
        reloadAfterSearchChange();
    }
    m_titleSearchBar.hide(navigationItem());
    const QString title = platform::localized(QStringLiteral("Persons"));
    setTitle(title);
    navigationItem()->setTitle(title);
    navigationItem()->setRightBarButtonItems({m_searchBBI.data(), m_filterBBI.data()});
    navigationItem()->setLeftBarButtonItems({m_mainMenuButton.data()});
}

void Persons::searchBarCancelButtonDidPress()
{
    hideSearchBarAnimated(true);
}

void Persons::reloadAfterSearchChange()
{
    generateFilteredContentWithSearchFilter(m_currentSearchFilter);
    tableView()->reloadData();
    updatePersonSelectionIfNeededWithPersonName(std::nullopt, false);
    updateSectionIndexViewIfNeeded();
}

void Persons::searchBarTextDidChange(platform::SearchBar *, const QString &text)
{
    m_currentSearchFilter = text;
    reloadAfterSearchChange();
}

void Persons::searchBarSearchButtonClicked(platform::SearchBar *searchBar)
{
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
}

// ---- drop-down menu

void Persons::actionButtonDidPress()
{
    if (!m_dropdownMenuViewController) {
        auto *menu = Storyboard::mainForDevice().instantiateViewController<DropdownMenuViewController>(
            DropdownMenuViewController::storyboardIdentifier);
        menu->setDropdownMenuModel<PersonsDropdownMenuModel>();
        menu->setDelegate(this);
        m_dropdownMenuViewController = menu;
        if (platform::Device::isPad()) {
            DropdownMenuPresentation::presentInPopover(
                this, menu, m_filterBBI, FVThemeManager::sharedManager().colorForKey(ThemeKey::PopoverControllerBackgroundColor));
            return;
        }
    }
    if (platform::Device::isPad())
        return;
    DropdownMenuPresentation::toggleOverScreen(this, m_dropdownMenuViewController);
}

void Persons::menuRowSelected(const QString &row)
{
    const bool personType = row == PersonsDropdownMenuModel::rowPersonsType;
    if (!personType && row != PersonsDropdownMenuModel::rowCollectionItemType)
        return;
    const QVariantList items =
        personType ? PersonsDropdownMenuModel::personTypeItems() : PersonsDropdownMenuModel::colectionItemItems();
    const qint64 stored = personType ? PersonsSettings::shared().personsPersonType() : PersonsSettings::shared().personsCollectionItemType();
    const QVariant current = dropdownItemWithValue(items, stored);
    QPointer<Persons> self(this);
    auto *chooser = new Chooser(items, QStringLiteral("name"), {}, current.isValid() ? QVariantList{current} : QVariantList{},
                                false, [self, personType](const QVariantList &chosen, bool) {
                                    if (self)
                                        self->pickChoice(personType, chosen);
                                });
    chooser->setTitle(platform::localized(personType ? QStringLiteral("Credited as") : QStringLiteral("Credited in")));
    DropdownMenuPresentation::pushChooser(this, m_dropdownMenuViewController, chooser);
}

void Persons::pickChoice(bool personType, const QVariantList &chosen)
{
    // Nothing chosen changes nothing and leaves everything open.
    if (chosen.isEmpty())
        return;
    const qint64 value = chosen.first().toMap().value(QStringLiteral("value")).toLongLong();
    if (personType)
        PersonsSettings::shared().setPersonsPersonType(value);
    else
        PersonsSettings::shared().setPersonsCollectionItemType(value);
    updateUI();
    loadMainContentWithFilter(std::nullopt, true);
    closeMenuAfterChoice();
}

void Persons::closeMenuAfterChoice()
{
    if (platform::Device::isPad()) {
        if (presentedViewController())
            dismiss(true);
        return;
    }
    if (navigationController())
        navigationController()->popViewController(true);
    if (m_dropdownMenuViewController)
        m_dropdownMenuViewController->closeAnimated(false);
}
