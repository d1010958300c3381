/*
 * Covers finding a series and connecting it to a disc. The first test follows one contribution
 * from the typed text through the request, the results and the check mark to the disc's data and
 * the service. The second opens both kinds of search and types through the window, to see that the
 * search field has the keyboard focus from the start.
 */
#include "ContributionSearchFixture.h"
#include "WindowInput.h"

#include "platform/views/Label.h"

namespace filvano::test {
namespace {

class TVSeriesSearchTest : public ContributionSearchTest {};

TEST_F(TVSeriesSearchTest, ContributingWritesOnlyTheCheckedSeriesId)
{
    auto disc = storedDisc();
    auto *screen = openSeriesSearch(disc);
    ContributionCollectionItemSearch &list = screen->search();
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled()) << "nothing is found yet";

    search(list, screen, QStringLiteral("Alien"));
    // Read after search() has waited for the reply, so this is the request that led to the list
    // below.
    const auto sent = service->lastRequestOf(QStringLiteral("SearchSeries")).query;
    EXPECT_EQ(sent.value(QStringLiteral("title")), u"Alien");
    EXPECT_EQ(sent.value(QStringLiteral("useenglish")), u"false");
    ASSERT_EQ(resultTitles(list.items()), (QStringList{"Alien Coast", "Alien Seasons"}));
    ContributionCollectionItemSelectionTableViewCell *first = resultCell(screen->tableView(), 0);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->subLabel1()->text(), u"Country, Network, 2005");
    EXPECT_EQ(first->subLabel2()->text(), u"Also known as 'Strange Shores'");

    tapMark(screen->tableView(), 1);
    EXPECT_TRUE(screen->contributeBarButtonItem()->isEnabled());
    // The list takes one choice: marking row 0 moves the mark away from row 1, so the count stays
    // at 1 and the id written later is that of row 0.
    tapMark(screen->tableView(), 0);
    EXPECT_EQ(checkedCount(list.items()), 1);

    // A copy of the data, which filling the disc does not alter.
    const QVariantMap before = disc->data();
    screen->fillCollectionItem();
    QVariantMap after = disc->data();
    // take() returns the id and removes it from the map. With the key removed from the earlier
    // copy too, the two maps must be equal, so a change to any other value would show.
    EXPECT_EQ(after.take(QStringLiteral("serie_item_id_on_server")).toString(), u"S6101");
    QVariantMap unchanged = before;
    unchanged.remove(QStringLiteral("serie_item_id_on_server"));
    EXPECT_EQ(after, unchanged) << "nothing else is written";

    // The whole way to the service.
    screen->contributeBarButtonItem()->trigger();
    harness().settle();
    // The question has to be answered before the contribution goes on to the thank-you alert; the
    // service's record is read after that.
    ASSERT_TRUE(answer(QStringLiteral("No")));
    ASSERT_TRUE(waitForAlert(QStringLiteral("Thank you for your contribution to our service.")));
    EXPECT_EQ(lastContribution().titleId, disc->serviceId());

    // Clearing the search empties the list and disables the button.
    clearSearchText(list);
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_FALSE(screen->contributeBarButtonItem()->isEnabled());
}

// The search fields these screens make first responder as they open used to show a caret
// without the keyboard focus: the keys a person typed went nowhere.
TEST_F(TVSeriesSearchTest, TheSearchesTakeTheKeysAsTheyOpen)
{
    for (const bool series : {true, false}) {
        SCOPED_TRACE(series ? "TV series search" : "child movie search");
        newHarness(ScreenHarness::Device::Phone, ScreenHarness::Theme::White, true);
        platform::ViewController *screen = nullptr;
        // Points into the screen opened in this pass, so it is set again on each pass.
        ContributionCollectionItemSearch *list = nullptr;
        if (series) {
            auto *opened = openSeriesSearch(storedDisc());
            screen = opened;
            list = &opened->search();
        } else {
            auto *opened = openMovieSearch();
            screen = opened;
            list = &opened->search();
        }
        // WindowInput names no field and sends keys to whatever has the focus, unlike the harness,
        // which is told where to type. That is why search() is not used here and the focus is
        // checked first.
        EXPECT_EQ(WindowInput::focusWidget(), list->searchBar()->textField()->editor());
        WindowInput::type(QStringLiteral("Alien"));
        WindowInput::key(Qt::Key_Return);
        // The keys were sent directly, so the waiting half of search() is called on its own.
        waitUntilSearched(*list, screen);
        EXPECT_EQ(list->searchBar()->text(), u"Alien");
        EXPECT_FALSE(list->items().isEmpty());
    }
}

} // namespace
} // namespace filvano::test
