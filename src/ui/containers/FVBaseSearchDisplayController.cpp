/*
 * Keeps the colours of a search results table in step with the theme: the constructor starts the
 * observer and then colours the table, and each later change runs the same method.
 */
#include "ui/containers/FVBaseSearchDisplayController.h"

#include "ui/theme/FVThemeManager.h"
#include "platform/views/TableView.h"
#include "ui/theme/ThemeKeys.h"

FVBaseSearchDisplayController::FVBaseSearchDisplayController(platform::SearchBar *searchBar,
                                                             platform::ViewController *contentsController)
    : platform::SearchDisplayController(searchBar, contentsController)
{
    initialSetup();
    // Inside the constructor this runs the version here even when a subclass overrides it;
    // overrides are reached through the observer.
    applicationThemeDidChange();
}

void FVBaseSearchDisplayController::initialSetup()
{
    m_themeObserver.start([this] { applicationThemeDidChange(); });
}

void FVBaseSearchDisplayController::applicationThemeDidChange()
{
    auto &themes = FVThemeManager::sharedManager();
    platform::TableView *table = searchResultsTableView();
    const QColor background = themes.colorForKey(ThemeKey::MainBackgroundColor);
    if (background.isValid())
        table->setBackgroundColor(background);
    const QColor separator = themes.colorForKey(ThemeKey::LineSeparatorColor);
    if (separator.isValid())
        table->setSeparatorColor(separator);
    table->reloadData();
}
