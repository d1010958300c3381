/*
 * Drives one search from focus to cancel through simulated typing and taps, and checks the results
 * table after each step. One object is both the data source of the results and the delegate of the
 * search: the typed text reaches it with the question whether to reload, it filters its titles by
 * that text, and its answer decides whether the table asks for rows again. Animations are off
 * meanwhile, so each state can be read right after the event that causes it.
 */
#include "platform/views/Button.h"
#include "platform/views/EventSimulator.h"
#include "platform/views/Label.h"
#include "platform/views/SearchDisplayController.h"
#include "platform/views/TableView.h"
#include "platform/views/TableViewCell.h"
#include "platform/views/TableViewDataSource.h"
#include "platform/views/TextField.h"
#include "platform/views/ViewController.h"
#include "platform/views/Window.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Titles that contain the search text; logs the search's course.
struct Search : TableViewDataSource, SearchDisplayDelegate {
    QStringList titles{QStringLiteral("Alien"), QStringLiteral("Aliens"), QStringLiteral("Heat")};
    QString text;
    bool reload = true;
    QStringList log;

    // Filtered afresh on each call, so the row count and the cells agree only while the text stays
    // the same between them.
    QStringList matches() const { return titles.filter(text, Qt::CaseInsensitive); }
    int numberOfRowsInSection(TableView *, int) override { return int(matches().size()); }
    TableViewCell *cellForRowAtIndexPath(TableView *, const IndexPath &path) override
    {
        auto *cell = new TableViewCell;
        // A row past the end of the matches gives a blank label, since value() does not assert on
        // a bad index.
        cell->textLabel()->setText(matches().value(path.row()));
        return cell;
    }
    void searchDisplayControllerWillBeginSearch(SearchDisplayController *) override { log << QStringLiteral("willBegin"); }
    void searchDisplayControllerDidBeginSearch(SearchDisplayController *) override { log << QStringLiteral("didBegin"); }
    void searchDisplayControllerWillEndSearch(SearchDisplayController *) override { log << QStringLiteral("willEnd"); }
    void searchDisplayControllerDidEndSearch(SearchDisplayController *) override { log << QStringLiteral("didEnd"); }
    bool shouldReloadTableForSearchString(SearchDisplayController *, const QString &string) override
    {
        // The text is kept even when the answer is no, so the matches can run ahead of the rows
        // the table still shows.
        text = string;
        return reload;
    }
};

} // namespace

TEST(SearchDisplayController, ResultsShowBelowTheBarWhileSearchingAndGoOnCancel)
{
    // This switch outlives the test, so the last line turns it on again; the checks are all
    // EXPECTs, which do not return early.
    View::setAnimationsEnabled(false);
    Window window;
    auto *screen = new ViewController;
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    auto *bar = new SearchBar(screen->view());
    bar->setFrame(QRectF(0, 0, window.bounds().width(), SearchBar::height));
    Search search;
    auto *display = new SearchDisplayController(bar, screen);
    display->setDelegate(&search);
    display->setSearchResultsDataSource(&search);
    TableView *results = display->searchResultsTableView();
    EXPECT_NE(bar->delegate(), nullptr); // the display controller listens to the bar
    EXPECT_TRUE(results->isHidden());

    bar->textField()->becomeFirstResponder();
    EXPECT_TRUE(display->isActive());
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_TRUE(results->isHidden()) << "nothing typed yet";
    EventSimulator::typeText(bar->textField()->editor(), QStringLiteral("ali"));
    EXPECT_FALSE(results->isHidden());
    EXPECT_EQ(results->superview(), screen->view());
    EXPECT_EQ(results->frame(), QRectF(0, SearchBar::height, window.bounds().width(),
                                       window.bounds().height() - SearchBar::height));
    // Reads the texts off the cells on display and not from the matches, so a missed or unwanted
    // reload shows.
    auto shown = [results] {
        results->layoutIfNeeded();
        QStringList texts;
        for (TableViewCell *cell : results->visibleCells())
            texts << cell->textLabel()->text();
        return texts;
    };
    EXPECT_EQ(shown(), (QStringList{QStringLiteral("Alien"), QStringLiteral("Aliens")}));

    EventSimulator::typeText(bar->textField()->editor(), QStringLiteral("ens"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Aliens")});

    // A delegate that finds results later keeps the table as it is.
    search.reload = false;
    // This leaves "alien", which two titles match; the table still showing one proves it was not
    // reloaded.
    EventSimulator::pressKey(bar->textField()->editor(), Qt::Key_Backspace);
    EXPECT_EQ(search.text, QStringLiteral("alien"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("Aliens")});

    EventSimulator::tapCenter(bar->cancelButton());
    EXPECT_FALSE(display->isActive());
    EXPECT_TRUE(bar->text().isEmpty());
    EXPECT_FALSE(bar->showsCancelButton());
    EXPECT_TRUE(results->isHidden());
    EXPECT_EQ(search.log, (QStringList{QStringLiteral("willBegin"), QStringLiteral("didBegin"),
                                       QStringLiteral("willEnd"), QStringLiteral("didEnd")}));
    View::setAnimationsEnabled(true);
}
