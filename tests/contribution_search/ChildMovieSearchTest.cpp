/*
 * Checks the search for a movie to be added as a child: what a search sends, how its results are
 * listed, how one of them is marked and handed to the delegate, and how a result's details open.
 * The tests type into the search bar and press Return, then wait until the search has settled,
 * because the reply comes from the service and a further step runs on the list's operation queue.
 * The marks live on the listed items themselves, so replacing the list also replaces the marks.
 * One test blocks that queue on purpose to make two searches overlap.
 */
#include "ContributionSearchFixture.h"

#include "details/FVCollectionItemDetailsViewController.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Label.h"

#include <future>

namespace filvano::test {
namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ChildMovieSearchTest : public ContributionSearchTest {};

TEST_F(ChildMovieSearchTest, SearchSendsTheTitleAndShowsTheMoviesWithTheirLines)
{
    auto *screen = openMovieSearch();
    ContributionCollectionItemSearch &list = screen->search();
    EXPECT_TRUE(list.searchBar()->textField()->isFirstResponder()) << "the keyboard comes up on the first appearance";
    EXPECT_FALSE(screen->doneBarButtonItem()->isEnabled());

    // Counted beforehand so that only a command sent by the empty search could change the number.
    const int before = service->commandLog().count(QStringLiteral("SearchMovieByTitleV2"));
    search(list, screen, QString());
    EXPECT_EQ(service->commandLog().count(QStringLiteral("SearchMovieByTitleV2")), before) << "an empty search sends nothing";

    search(list, screen, QStringLiteral("Alien"));
    const auto sent = service->lastRequestOf(QStringLiteral("SearchMovieByTitleV2")).query;
    EXPECT_EQ(sent.value(QStringLiteral("title")), u"Alien");
    // The comparison is case-sensitive: this value is sent in lower case, while the three flags
    // below start with a capital letter.
    EXPECT_EQ(sent.value(QStringLiteral("useenglish")), u"false");
    EXPECT_EQ(sent.value(QStringLiteral("results")), u"25");
    for (const char *name : {"strict", "includeenglish", "includeadult"})
        EXPECT_EQ(sent.value(QLatin1String(name)), u"False") << name;

    // Found by title, by also-known-as title, twice under one id and once without an id.
    EXPECT_EQ(resultTitles(list.items()), (QStringList{"Alien Harvest", "The Alien Shore", "Silent Orbit", "Alien Twins",
                                                       "Alien Twins (Director's Cut)", "Alien Without Id"}));
    ContributionCollectionItemSelectionTableViewCell *first = resultCell(screen->tableView(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->mainLabel()->text(), u"Alien Harvest");
    EXPECT_EQ(first->subLabel1()->text(), u"1999");
    EXPECT_EQ(first->subLabel2()->text(), QString());
    // This movie was found by another title than the one it is listed under, so its last line
    // names that title. The first result matched by its own title and leaves the line empty.
    EXPECT_EQ(resultCell(screen->tableView(), 2)->subLabel2()->text(), u"Also known as 'Alien Stillness'");
    EXPECT_EQ(resultCell(screen->tableView(), 5)->mainLabel()->text(), u"Alien Without Id");
    EXPECT_EQ(list.items().at(5)->serviceId(), QString());
    EXPECT_FALSE(list.items().at(5)->value(QStringLiteral("rowid")).isValid()) << "an id-less result counts as new";
    // The list image comes from the image host.
    EXPECT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [first] { return !first->coverImageView()->image().isNull(); }));

    // Typing alone changes nothing; clearing the text empties the list.
    harness().type(list.searchBar()->textField()->editor(), QStringLiteral(" more"));
    // The text now reads "Alien more", but without Return no search starts and the six results
    // stay.
    EXPECT_EQ(list.items().size(), 6);
    clearSearchText(list);
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(ChildMovieSearchTest, OneMarkAtMostAndDoneHandsOverACopy)
{
    // Records each movie handed over, so the test can tell a Done that did nothing from one that
    // delivered.
    struct Picked : ContributionChildMovieSearchViewControllerDelegate {
        QList<std::shared_ptr<MovieItem>> movies;
        void didSelectMovieItem(const std::shared_ptr<MovieItem> &movie) override { movies.append(movie); }
    } picked;
    auto *screen = openMovieSearch();
    screen->setDelegate(&picked);
    ContributionCollectionItemSearch &list = screen->search();
    search(list, screen, QStringLiteral("Alien"));
    platform::TableView *table = screen->tableView();

    screen->doneDidTap();
    EXPECT_TRUE(picked.movies.isEmpty()) << "Done without a mark does nothing";
    tapMark(table, 0);
    EXPECT_TRUE(list.items().at(0)->isChecked());
    EXPECT_TRUE(screen->doneBarButtonItem()->isEnabled());
    // At most one item may be checked, so marking the second row has to clear the first, and
    // tapping the same row again leaves none.
    tapMark(table, 1);
    EXPECT_FALSE(list.items().at(0)->isChecked()) << "a second check moves the mark";
    EXPECT_TRUE(list.items().at(1)->isChecked());
    EXPECT_EQ(checkedCount(list.items()), 1);
    tapMark(table, 1);
    EXPECT_EQ(checkedCount(list.items()), 0);
    EXPECT_FALSE(screen->doneBarButtonItem()->isEnabled()) << "unchecking disables Done";

    // The second of two results with one id checks the first.
    tapMark(table, 4);
    EXPECT_TRUE(list.items().at(3)->isChecked());
    EXPECT_FALSE(list.items().at(4)->isChecked());

    screen->doneBarButtonItem()->trigger();
    ASSERT_EQ(picked.movies.size(), 1);
    EXPECT_EQ(picked.movies.first()->serviceId(), u"M7104");
    // The pointers are compared: the movie has the marked result's id but is an object of its own,
    // so changing it leaves the list alone.
    EXPECT_NE(picked.movies.first().get(), list.items().at(3).get()) << "the delegate gets a copy";
    // The recorder is a local of this test, so the screen has to let go of its address before the
    // test returns.
    screen->setDelegate(nullptr);
}

TEST_F(ChildMovieSearchTest, AFailedSearchKeepsTheListAndAnEmptyOneClearsIt)
{
    auto *screen = openMovieSearch();
    ContributionCollectionItemSearch &list = screen->search();
    search(list, screen, QStringLiteral("Alien"));
    tapMark(screen->tableView(), 2);

    service->setCommandFault(QStringLiteral("SearchMovieByTitleV2"), FakeTitleService::CommandFault::FailedStatus);
    QLineEdit *field = list.searchBar()->textField()->editor();
    // Typed on to the present text, which makes it "Alien Harvest". Clearing the field first would
    // empty the list, and the earlier results have to be there when the search fails.
    harness().type(field, QStringLiteral(" Harvest"));
    harness().pressKey(field, Qt::Key_Return);
    waitUntilSearched(list, screen);
    EXPECT_EQ(list.items().size(), 6) << "the earlier results stay";
    EXPECT_TRUE(list.items().at(2)->isChecked()) << "and so does their mark";
    EXPECT_TRUE(screen->doneBarButtonItem()->isEnabled());
    service->clearOverrides();
    // Takes away the overlay left by the failure before the next search begins.
    harness().tapOverlayButton();

    search(list, screen, QStringLiteral("Nothing of that name"));
    EXPECT_TRUE(list.items().isEmpty());
    // The mark set at the start enabled Done, and the list was emptied without a check being
    // changed, so the button keeps its state even with nothing listed.
    EXPECT_TRUE(screen->doneBarButtonItem()->isEnabled()) << "only a check changes Done";
}

// Searches run on a serial queue, and a superseded search's results are dropped: an earlier
// search whose catalogue step finished late used to replace the newer search's list.
TEST_F(ChildMovieSearchTest, ALaterSearchWinsOverAnEarlierOneHeldBack)
{
    auto *screen = openMovieSearch();
    ContributionCollectionItemSearch &list = screen->search();
    EXPECT_EQ(list.queue().maxConcurrentOperationCount(), 1);

    // The first pass lets the later search find nothing, the second lets it find one movie; in
    // neither may the results for "Alien" come back.
    for (const bool laterFindsSomething : {false, true}) {
        SCOPED_TRACE(laterFindsSomething);
        std::promise<void> release;
        // A shared future can be copied into the queued operation. Should an ASSERT end the test
        // before the release, destroying the promise also ends the wait, so the queue is not
        // blocked for good.
        std::shared_future<void> latch = release.get_future().share();
        // The queue runs one operation at a time, so this one holds back everything added after
        // it. The count of 2 awaited below is this operation plus the first search's step.
        list.queue().addOperation([latch] { latch.wait(); });
        QLineEdit *field = list.searchBar()->textField()->editor();
        clearSearchText(list);
        harness().type(field, QStringLiteral("Alien"));
        harness().pressKey(field, Qt::Key_Return);
        // The first search's catalogue step waits behind the latch.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] { return list.queue().operationCount() == 2; }));

        clearSearchText(list);
        // Taken after the first search went out, so a higher count can only mean that the second
        // one has been sent.
        const int sent = int(service->commandLog().count(QStringLiteral("SearchMovieByTitleV2")));
        harness().type(field, laterFindsSomething ? QStringLiteral("Silent Orbit") : QStringLiteral("Nothing of that name"));
        harness().pressKey(field, Qt::Key_Return);
        // An empty reply clears the list while the first search's step still waits; a list
        // replies whenever it comes, the first search's step may then run or be cancelled.
        ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&] {
            return laterFindsSomething ? service->commandLog().count(QStringLiteral("SearchMovieByTitleV2")) > sent
                                       : !screen->view()->viewWithTag(ProgressView::defaultTag);
        }));
        if (!laterFindsSomething) {
            EXPECT_TRUE(list.items().isEmpty());
        }
        // Lets the held operations run. It has to come before the wait, as the searches cannot
        // settle while the queue is blocked.
        release.set_value();
        waitUntilSearched(list, screen);
        // Checked after the queue has been released, when a late step of the first search has had
        // its chance to overwrite the list.
        EXPECT_EQ(resultTitles(list.items()), laterFindsSomething ? QStringList{"Silent Orbit"} : QStringList{});
        EXPECT_FALSE(screen->view()->viewWithTag(ProgressView::defaultTag));
    }
}

TEST_F(ChildMovieSearchTest, AResultsDetailsOpenWithoutAddOrRemove)
{
    for (const auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet}) {
        // Each device gets a new harness, so the second pass does not start with the details of
        // the first still open.
        newHarness(device);
        auto *screen = openMovieSearch();
        search(screen->search(), screen, QStringLiteral("Alien"));
        harness().tapRow(screen->tableView(), 0, 0);
        harness().settle();
        FVCollectionItemDetailsViewController *details = nullptr;
        // The details are reached differently on each device: on a phone as the top of the
        // search's own navigation stack, on a tablet as the top of a second navigation controller
        // that the search presents.
        if (device == ScreenHarness::Device::Phone) {
            details = dynamic_cast<FVCollectionItemDetailsViewController *>(screen->navigationController()->topViewController());
            ASSERT_TRUE(details) << "pushed on a phone";
            EXPECT_FALSE(details->modal());
        } else {
            auto *navigation = dynamic_cast<platform::NavigationController *>(screen->presentedViewController());
            ASSERT_TRUE(navigation) << "presented with its own navigation bar on a tablet";
            EXPECT_EQ(navigation->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FullScreen);
            details = dynamic_cast<FVCollectionItemDetailsViewController *>(navigation->topViewController());
            ASSERT_TRUE(details);
            EXPECT_TRUE(details->modal());
        }
        EXPECT_FALSE(details->allowAdd());
        EXPECT_FALSE(details->allowRemove());
        EXPECT_FALSE(details->allowAddWhenInCollection());
        // The details work on an object of their own, so what they load or change does not reach
        // the listed result.
        EXPECT_NE(details->itemObj().get(), screen->search().items().at(0).get());
    }
}

} // namespace
} // namespace filvano::test
