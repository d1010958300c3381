/*
 * Tests a provider that pages through a friend's collection, against the fixture's fake service:
 * first its key mapping and its answer without a friend, then paging, cancelling, reloads and
 * failures on anna's collection. What the provider reports is read from a recording delegate, and
 * what it asks is read from the service's request log. loadedProvider() loads the first sections
 * and then clears that log, so a test's request counts start at zero while the delegate already
 * holds one sections entry. Titles and canned replies must be in place before that call. Requests
 * run on a queue, so a test settles it before it looks at replies.
 */
#include "FriendsTestFixture.h"

#include "friends/FriendsCollectionDataProvider.h"
#include "platform/foundation/Operation.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using namespace filvano::test;

namespace {

// Stores a copy of what each callback passes, in order of arrival. The sections stay optional
// because the tests tell two answers apart: no value when there is no friend, and an empty list
// when the friend's collection is empty.
struct RecordingProviderDelegate : FriendsCollectionDataProviderDelegate {
    std::vector<std::optional<FriendsCollectionSectionList>> sections;
    std::vector<QList<qint64>> loaded;
    std::vector<platform::Error> errors;
    void friendsCollectionDataProviderDidLoadSections(FriendsCollectionDataProvider &,
                                                      const std::optional<FriendsCollectionSectionList> &s) override
    {
        sections.push_back(s);
    }
    void friendsCollectionDataProviderDidLoadDataAtIndexes(FriendsCollectionDataProvider &, const QList<qint64> &i) override
    {
        loaded.push_back(i);
    }
    void friendsCollectionDataProviderDidFailLoadDataWithError(FriendsCollectionDataProvider &, const platform::Error &e) override
    {
        errors.push_back(e);
    }
};

FriendUserPtr friendNamed(const QString &username)
{
    auto user = std::make_shared<FriendUser>();
    user->setUsername(username);
    user->setIsConfirmed(true);
    return user;
}

} // namespace

TEST(FriendCollectionProviderKeys, SortDirectionGroupAndCombineFollowFeedAndSort)
{
    struct Case {
        qint64 feed;
        qint64 sort;
        qint64 direction;
        const char *sortBy;
        const char *directionKey;
        bool combine;
    };
    // Feeds 0 and 1 ignore the sort and direction fields: {1, 3, 0} still gives "lastwatched" and
    // "desc". Feed 2 follows both, with direction 0 as "asc" and 1 as "desc", and title is its one
    // sort that is not combined. Sort 5 has no sort key but keeps its direction, and feed 3 has
    // neither.
    const Case cases[] = {
        {0, 0, 0, "addeddate", "desc", true},     {1, 3, 0, "lastwatched", "desc", true},
        {2, 0, 0, "title", "asc", false},         {2, 0, 1, "title", "desc", false},
        {2, 2, 0, "rating", "asc", true},         {2, 3, 1, "productionyear", "desc", true},
        {2, 4, 0, "runningtime", "asc", true},    {2, 6, 0, "releasedate", "asc", true},
        {2, 7, 0, "addeddate", "asc", true},      {2, 8, 0, "lastwatched", "asc", true},
        {2, 5, 0, nullptr, "asc", true},          {3, 0, 0, nullptr, nullptr, true},
    };
    for (const Case &c : cases) {
        // A new provider for each row, so that a value left by the row before cannot reach this
        // one.
        FriendsCollectionDataProvider provider(nullptr);
        provider.setFeedType(c.feed);
        provider.setSortByType(c.sort);
        provider.setSortDirection(c.direction);
        SCOPED_TRACE(testing::Message() << c.feed << "/" << c.sort << "/" << c.direction);
        // A null QString equals an empty one, so nullptr in the table means that no key is given,
        // whichever of the two comes back.
        EXPECT_EQ(provider.sortByKey(), c.sortBy ? QString::fromLatin1(c.sortBy) : QString());
        EXPECT_EQ(provider.sortDirectionKey(), c.directionKey ? QString::fromLatin1(c.directionKey) : QString());
        EXPECT_EQ(provider.needCombineSections(), c.combine);
    }
    FriendsCollectionDataProvider provider(nullptr);
    EXPECT_EQ(provider.groupFilterKey(), QStringLiteral("Default"));
    provider.setGroupFilter(QStringLiteral("Owned"));
    EXPECT_EQ(provider.groupFilterKey(), QStringLiteral("Owned"));
    // The same "from_to" form is the key of pageLoadingOperations(), which the paging tests below
    // look up.
    EXPECT_EQ(FriendsCollectionDataProvider::pageLoadingRequestKeyFrom(101, 200), QStringLiteral("101_200"));
}

TEST(FriendCollectionProviderKeys, WithoutAFriendReloadAnswersNilSectionsAtOnce)
{
    FriendsCollectionDataProvider provider(nullptr);
    RecordingProviderDelegate delegate;
    provider.setDelegate(&delegate);
    provider.reloadData();
    // Nothing is settled before this check: the delegate has to be called before reloadData()
    // returns. ASSERT guards the index [0] in the next line.
    ASSERT_EQ(delegate.sections.size(), 1u);
    EXPECT_FALSE(delegate.sections[0].has_value());
    EXPECT_EQ(provider.pagedArray(), nullptr);
    EXPECT_EQ(provider.collectionItemAtIndex(0), nullptr);
}

class FriendCollectionProviderTest : public FriendsTest {
protected:
    void SetUp() override
    {
        FriendsTest::SetUp();
        seedAlice();
        // A fatal failure in SetUp() makes GoogleTest skip the test body, so no test runs without
        // a logged-in user.
        ASSERT_TRUE(login(QStringLiteral("alice"), QStringLiteral("pw")).model);
    }

    // Creates the titles on the service and hands them to anna by id. Call it before
    // loadedProvider(), whose first sections count what anna has at that moment.
    void giveAnnaTitles(int count)
    {
        for (const QString &id : service->addGeneratedDiscTitles(QStringLiteral("FC"), count))
            service->addTitleFromAnotherDevice(QStringLiteral("anna"), id);
    }

    // The provider on anna with the Collection feed by title, its sections loaded.
    std::unique_ptr<FriendsCollectionDataProvider> loadedProvider()
    {
        auto provider = std::make_unique<FriendsCollectionDataProvider>(friendNamed(QStringLiteral("anna")));
        provider->setDelegate(&delegate);
        // The change of feed type starts the sections request, with no call of reloadData(), so
        // the delegate has to be set before this line to record the answer.
        provider->setFeedType(2);
        settleFriendsQueue();
        // Takes the first sections request out of the log, so sectionRequests() counts later
        // reloads alone. The delegate is not cleared and keeps its first entry.
        service->peer().clearRequests();
        return provider;
    }

    // A reply may start further requests (a reload): settle until none is left.
    void settleAll()
    {
        do
            settleFriendsQueue();
        while (FriendsNetworkManager::sharedManager().queue().operationCount() > 0);
    }

    // "from_to" of every page request since the log was cleared, in order.
    QStringList pageLog() const
    {
        QStringList pages;
        for (const RecordedRequest &r : service->peer().requests())
            if (r.query.value(QStringLiteral("command")) == QLatin1String("GetFriendUserCollection"))
                pages << r.query.value(QStringLiteral("from")) + QLatin1Char('_') + r.query.value(QStringLiteral("to"));
        return pages;
    }
    // Adds 1 for each match. The whole command is compared because the page command,
    // "GetFriendUserCollection", is a prefix of this one.
    int sectionRequests() const
    {
        int count = 0;
        for (const RecordedRequest &r : service->peer().requests())
            count += r.query.value(QStringLiteral("command")) == QLatin1String("GetFriendUserCollectionSections");
        return count;
    }

    // A fixture member, so it outlives the provider, which is a local of the test body and calls
    // it by pointer.
    RecordingProviderDelegate delegate;
};

// 250 titles make the pages 1_100, 101_200 and 201_250. Request ranges count from one and include
// both ends, while the indexes passed to the provider and reported by it count from zero.
TEST_F(FriendCollectionProviderTest, ReadsLoadTheirPageAndNeighboursWithOneBasedRanges)
{
    giveAnnaTitles(250);
    auto provider = loadedProvider();
    ASSERT_EQ(delegate.sections.size(), 1u);
    ASSERT_TRUE(delegate.sections[0].has_value());
    ASSERT_EQ(provider->pagedArray()->count(), 250);
    EXPECT_EQ(provider->friendCollectionSections()->last().lastSectionIndex(), 250);

    // A read of a missing item returns null at once and starts its page. Index 0 is on page 1,
    // which has no page before it, so just pages 1 and 2 are asked.
    EXPECT_EQ(provider->collectionItemAtIndex(0), nullptr);
    EXPECT_EQ(QStringList(provider->pageLoadingOperations().keys()).size(), 2);
    EXPECT_TRUE(provider->pageLoadingOperations().contains(QStringLiteral("1_100")));
    EXPECT_TRUE(provider->pageLoadingOperations().contains(QStringLiteral("101_200")));
    settleFriendsQueue();
    QStringList first = pageLog();
    first.sort(); // the client's queue runs them side by side
    // "101_200" sorts before "1_100" because the second characters differ and '0' comes before
    // '_'.
    EXPECT_EQ(first, (QStringList{"101_200", "1_100"}));

    service->peer().clearRequests();
    // Index 150 is on page 2, whose neighbours are 1 and 3. Page 3 is the one still missing, and
    // its range stops at the last title, 250, not at 300.
    provider->collectionItemAtIndex(150);
    settleFriendsQueue();
    EXPECT_EQ(pageLog(), QStringList{"201_250"}) << "pages 2 and 1 are loaded already";
    const RecordedRequest last = service->lastRequestOf(QStringLiteral("GetFriendUserCollection"));
    EXPECT_EQ(last.query.value(QStringLiteral("sortby")), QStringLiteral("title"));
    EXPECT_EQ(last.query.value(QStringLiteral("sortdirection")), QStringLiteral("asc"));
    EXPECT_EQ(last.query.value(QStringLiteral("groupfilter")), QStringLiteral("Default"));
    EXPECT_FALSE(last.query.contains(QStringLiteral("section")));

    // Pages 1 and 2 came in either order, but page 3 was asked after both had settled, so it is
    // the last entry. Its range 201_250 is reported as the 50 indexes 200 to 249.
    ASSERT_EQ(delegate.loaded.size(), 3u);
    EXPECT_EQ(delegate.loaded.back().size(), 50);
    EXPECT_EQ(delegate.loaded.back().front(), 200);
    const CollectionItemPtr item = provider->collectionItemAtIndex(249);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->user(), provider->friendUser());
    EXPECT_TRUE(delegate.errors.empty());
}

TEST_F(FriendCollectionProviderTest, AReadInTheMiddleAsksItsPageFirstThenBothNeighbours)
{
    giveAnnaTitles(250);
    auto provider = loadedProvider();
    // Page 2 is the middle of three and none is loaded yet, so this one read sends three requests.
    provider->collectionItemAtIndex(150);
    settleFriendsQueue();
    QStringList pages = pageLog();
    // The client's queue runs them side by side, so the log's order is not the asking order.
    pages.sort();
    EXPECT_EQ(pages, (QStringList{"101_200", "1_100", "201_250"}));
    // A finished operation leaves the map, which holds just the pages still on their way.
    EXPECT_TRUE(provider->pageLoadingOperations().isEmpty());
}

TEST_F(FriendCollectionProviderTest, AReadCancelsPagesItNoLongerWantsAndACancelledPageNeverAnswers)
{
    giveAnnaTitles(350);
    auto provider = loadedProvider();
    // The pages are held on their way: one already answered cannot be cancelled any more.
    const QString pageCommand = QStringLiteral("GetFriendUserCollection");
    service->stallCommand(pageCommand, std::chrono::minutes(1));
    provider->collectionItemAtIndex(0);   // pages 1, 2
    // Index 349 is on page 4, the last one, so it wants pages 4 and 3 and neither of the two asked
    // just before.
    provider->collectionItemAtIndex(349); // pages 4, 3: cancels 1 and 2
    const auto operations = provider->pageLoadingOperations();
    // A cancelled operation stays in the map until its end has been handled, so 1_100 is still
    // found here, marked as cancelled.
    ASSERT_TRUE(operations.contains(QStringLiteral("1_100")));
    EXPECT_TRUE(operations.value(QStringLiteral("1_100"))->isCancelled());
    EXPECT_FALSE(operations.value(QStringLiteral("301_350"))->isCancelled());
    // Lifted before settling, since the queue cannot drain while the pages are held for a minute.
    service->stallCommand(pageCommand, std::chrono::milliseconds(0));
    settleFriendsQueue();
    EXPECT_FALSE(provider->pagedArray()->isPageLoaded(1));
    EXPECT_FALSE(provider->pagedArray()->isPageLoaded(2));
    EXPECT_TRUE(provider->pagedArray()->isPageLoaded(3));
    EXPECT_TRUE(provider->pagedArray()->isPageLoaded(4));

    // A read of a cancelled page asks it again.
    service->peer().clearRequests();
    provider->collectionItemAtIndex(50);
    settleFriendsQueue();
    EXPECT_TRUE(provider->pagedArray()->isPageLoaded(1));
    // Tests for membership and not for the whole log, because the read of index 50 also wants page
    // 2, which was cancelled too.
    EXPECT_TRUE(pageLog().contains(QStringLiteral("1_100")));
}

TEST_F(FriendCollectionProviderTest, EmptyCollectionGivesNoSectionsAndNoElements)
{
    auto provider = loadedProvider();
    ASSERT_EQ(delegate.sections.size(), 1u);
    // The list has a value but is empty: the service did answer. Without a friend the delegate
    // gets no value instead.
    ASSERT_TRUE(delegate.sections[0].has_value());
    EXPECT_TRUE(delegate.sections[0]->isEmpty());
    ASSERT_NE(provider->pagedArray(), nullptr);
    EXPECT_EQ(provider->pagedArray()->count(), 0);
    // With a count of 0 even index 0 is out of range, so the read returns null and no page is
    // asked.
    EXPECT_EQ(provider->collectionItemAtIndex(0), nullptr);
    settleFriendsQueue();
    EXPECT_TRUE(pageLog().isEmpty());
}

TEST_F(FriendCollectionProviderTest, OnlyChangedValuesReloadButEverySearchAssignmentDoes)
{
    giveAnnaTitles(120);
    auto provider = loadedProvider();
    // The provider holds these values already: feed 2 from loadedProvider(), and sort 0 and
    // direction 0 from its start, so none of the three setters sends a request.
    provider->setFeedType(2);
    provider->setSortByType(0);
    provider->setSortDirection(0);
    settleFriendsQueue();
    EXPECT_EQ(sectionRequests(), 0);

    provider->setSearchFilter(QStringLiteral("Title 11"));
    settleFriendsQueue();
    // The same text again. The queue is settled between the two assignments, so both requests run
    // to their end and are counted.
    provider->setSearchFilter(QStringLiteral("Title 11"));
    settleFriendsQueue();
    EXPECT_EQ(sectionRequests(), 2);
    EXPECT_EQ(service->lastRequestOf(QStringLiteral("GetFriendUserCollectionSections")).query.value(QStringLiteral("searchfilter")),
              QStringLiteral("Title 11"));
    // "Generated Title 11" and 110 to 119.
    EXPECT_EQ(provider->pagedArray()->count(), 11);

    provider->setSortDirection(1);
    settleFriendsQueue();
    EXPECT_EQ(sectionRequests(), 3);
    // Sorting by title is the case where needCombineSections() is false, and the parameter is then
    // left out of the request.
    EXPECT_FALSE(service->lastRequestOf(QStringLiteral("GetFriendUserCollectionSections")).query.contains(QStringLiteral("combine")));
}

TEST_F(FriendCollectionProviderTest, AReadDuringAReloadLeavesItsSectionsRequestRunning)
{
    giveAnnaTitles(150);
    auto provider = loadedProvider();
    provider->reloadData();
    // Taken before the read, so the checks below watch this very operation and not one that might
    // have replaced it.
    const auto sections = provider->sectionsOperation();
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(provider->collectionItemAtIndex(10), nullptr) << "the old array stays readable";
    EXPECT_FALSE(sections->isCancelled());
    // While the sections are being reloaded, a read of a missing page starts no page request.
    EXPECT_TRUE(provider->pageLoadingOperations().isEmpty());
    settleFriendsQueue();
    EXPECT_EQ(delegate.sections.size(), 2u) << "the reload completes";
    // The read during the reload is not caught up on afterwards: a page is asked again when it is
    // next read.
    EXPECT_TRUE(pageLog().isEmpty());
}

TEST_F(FriendCollectionProviderTest, AChangedCollectionBetweenPagesReloadsOnce)
{
    giveAnnaTitles(250);
    auto provider = loadedProvider();
    const std::optional<qint64> before = provider->currentTimestamp();
    ASSERT_TRUE(before.has_value());
    // Moves the collection's date one minute past the stamp that came with the sections, so the
    // next page replies carry a different one.
    service->setSynchronizedDate(QStringLiteral("anna"), QDateTime::fromSecsSinceEpoch(*before + 60, QTimeZone::utc()));
    provider->collectionItemAtIndex(0);
    // The page replies start a reload, so settling the queue a single time could stop too early.
    // Pages 1 and 2 both carry the new stamp, yet one reload follows.
    settleAll();
    EXPECT_EQ(sectionRequests(), 1);
    ASSERT_EQ(delegate.sections.size(), 2u);
    EXPECT_EQ(provider->currentTimestamp(), *before + 60);
    EXPECT_TRUE(delegate.loaded.empty()) << "pages of the old stamp are dropped";

    // The sections now have the new stamp, so the same read loads its page normally and starts no
    // further reload.
    provider->collectionItemAtIndex(0);
    settleAll();
    EXPECT_EQ(sectionRequests(), 1);
    EXPECT_TRUE(provider->pagedArray()->isPageLoaded(1));
}

TEST_F(FriendCollectionProviderTest, PageAndSectionFailuresAreReportedAndKeepWhatWasThere)
{
    giveAnnaTitles(150);
    auto provider = loadedProvider();
    service->setStatusOverride(QStringLiteral("GetFriendUserCollection"), QStringLiteral("failed"), QStringLiteral("Down"));
    provider->collectionItemAtIndex(0);
    settleAll();
    // One error for each page asked: 1_100 and its neighbour 101_150.
    EXPECT_EQ(delegate.errors.size(), 2u);
    EXPECT_FALSE(provider->pagedArray()->isPageLoaded(1));
    // Failed pages leave the map as well, so a later read is free to ask them again.
    EXPECT_TRUE(provider->pageLoadingOperations().isEmpty());

    service->clearOverrides();
    service->setStatusOverride(QStringLiteral("GetFriendUserCollectionSections"), QStringLiteral("failed"), QStringLiteral("Down"));
    provider->reloadData();
    settleAll();
    EXPECT_EQ(delegate.errors.size(), 3u);
    EXPECT_EQ(provider->pagedArray()->count(), 150) << "the sections stay";
    // A failed reload has to end the reloading state, since reads start no pages while a reload
    // runs.
    EXPECT_FALSE(provider->isReloading());
}

TEST_F(FriendCollectionProviderTest, APageThatDoesNotFitReloadsOnceThenIsPaddedUnderTheSameStamp)
{
    // The pages can hold 149 titles, while the reply below announces 150. The range 101_150 then
    // brings 49 items where 50 are expected.
    giveAnnaTitles(149);
    // Sections that count one title more than the pages hold, under the collection's own stamp.
    const QString stamp = FakeTitleService::serviceDate(service->account(QStringLiteral("anna")).synchronizedDate);
    // Must be set before loadedProvider(), which loads the sections. The stamp is captured by
    // value because the service keeps the handler. It equals the collection's own stamp, so the
    // count is the sole mismatch.
    service->setReply(QStringLiteral("GetFriendUserCollectionSections"), [stamp](const RecordedRequest &) {
        const FakeTitleService::Node section{QStringLiteral("Section"),
                                             {{QStringLiteral("StartingLetter"), QStringLiteral("G")},
                                              {QStringLiteral("ElementCount"), QStringLiteral("150")}},
                                             {},
                                             {}};
        FakeResponse reply;
        reply.body = FakeTitleService::responseXml(
            QStringLiteral("ok"), {FakeTitleService::Node{QStringLiteral("Sections"), {{QStringLiteral("SynchronizedDate"), stamp}}, {}, {section}}});
        return reply;
    });
    auto provider = loadedProvider();
    ASSERT_EQ(provider->pagedArray()->count(), 150);

    provider->collectionItemAtIndex(120);
    settleAll();
    EXPECT_EQ(sectionRequests(), 1) << "the short page reloads once";
    EXPECT_TRUE(delegate.errors.empty());

    // The reload brought the same stamp and the same count, so a further one could not help. The
    // short page is now accepted, which keeps the provider from reloading without end.
    provider->collectionItemAtIndex(120);
    settleAll();
    EXPECT_EQ(sectionRequests(), 1) << "the same stamp again: no second reload";
    ASSERT_TRUE(provider->pagedArray()->isPageLoaded(2));
    // Index 148 is the 149th title, the last real one. Index 149 is the padded place: its page
    // counts as loaded, but the item is null.
    EXPECT_NE(provider->collectionItemAtIndex(148), nullptr);
    EXPECT_EQ(provider->collectionItemAtIndex(149), nullptr);
}
