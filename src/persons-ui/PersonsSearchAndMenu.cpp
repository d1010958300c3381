// The persons screen's search bar.
#include "persons-ui/Persons.h"

#include "persons-ui/PersonsFilterMenu.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/SearchBar.h"
#include "platform/views/TextField.h"
#include "platform/views/View.h"
#include "ui/controls/SearchBarCustoms.h"

#include <optional>

// ---- search

void Persons::searchButtonDidPress()
{
    m_filterMenu->closeIfShown();
    showSearchBarAnimated(true);
}

void Persons::showSearchBarAnimated(bool)
{
    // The bar is 16 narrower than the view, so a view 390 wide gets a bar of 374. The animation
    // flag has no effect here or in hideSearchBarAnimated.
    m_titleSearchBar.show(navigationItem(), view()->bounds().width() - 16, this);
}

void Persons::hideSearchBarAnimated(bool)
{
    platform::SearchBar *bar = m_titleSearchBar.searchBar();
    // Only a bar that still holds text needs the filter dropped and the list rebuilt; closing an
    // empty one skips the reload.
    if (bar && !bar->text().isEmpty()) {
        bar->setText({});
        m_currentSearchFilter.reset();
        reloadAfterSearchChange();
    }
    // The title and the buttons on both sides are set again after the bar has gone, which brings
    // back the normal navigation bar.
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
    // The filtered content has to be generated first, since the table, the selection and the
    // section index are then refreshed from it.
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
    // The filter was already applied at each text change, so the search key only gives up the
    // focus and keeps the cancel button usable.
    searchBar->textField()->resignFirstResponder();
    SearchBarCustoms::enableCancelButton(searchBar);
}
