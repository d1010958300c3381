#pragma once

#include "platform/views/SearchBar.h"
#include "platform/views/ViewController.h"

#include <QObject>
#include <QPointer>

namespace platform {

class SearchDisplayController;
class TableView;
class TableViewDataSource;
class TableViewDelegate;

class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;
    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController *) {}
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController *) {}
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController *) {}
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController *) {}
    // False leaves the results as they are (a screen that finds results later reloads them).
    virtual bool shouldReloadTableForSearchString(SearchDisplayController *, const QString &) { return true; }
};

// Runs a search over a screen through its search bar: editing the bar makes the search active
// and shows Cancel; each change of the text reloads a results table that covers the screen
// below the bar while there is text; Cancel ends the search, empties the bar and takes the
// results away. It is the bar's delegate and passes the bar's events on to searchBarDelegate.
class SearchDisplayController : public QObject, private SearchBarDelegate {
    Q_OBJECT
public:
    // Owned by the contents controller.
    SearchDisplayController(SearchBar *searchBar, ViewController *contentsController);
    ~SearchDisplayController() override;

    SearchBar *searchBar() const { return m_searchBar; }
    ViewController *searchContentsController() const { return m_contents; }
    // Made on first use, hidden until there is something to show.
    TableView *searchResultsTableView();
    void setSearchResultsDataSource(TableViewDataSource *dataSource);
    void setSearchResultsDelegate(TableViewDelegate *delegate);

    SearchDisplayDelegate *delegate() const { return m_delegate; }
    void setDelegate(SearchDisplayDelegate *delegate) { m_delegate = delegate; }
    SearchBarDelegate *searchBarDelegate() const { return m_barDelegate; }
    void setSearchBarDelegate(SearchBarDelegate *delegate) { m_barDelegate = delegate; }

    bool isActive() const { return m_active; }
    void setActive(bool active, bool animated = false);

private:
    void updateResults();
    void placeResults();

    bool searchBarShouldBeginEditing(SearchBar *bar) override;
    void searchBarTextDidBeginEditing(SearchBar *bar) override;
    void searchBarTextDidEndEditing(SearchBar *bar) override;
    void searchBarTextDidChange(SearchBar *bar, const QString &text) override;
    void searchBarSearchButtonClicked(SearchBar *bar) override;
    void searchBarCancelButtonClicked(SearchBar *bar) override;

    QPointer<SearchBar> m_searchBar;
    QPointer<ViewController> m_contents;
    QPointer<TableView> m_results;
    SearchDisplayDelegate *m_delegate = nullptr;
    SearchBarDelegate *m_barDelegate = nullptr;
    bool m_active = false;
};

} // namespace platform
