/*
 * Gives the contribution search tests their common steps: open a search, enter a text, wait for
 * the results, mark a row and read the list. A screen has to be open before search(), which
 * empties the field, types, presses Return and then passes on to waitUntilSearched(). Result cells
 * and items are meant to be read after that wait, since the reply and the work queued after it
 * arrive asynchronously.
 */
#pragma once

#include "contribution_ui/ContributionUiFixture.h"

#include "contribution-ui/ContributionChildMovieSearchViewController.h"
#include "contribution-ui/ContributionChildMoviesViewController.h"
#include "contribution-ui/ContributionCollectionItemSearch.h"
#include "contribution-ui/ContributionCollectionItemSelectionTableViewCell.h"
#include "contribution-ui/ContributionTVSeriesSearchViewController.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/View.h"
#include "ui/controls/BaseSearchBar.h"
#include "ui/controls/ProgressView.h"
#include "support/Waits.h"

#include <QLineEdit>

namespace filvano::test {

using Type = ContributionMainModelType;

// The contribution searches and the editors of a disc title's series, episodes and child movies.
class ContributionSearchTest : public ContributionUiTest {
protected:
    ContributionChildMovieSearchViewController *openMovieSearch()
    {
        // The first call makes a harness; later calls in the same test put their new screen into
        // the harness already there.
        if (!m_shown)
            newHarness();
        auto *screen = platform::Registry::shared().make<ContributionChildMovieSearchViewController>(
            ContributionChildMoviesViewController::childMovieSearchSegue, ContributionStoryboard::name());
        harness().show(new FVBaseNavigationController(screen));
        harness().settle();
        m_shown = true;
        return screen;
    }
    ContributionTVSeriesSearchViewController *openSeriesSearch(const CollectionItemPtr &item)
    {
        return openScreen<ContributionTVSeriesSearchViewController>(
            ContributionStoryboard::tvSeriesSearchSegue, item,
            std::make_shared<ContributionDiscItemMainModel>(QStringLiteral("Connect TV Series"), Type::connectedTVSeries));
    }

    // Types the text and presses the keyboard's search key, then waits for the reply and the
    // catalogue step.
    void search(ContributionCollectionItemSearch &list, platform::ViewController *screen, const QString &text,
                const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // Without this, a second search would add its text to what the first one left in the
        // field.
        clearSearchText(list);
        QLineEdit *field = list.searchBar()->textField()->editor();
        // An empty text types nothing, but Return is still pressed, so an empty search can be
        // submitted too.
        if (!text.isEmpty())
            harness().type(field, text);
        harness().pressKey(field, Qt::Key_Return);
        waitUntilSearched(list, screen, where);
    }
    // A timeout ends the test.
    void waitUntilSearched(ContributionCollectionItemSearch &list, platform::ViewController *screen,
                           const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        // The progress view, found by its tag, stands for a running request: the wait ends when it
        // has left the screen's view, or after 20 seconds. search() hands its own call site
        // through, so a timeout is reported for its caller.
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20),
                                                          [screen] { return !screen->view()->viewWithTag(ProgressView::defaultTag); }),
                       "the search", where);
        // The queue is waited for after the progress view has gone, because the reply is what
        // leads to the catalogue step. This wait blocks, so the short drain after it lets results
        // posted to the main thread run.
        list.queue().waitUntilAllOperationsAreFinished();
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
        harness().settle();
    }

    // Empties the search text as the user does, key by key.
    void clearSearchText(ContributionCollectionItemSearch &list)
    {
        QLineEdit *field = list.searchBar()->textField()->editor();
        // With the whole text selected, one Backspace empties the field in a single edit.
        field->selectAll();
        harness().pressKey(field, Qt::Key_Backspace);
        harness().settle();
    }
    // Gives null when the cell is of another type, so callers check it before use.
    static ContributionCollectionItemSelectionTableViewCell *resultCell(platform::TableView *table, int row)
    {
        return dynamic_cast<ContributionCollectionItemSelectionTableViewCell *>(ScreenHarness::cellAt(table, 0, row));
    }
    void tapMark(platform::TableView *table, int row)
    {
        ContributionCollectionItemSelectionTableViewCell *cell = resultCell(table, row);
        // Ends this helper but not the calling test.
        ASSERT_TRUE(cell);
        harness().tap(cell->checkButton());
        harness().settle();
    }
    static QStringList resultTitles(const CollectionItemList &items)
    {
        QStringList titles;
        for (const CollectionItemPtr &item : items)
            titles << item->searchMainTitle();
        return titles;
    }
    static int checkedCount(const CollectionItemList &items)
    {
        return int(std::count_if(items.cbegin(), items.cend(), [](const CollectionItemPtr &item) { return item->isChecked(); }));
    }

private:
    // Belongs to openMovieSearch(); openSeriesSearch() neither reads nor sets it.
    bool m_shown = false;
};

} // namespace filvano::test
