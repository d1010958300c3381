#include "DetailsScreenFixture.h"

#include "details/DetailsMediaLoader.h"
#include "details/DetailsScreenKinds.h"
#include "model/DiscItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/CollectionView.h"
#include "platform/views/CollectionViewFlowLayout.h"
#include "platform/views/ImageView.h"
#include "service/User.h"
#include "support/Waits.h"

#include <gtest/gtest.h>
#include <memory>

namespace filvano::test {
namespace {

// The loader on its own: a bare collection view without a head cell stands for the screen.
class DetailsMediaLoaderTest : public DetailsScreenTest {
protected:
    std::unique_ptr<DetailsMediaLoader> makeLoader(const CollectionItemPtr &item, bool stored)
    {
        m_collection = std::make_unique<platform::CollectionView>(new platform::CollectionViewFlowLayout);
        DetailsMediaLoader::Host host;
        host.item = [item] { return item; };
        host.storedInCatalogue = [stored] { return stored; };
        host.ownerSupports = [this](qint64) { return ownerSupports; };
        host.collectionView = [this] { return m_collection.get(); };
        host.topCell = [] { return nullptr; };
        host.isScrolling = [this] { return scrolling; };
        host.friendsFound = [this](bool any) { friendsAnswers.append(any); };
        host.ratingChanged = [this] { ++ratingChanges; };
        return std::make_unique<DetailsMediaLoader>(std::move(host));
    }

    // A timeout ends the test.
    static void waitFor(DetailsMediaLoader &loader, const filvano::test::CallSite &where = filvano::test::CallSite::current())
    {
        requireReached(platform::DispatchQueue::drainMain(std::chrono::seconds(20), [&loader] {
            return loader.queue().operationCount() == 0 && loader.inFriendsCollectionQueue().operationCount() == 0;
        }), "the loader's queues", where);
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(20));
    }

    bool scrolling = false;
    bool ownerSupports = true;
    QList<bool> friendsAnswers;
    int ratingChanges = 0;

private:
    std::unique_ptr<platform::CollectionView> m_collection;
};

// A new rating is shown whoever owns the record, and saved only to the user's own row.
TEST_F(DetailsMediaLoaderTest, ANewRatingIsShownAndSavedOnlyToTheUsersOwnRow)
{
    storeDisc(QStringLiteral("D5001"));
    struct Case {
        const char *name;
        const char *rating;
        bool stored;
        int changes;
        int saved;
    };
    const Case cases[] = {{"friend's copy", "9.5", false, 1, 0}, {"own row", "8.5", true, 1, 1}, {"unchanged", "8.5", true, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->setElementRating(username, QStringLiteral("D5001"), QString::fromLatin1(c.rating));
        auto item = DiscItem::discTitleWithServiceId(QStringLiteral("D5001"));
        ASSERT_TRUE(item->loadFromDatabase().ok());
        ratingChanges = 0;
        auto loader = makeLoader(item, c.stored);
        loader->updateRatingIfNeeded();
        waitFor(*loader);
        EXPECT_EQ(ratingChanges, c.changes);
        EXPECT_EQ(item->serviceRating().toDouble(), QString::fromLatin1(c.rating).toDouble());
        EXPECT_EQ(count(QStringLiteral("select count(*) from disc_items where id_on_server = 'D5001' and rating = %1")
                            .arg(QString::fromLatin1(c.rating))),
                  c.saved);
    }
}

// Covers of a record not in the catalogue come from the service and show the front first; a
// friends' list is not asked for when the owner does not allow it, and the button goes off.
TEST_F(DetailsMediaLoaderTest, CoversComeFromTheServiceAndFriendsOnlyWithPermission)
{
    addOnServiceOnly(QStringLiteral("D5002"));
    auto loader = makeLoader(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")), false);
    const qsizetype from = logSize();
    ownerSupports = false;
    loader->loadFriendTileListIfNeeded();
    EXPECT_EQ(friendsAnswers, QList<bool>{false});
    EXPECT_EQ(loader->inFriendsCollectionQueue().operationCount(), 0);
    loader->loadCoversData();
    waitFor(*loader);
    EXPECT_FALSE(commandsSince(from).filter(QStringLiteral("Cover")).isEmpty()) << commandsSince(from).join(u',').toStdString();
    EXPECT_FALSE(loader->frontCoverBoxed().isNull());
    EXPECT_TRUE(loader->isFrontCover());
    EXPECT_TRUE(loader->animationsQueue().isEmpty()) << "without a head cell the covers show when it comes back";
    EXPECT_TRUE(loader->runningAnimations().isEmpty());

    // A failing title still ends its load: the error is reported and no stale cover stays.
    service->failRequestsNamingTitle(QStringLiteral("D5002"));
    loader->loadCoversData();
    waitFor(*loader);
    service->clearFailingTitles();
    EXPECT_TRUE(loader->frontCoverBoxed().isNull());
    EXPECT_FALSE(loader->isLoadingCovers());
}

// One animation at a time: the backdrop waits while the user scrolls, an unknown kind is
// dropped, and a new record forgets what was queued.
TEST_F(DetailsMediaLoaderTest, TheAnimationQueueHoldsTheBackdropWhileScrollingAndResets)
{
    auto loader = makeLoader(DiscItem::discTitleWithServiceId(QStringLiteral("D5002")), false);
    scrolling = true;
    loader->addAnimationWithType(DetailsAnimation::backdrop);
    loader->addAnimationWithType(7);
    EXPECT_EQ(loader->animationsQueue(), (QList<unsigned>{DetailsAnimation::backdrop, 7}));
    scrolling = false;
    loader->startNextAnimation();
    EXPECT_TRUE(loader->animationsQueue().isEmpty());

    scrolling = true;
    loader->addAnimationWithType(DetailsAnimation::backdrop);
    loader->reset();
    EXPECT_TRUE(loader->animationsQueue().isEmpty());
    EXPECT_TRUE(loader->backdrop().isNull());
}

} // namespace
} // namespace filvano::test
