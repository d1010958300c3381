/*
 * Turns the events of a search bar into a results table laid over a screen. The bar reports here;
 * setActive switches the search on or off, a text change reloads the table, updateResults decides
 * whether the table shows, and the event is then handed on to an outside delegate. The bar, the
 * screen and the table are held through QPointers, which turn null when the object is destroyed
 * elsewhere.
 */
#include "platform/views/SearchDisplayController.h"

#include "platform/views/TableView.h"
#include "platform/views/TextField.h"
#include "platform/views/ViewController.h"

namespace platform {

SearchDisplayController::SearchDisplayController(SearchBar *searchBar, ViewController *contentsController)
    : QObject(contentsController), m_searchBar(searchBar), m_contents(contentsController)
{
    if (searchBar)
        searchBar->setDelegate(this);
}

SearchDisplayController::~SearchDisplayController()
{
    // Another object may have become the bar's delegate since, so only our own registration is
    // withdrawn.
    if (m_searchBar && m_searchBar->delegate() == this)
        m_searchBar->setDelegate(nullptr);
    // Never placed on screen: nobody else owns it.
    if (m_results && !m_results->superview())
        delete m_results.data();
}

TableView *SearchDisplayController::searchResultsTableView()
{
    // A table destroyed along with its parent view leaves m_results null, and the next call makes
    // a new one.
    if (!m_results) {
        m_results = new TableView(TableView::Style::Plain);
        m_results->setHidden(true);
    }
    return m_results;
}

void SearchDisplayController::setSearchResultsDataSource(TableViewDataSource *dataSource)
{
    searchResultsTableView()->setDataSource(dataSource);
}

void SearchDisplayController::setSearchResultsDelegate(TableViewDelegate *delegate)
{
    searchResultsTableView()->setDelegate(delegate);
}

void SearchDisplayController::setActive(bool active, bool animated)
{
    // A repeated call with the same value stops here, so the begin and end notices come once per
    // switch.
    if (active == m_active || !m_searchBar)
        return;
    if (m_delegate)
        active ? m_delegate->searchDisplayControllerWillBeginSearch(this)
               : m_delegate->searchDisplayControllerWillEndSearch(this);
    // Must change before updateResults, which reads it to choose between showing and hiding the
    // table.
    m_active = active;
    m_searchBar->setShowsCancelButton(active, animated);
    if (!active) {
        m_searchBar->setText(QString());
        m_searchBar->textField()->resignFirstResponder();
    }
    updateResults();
    if (m_delegate)
        active ? m_delegate->searchDisplayControllerDidBeginSearch(this)
               : m_delegate->searchDisplayControllerDidEndSearch(this);
}

void SearchDisplayController::placeResults()
{
    if (!m_contents || !m_results)
        return;
    View *host = m_contents->view();
    if (m_results->superview() != host)
        host->addSubview(m_results);
    else
        host->bringSubviewToFront(m_results);
    // Below the bar when the bar lies in the screen, else over the whole screen.
    double top = 0;
    // The bar's bottom edge is measured from the top of the host's bounds. With a host of 320 by
    // 480 and a 44 high bar at its top, top is 44 and the table gets 320 by 436 starting at 44.
    if (m_searchBar && m_searchBar->isDescendantOf(host))
        top = qMax(0.0, m_searchBar->convertRectTo(m_searchBar->bounds(), host).bottom() - host->bounds().top());
    const QRectF area = host->bounds();
    m_results->setFrame(QRectF(area.left(), area.top() + top, area.width(), qMax(0.0, area.height() - top)));
    m_results->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void SearchDisplayController::updateResults()
{
    const bool shows = m_active && m_searchBar && !m_searchBar->text().isEmpty();
    // The table is not created just to be hidden; it is made only once there is text to search
    // for.
    if (!shows) {
        if (m_results)
            m_results->setHidden(true);
        return;
    }
    TableView *table = searchResultsTableView();
    placeResults();
    table->setHidden(false);
}

bool SearchDisplayController::searchBarShouldBeginEditing(SearchBar *bar)
{
    return !m_barDelegate || m_barDelegate->searchBarShouldBeginEditing(bar);
}

void SearchDisplayController::searchBarTextDidBeginEditing(SearchBar *bar)
{
    setActive(true, true);
    if (m_barDelegate)
        m_barDelegate->searchBarTextDidBeginEditing(bar);
}

void SearchDisplayController::searchBarTextDidEndEditing(SearchBar *bar)
{
    if (m_barDelegate)
        m_barDelegate->searchBarTextDidEndEditing(bar);
}

void SearchDisplayController::searchBarTextDidChange(SearchBar *bar, const QString &text)
{
    if (!m_active)
        setActive(true, false);
    // Rows are reloaded before the table is shown. When the delegate declines, updateResults still
    // shows the table, with the rows it had.
    if (!m_delegate || m_delegate->shouldReloadTableForSearchString(this, text))
        searchResultsTableView()->reloadData();
    updateResults();
    if (m_barDelegate)
        m_barDelegate->searchBarTextDidChange(bar, text);
}

void SearchDisplayController::searchBarSearchButtonClicked(SearchBar *bar)
{
    if (m_barDelegate)
        m_barDelegate->searchBarSearchButtonClicked(bar);
}

void SearchDisplayController::searchBarCancelButtonClicked(SearchBar *bar)
{
    // The outside delegate hears of the press first, while the search is still active and before
    // setActive empties the bar.
    if (m_barDelegate)
        m_barDelegate->searchBarCancelButtonClicked(bar);
    setActive(false, true);
}

} // namespace platform
