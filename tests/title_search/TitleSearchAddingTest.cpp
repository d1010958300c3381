// The title search's adding as a part of its own, on a bare screen whose results the test sets:
// only checked results go, only the added ones lose their checks, and a failure unchecks and
// refills exactly the failed ones.
#include "TitleSearchFixture.h"

#include "adding/TitleSearchAdding.h"
#include "adding/TitleSearchRules.h"
#include "model/MovieItem.h"
#include "platform/foundation/Error.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using TitleSearchRules::isCheckedKey;
using TitleSearchRules::userInfoFlag;

// Takes the search screen's place for the adding part, handing itself over both as view controller
// and as host. It counts reloads and keeps the refilled items, so a test can read what the part
// asked of its screen.
class AddingHostScreen : public FVBaseViewController, public TitleSearchAdding::Host {
public:
    AddingHostScreen() : adding(*this, *this) {}

    std::optional<CollectionItemList> results() const override { return shown; }
    void reloadResults() override { ++reloads; }
    void updateUI() override {}
    // Answers at once with the very records it was given, so the part's follow-up has run before
    // this call returns and no fill has to be waited for.
    void refill(const CollectionItemList &items, std::function<void(const CollectionItemList &filled)> completion) override
    {
        refilled += items;
        completion(items);
    }
    void showPersonalizationSettings() override {}

    // Unset means that no search has brought a list yet, which differs from an empty list;
    // NoResultsYetAddsNothing relies on that.
    std::optional<CollectionItemList> shown;
    CollectionItemList refilled;
    int reloads = 0;
    // Declared last, so it is built after the fields its host methods use and destroyed before
    // them.
    TitleSearchAdding adding;
};

class TitleSearchAddingTest : public TitleSearchTest {
protected:
    AddingHostScreen *showHost()
    {
        auto *host = new AddingHostScreen;
        root->present(new FVBaseNavigationController(host), false);
        harness->settle();
        return host;
    }
    static CollectionItemPtr result(const QString &id, bool checked)
    {
        CollectionItemPtr item = MovieItem::movieItemWithServiceId(id);
        item->setUserInfoValue(checked, isCheckedKey);
        return item;
    }
};

TEST_F(TitleSearchAddingTest, OnlyTheCheckedResultsAreAddedAndUnchecked)
{
    settings().setPersonalizationType(0);
    AddingHostScreen *host = showHost();
    const CollectionItemPtr wanted = result(QStringLiteral("M7002"), true);
    const CollectionItemPtr other = result(QStringLiteral("M7001"), false);
    // The unchecked result stands first, so taking the first row instead of the checked one would
    // fail.
    host->shown = CollectionItemList{other, wanted};
    EXPECT_EQ(host->adding.checkedItems(), CollectionItemList{wanted});

    host->adding.addCheckedItems();
    harness->advance(1000);
    // The adding interactor finishing does not mean the sync queue is empty, so the test also
    // waits for idle before it reads the service's account.
    EXPECT_TRUE(waitFor([&] { return !host->adding.interactor()->isAdding(); }));
    waitForIdle();
    EXPECT_TRUE(service->account(username).movies.contains(QStringLiteral("M7002")));
    EXPECT_FALSE(service->account(username).movies.contains(QStringLiteral("M7001")));
    EXPECT_FALSE(userInfoFlag(wanted, isCheckedKey));
    EXPECT_GT(host->reloads, 0);
}

TEST_F(TitleSearchAddingTest, AFailureUnchecksAndRefillsOnlyTheFailedResultsAndSaysSo)
{
    AddingHostScreen *host = showHost();
    const CollectionItemPtr failed = result(QStringLiteral("M7002"), true);
    const CollectionItemPtr kept = result(QStringLiteral("M7001"), true);
    host->shown = CollectionItemList{failed, kept};

    // Reports the failure straight to the part, with no request sent, so only the handling of the
    // failed ids is under test. M7001 is checked too but not named in the list.
    host->adding.addToCollectionDidFail({QStringLiteral("M7002")},
                                        platform::Error(QStringLiteral("test"), 1, QStringLiteral("The service refused the title")));
    harness->settle();
    EXPECT_FALSE(userInfoFlag(failed, isCheckedKey));
    // A title that did not fail keeps its check, so the user need not choose it again.
    EXPECT_TRUE(userInfoFlag(kept, isCheckedKey));
    EXPECT_EQ(host->refilled, CollectionItemList{failed});
    EXPECT_FALSE(alertTexts().isEmpty()) << "the failure is shown, never swallowed";
}

// The host's list is never set here, so both the add command and a late success message meet a
// screen without results and must do nothing.
TEST_F(TitleSearchAddingTest, NoResultsYetAddsNothing)
{
    AddingHostScreen *host = showHost();
    host->adding.addCheckedItems();
    host->adding.addToCollectionDidSucceed({QStringLiteral("M7002")});
    harness->settle();
    EXPECT_FALSE(host->adding.interactor()->isAdding());
    EXPECT_TRUE(host->refilled.isEmpty());
}

} // namespace
} // namespace filvano::test
