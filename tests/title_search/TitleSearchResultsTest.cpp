// The title search's results as a part of their own, on a bare screen whose kind, country and
// add queue the test sets: the query, the no-results state, and checks refused on busy rows.
#include "TitleSearchFixture.h"

#include "adding/TitleSearchResults.h"
#include "adding/TitleSearchRules.h"
#include "platform/views/TableView.h"
#include "ui/controls/ProgressView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using TitleSearchRules::isCheckedKey;
using TitleSearchRules::userInfoFlag;

// Gives the results part fixed answers: the movie kind and no country, so a text is looked up as a
// movie title. What the part reports back is kept in the fields for the tests to read.
class ResultsHostScreen : public platform::ViewController, public TitleSearchResults::Host {
public:
    ResultsHostScreen() : results(*this, *this) {}

    TitleSearchRules::SearchKind currentCollectionItemType() const override { return TitleSearchRules::SearchKind::movie; }
    int currentDiscType() const override { return 0; }
    QVariantMap addItemCountry() const override { return {}; }
    void setNoResultsShown(bool shown) override { noResults = shown; }
    void updateUI() override { ++updates; }
    void reportMissingTitle() override {}
    bool isInAddQueue(const QString &serviceId) const override { return adding.contains(serviceId); }

    // Unset until the part reports, so a wait can tell "no answer yet" from the answer "there are
    // results".
    std::optional<bool> noResults;
    int updates = 0;
    QStringList adding;
    TitleSearchResults results;

protected:
    // The part gets its table while the view loads, so a test searches only after showHost has put
    // the screen up.
    void loadView() override
    {
        auto *root = new platform::View;
        auto *table = new platform::TableView(platform::TableView::Style::Plain, root);
        results.setTableView(table);
        setView(root);
    }
};

class TitleSearchResultsTest : public TitleSearchTest {
protected:
    ResultsHostScreen *showHost()
    {
        auto *host = new ResultsHostScreen;
        root->present(new FVBaseNavigationController(host), false);
        harness->settle();
        return host;
    }
    void searchAndWait(ResultsHostScreen *host, const QString &text)
    {
        // Clears the answer of an earlier search; otherwise the wait below could end on that old
        // value before the new reply came.
        host->noResults.reset();
        host->results.search(text);
        // Done only when the part has reported its no-results state and the progress view is gone
        // from the screen. The fills are waited for on each pass, since a reply handled in between
        // can start new ones.
        ASSERT_TRUE(waitFor([&] {
            host->results.waitUntilFillsFinished();
            return host->noResults.has_value() && !host->view()->viewWithTag(ProgressView::defaultTag);
        }));
        harness->settle();
    }
};

TEST_F(TitleSearchResultsTest, AFoundTitleShowsAsARowAndNothingFoundSaysSo)
{
    ResultsHostScreen *host = showHost();
    // Commands sent while signing in and synchronising are already in the log, so only its growth
    // counts.
    const qsizetype before = service->commandLog().size();
    host->results.search(QString());
    harness->settle();
    EXPECT_EQ(service->commandLog().size(), before) << "an empty text asks nothing";
    EXPECT_FALSE(host->results.items());

    searchAndWait(host, QStringLiteral("Quiet Water"));
    ASSERT_TRUE(host->results.items());
    ASSERT_EQ(host->results.items()->size(), 1);
    EXPECT_EQ(host->results.items()->first()->serviceId(), QStringLiteral("M7002"));
    EXPECT_FALSE(*host->noResults);
    EXPECT_EQ(host->results.numberOfRowsInSection(nullptr, 0), 1);

    // Follows a search that found one title, so the count of 0 also shows that the old row does
    // not stay behind.
    searchAndWait(host, QStringLiteral("zzzz no such title"));
    EXPECT_TRUE(*host->noResults);
    EXPECT_EQ(host->results.numberOfRowsInSection(nullptr, 0), 0);
}

TEST_F(TitleSearchResultsTest, ACheckTogglesAndABusyRowRefusesIt)
{
    ResultsHostScreen *host = showHost();
    searchAndWait(host, QStringLiteral("Quiet Water"));
    ASSERT_EQ(host->results.items()->size(), 1);
    // The search has updated the screen itself, so the toggles are counted from here.
    const int updates = host->updates;

    host->results.checkButtonDidPress(0);
    EXPECT_TRUE(userInfoFlag(host->results.items()->first(), isCheckedKey));
    EXPECT_EQ(host->updates, updates + 1);
    host->results.checkButtonDidPress(0);
    EXPECT_FALSE(userInfoFlag(host->results.items()->first(), isCheckedKey));

    // Being added: the row is busy and keeps its state.
    host->adding = {QStringLiteral("M7002")};
    EXPECT_TRUE(host->results.isBusy(host->results.items()->first()));
    host->results.checkButtonDidPress(0);
    EXPECT_FALSE(userInfoFlag(host->results.items()->first(), isCheckedKey));
    // The list has one row, so index 5 must be turned away before the list is read.
    host->results.checkButtonDidPress(5); // past the end: nothing
    // Four presses, but only the first two changed a check; the busy row and the missing row cause
    // no update.
    EXPECT_EQ(host->updates, updates + 2);
}

} // namespace
} // namespace filvano::test
