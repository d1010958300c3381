/*
 * Requests for display images are followed from call to callback. A cached image is delivered
 * before the request returns; otherwise an operation is registered under the cover's key, does its
 * work on a queue and delivers on the main queue. The create route reads stored files and the load
 * route downloads a thumbnail. Tests suspend a queue to hold requests in a known state, then
 * resume it and drain the main queue to see what arrives and what must not. Download errors and
 * the byte limit of the memory cache are tested directly.
 */
#include "CoversFixture.h"

#include "model/CoverDownload.h"
#include "model/DiscItem.h"
#include "model/MovieItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "service/CoverFetch.h"

#include <atomic>
#include <future>

using namespace filvano::test;

namespace {

// What a display request delivered, in order.
struct Delivered {
    // The two lists grow together, so one index describes one delivery.
    QList<platform::Image> images;
    QList<bool> fromCache;
    int count() const { return int(images.size()); }
    CollectionItem::CoverCallback callback()
    {
        // The callback writes through a plain pointer, so the object must stay alive and in place
        // until its request has delivered or been cancelled.
        return [this](const platform::Image &image, bool cached) {
            images.append(image);
            fromCache.append(cached);
        };
    }
};

} // namespace

class DisplayCoversTest : public CoversTest {
protected:
    // Gives a disc with a front cover on disk, so the create route has a file to decode. The
    // EXPECT inside reports a failed save without stopping the test.
    std::shared_ptr<DiscItem> storedDisc(const QString &id, const QSize &cover = {200, 280})
    {
        auto disc = DiscItem::initWithServiceId(id);
        disc->setDataValue(QStringLiteral("Blu-ray"), QStringLiteral("disc_item_type_name"));
        disc->setDataValue(QStringLiteral("A Title"), QStringLiteral("title"));
        disc->setFrontCoverSize(2);
        EXPECT_TRUE(disc->setFrontCover(image(cover.width(), cover.height())).ok());
        return disc;
    }
};

TEST_F(DisplayCoversTest, ACoverIsMadeOnceThenComesFromTheCache)
{
    // 470 x 600 has the proportions of the 47 x 60 box, so the scaled image can be exactly 94 x
    // 120.
    auto disc = storedDisc(QStringLiteral("D10"), {470, 600});
    Delivered first;
    disc->createImageWithCoverType(CoverImageType::SmallList, {47, 60}, first.callback());
    // Still 0 because delivery needs the main queue, and this thread has not run it yet.
    EXPECT_EQ(first.count(), 0); // made on the create queue
    ASSERT_TRUE(waitFor([&] { return first.count() == 1; }));
    EXPECT_FALSE(first.fromCache.at(0));
    // Decoded and scaled to the row's box at the screen scale.
    EXPECT_EQ(first.images.at(0).image().size(), QSize(94, 120));
    EXPECT_EQ(first.images.at(0).scale(), 2.0);
    // The entry of a finished request has to go, or the map would keep growing and a later cancel
    // would act on a dead operation.
    EXPECT_TRUE(CollectionItem::coversOperations().isEmpty());

    Delivered second;
    disc->createImageWithCoverType(CoverImageType::SmallList, {47, 60}, second.callback());
    // An ASSERT without waiting: a cached image must be there at once, and the next line reads
    // index 0.
    ASSERT_EQ(second.count(), 1); // before the request returned
    EXPECT_TRUE(second.fromCache.at(0));

    // Once removed from the cache, the next request makes the image again.
    disc->removeCoverFromCacheWithCoverType(CoverImageType::SmallList, {47, 60});
    // The callback says the image is not from the cache, which proves that the removal hit the
    // same key the request uses.
    Delivered third;
    disc->createImageWithCoverType(CoverImageType::SmallList, {47, 60}, third.callback());
    ASSERT_TRUE(waitFor([&] { return third.count() == 1; }));
    EXPECT_FALSE(third.fromCache.at(0));

    // A changed cover gets a new key and is made afresh.
    disc->setDataValue(qint64(99), QStringLiteral("covers_changed"));
    Delivered fourth;
    disc->createImageWithCoverType(CoverImageType::SmallList, {47, 60}, fourth.callback());
    ASSERT_TRUE(waitFor([&] { return fourth.count() == 1; }));
    EXPECT_FALSE(fourth.fromCache.at(0));
}

TEST_F(DisplayCoversTest, WithoutAStoredCoverListsGetNoImageAndTheWallAPlaceholder)
{
    auto disc = DiscItem::initWithServiceId(QStringLiteral("D11"));
    disc->setDataValue(QStringLiteral("No Cover Here"), QStringLiteral("title"));
    Delivered list;
    Delivered wall;
    // Both requests find no file. The list kind reports that with a null image, while the wall
    // kind draws the title.
    disc->createImageWithCoverType(CoverImageType::BigList, {94, 120}, list.callback());
    disc->createImageWithCoverType(CoverImageType::Wall, {100, 140}, wall.callback());
    ASSERT_TRUE(waitFor([&] { return list.count() == 1 && wall.count() == 1; }));
    EXPECT_TRUE(list.images.at(0).isNull());
    // 100 x 140 points at the fixture's scale of 2.
    EXPECT_EQ(wall.images.at(0).image().size(), QSize(200, 280));
    // Nothing to cache for the list, so it is made again next time.
    EXPECT_FALSE(CollectionItem::coversCache().object(disc->coverIdForCoverType(CoverImageType::BigList, {94, 120})));
}

TEST_F(DisplayCoversTest, ACancelledRequestNeverCallsBack)
{
    auto disc = storedDisc(QStringLiteral("D12"));
    auto &queue = CollectionItem::coversCreateOperationQueue();
    // Suspended so that the request surely stays pending until it has been cancelled.
    queue.setSuspended(true);
    Delivered delivered;
    disc->createImageWithCoverType(CoverImageType::Wall, {100, 140}, delivered.callback());
    // The entry is made while the request is issued, before work starts; this is what makes an
    // early cancel possible.
    EXPECT_EQ(CollectionItem::coversOperations().size(), 1);
    disc->cancelLoadImageWithCoverType(CoverImageType::Wall, {100, 140});
    EXPECT_TRUE(CollectionItem::coversOperations().isEmpty());
    queue.setSuspended(false);
    queue.waitUntilAllOperationsAreFinished();
    // Time for a stray delivery to show up. Checking right away would pass even if one were
    // waiting in the main queue.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(delivered.count(), 0);
    disc->cancelLoadImageWithCoverType(CoverImageType::Wall, {100, 140}); // nothing pending: no effect

    // Made, but cancelled before its delivery ran: a reused cell must not get it.
    disc->createImageWithCoverType(CoverImageType::BigList, {94, 120}, delivered.callback());
    // Waiting here blocks the main thread, so the image gets made but its delivery cannot run yet.
    // The cancel that follows lands exactly between the two.
    CollectionItem::coversOperations().value(disc->coverIdForCoverType(CoverImageType::BigList, {94, 120}))
        ->waitUntilFinished();
    disc->cancelLoadImageWithCoverType(CoverImageType::BigList, {94, 120});
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(delivered.count(), 0);
}

// A finished request used to remove whatever its key held: a newer request of the same key
// then could no longer be cancelled and delivered into a reused cell.
TEST_F(DisplayCoversTest, AFinishedRequestLeavesANewerPendingRequestCancellable)
{
    auto disc = storedDisc(QStringLiteral("D13"));
    const QSizeF size(100, 140);
    const QString key = disc->coverIdForCoverType(CoverImageType::Wall, size);
    auto &queue = CollectionItem::coversCreateOperationQueue();
    // While suspended, the queue takes in the older request, then the blockers, then the newer
    // one, and that order decides the rest of the test.
    queue.setSuspended(true);

    Delivered older;
    disc->createImageWithCoverType(CoverImageType::Wall, size, older.callback());
    // Holds every worker of the queue between the two requests.
    std::promise<void> release;
    // A shared future lets several operations wait for one release; each blocker holds its own
    // copy.
    auto released = release.get_future().share();
    // One blocker for each worker. The worker that finishes the older request takes up the last
    // blocker, so no worker is free for the newer one.
    for (int worker = 0; worker < queue.maxConcurrentOperationCount(); ++worker)
        queue.addOperation([released] { released.wait(); });
    Delivered newer;
    disc->createImageWithCoverType(CoverImageType::Wall, size, newer.callback());
    // Both requests have the same key, so the map now holds the newer operation in the older one's
    // place.
    const auto newerOperation = CollectionItem::coversOperations().value(key);
    ASSERT_TRUE(newerOperation);

    queue.setSuspended(false);
    ASSERT_TRUE(waitFor([&] { return older.count() == 1; }));
    // The older request has finished and cleaned up. It may remove the entry only if that entry is
    // its own, so the newer one must still be there.
    EXPECT_EQ(CollectionItem::coversOperations().value(key), newerOperation);

    disc->cancelLoadImageWithCoverType(CoverImageType::Wall, size);
    EXPECT_TRUE(newerOperation->isCancelled());
    // Comes after the cancel, so the newer request is already cancelled when a worker reaches it,
    // and before the wait, which would otherwise not end.
    release.set_value();
    queue.waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(newer.count(), 0);
    EXPECT_TRUE(CollectionItem::coversOperations().isEmpty());
}

// Decoding a cover takes milliseconds; on the main thread a wall would stutter while scrolling.
TEST_F(DisplayCoversTest, CoversAreNeverDecodedOnTheMainThread)
{
    // Atomic because the observer is called from several workers at once.
    std::atomic<int> decoded{0}, decodedOnMain{0};
    // The observer is shared by the class and refers to local variables, so it must be removed
    // before this function returns.
    CollectionItem::setCoverDecodeObserver([&] {
        ++decoded;
        if (platform::DispatchQueue::isMainThread())
            ++decodedOnMain;
    });
    auto movie = MovieItem::initWithServiceId(QStringLiteral("M19"));
    // The movie has no stored cover and takes the download route; the discs below cover the route
    // that reads files.
    movie->setDataValue(service->addImage(QStringLiteral("m19.jpg"), jpeg(300, 400)), QStringLiteral("cover_front_thumb"));
    QList<std::shared_ptr<DiscItem>> discs;
    for (int i = 0; i < 6; ++i)
        discs.append(storedDisc(QStringLiteral("D3%1").arg(i)));

    Delivered delivered;
    movie->loadImageWithCoverType(CoverImageType::BigList, {94, 120}, delivered.callback());
    for (const auto &disc : discs) {
        disc->createImageWithCoverType(CoverImageType::Wall, {100, 140}, delivered.callback());
        disc->createImageWithCoverType(CoverImageType::SmallList, {47, 60}, delivered.callback());
    }
    // One movie plus two kinds for six discs makes 13 deliveries. The result is kept in a variable
    // so that the observer can be removed before an ASSERT may leave the function.
    const bool allDelivered = waitFor([&] { return delivered.count() == 1 + 2 * int(discs.size()); });
    CollectionItem::setCoverDecodeObserver(nullptr);
    ASSERT_TRUE(allDelivered);
    // Wall and SmallList decode separately even for the same disc, hence 13. The exact count also
    // shows that the observer was really called, without which the 0 below would prove nothing.
    EXPECT_EQ(decoded.load(), 1 + 2 * int(discs.size()));
    EXPECT_EQ(decodedOnMain.load(), 0);
}

TEST_F(DisplayCoversTest, ARecordNotStoredDownloadsItsThumbnail)
{
    auto movie = MovieItem::initWithServiceId(QStringLiteral("M20"));
    movie->setDataValue(service->addImage(QStringLiteral("m20.jpg"), jpeg(300, 400)), QStringLiteral("cover_front_thumb"));
    Delivered delivered;
    movie->loadImageWithCoverType(CoverImageType::BigList, {94, 120}, delivered.callback());
    ASSERT_TRUE(waitFor([&] { return delivered.count() == 1; }));
    EXPECT_FALSE(delivered.fromCache.at(0));
    // Fills the 188 x 240 pixel box, proportions kept.
    const QSize pixels = delivered.images.at(0).image().size();
    // The larger factor wins: 188 / 300 is about 0.627 and 240 / 400 is 0.6. The width is then 188
    // and the height about 250.7, so the check allows for either rounding.
    EXPECT_EQ(pixels.width(), 188);
    EXPECT_NEAR(pixels.height(), 250, 1);
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/m20.jpg")), 1);

    Delivered again;
    movie->loadImageWithCoverType(CoverImageType::BigList, {94, 120}, again.callback());
    ASSERT_EQ(again.count(), 1);
    EXPECT_TRUE(again.fromCache.at(0));
    // The count is still 1, so the cached image saved a second download.
    EXPECT_EQ(service->peer().requestCount(QStringLiteral("/images/m20.jpg")), 1);
}

TEST_F(DisplayCoversTest, ASecondDownloadRequestCancelsTheFirst)
{
    auto movie = MovieItem::initWithServiceId(QStringLiteral("M21"));
    movie->setDataValue(service->addImage(QStringLiteral("m21.jpg"), jpeg(100, 140)), QStringLiteral("cover_front_thumb"));
    auto &queue = CollectionItem::coversLoadOperationQueue();
    // Keeps the first request waiting until the second has been made; otherwise it might be
    // delivered before it could be cancelled.
    queue.setSuspended(true);
    Delivered first;
    Delivered second;
    movie->loadImageWithCoverType(CoverImageType::Wall, {100, 140}, first.callback());
    movie->loadImageWithCoverType(CoverImageType::Wall, {100, 140}, second.callback());
    queue.setSuspended(false);
    ASSERT_TRUE(waitFor([&] { return second.count() == 1; }));
    // The first operation has to be through, and the main queue drained, before a count of 0 can
    // show that it was dropped.
    queue.waitUntilAllOperationsAreFinished();
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_EQ(first.count(), 0);
    EXPECT_FALSE(second.images.at(0).isNull());
}

TEST_F(DisplayCoversTest, AFailedThumbnailDownloadGivesThePlaceholderAndALogLine)
{
    auto movie = MovieItem::initWithServiceId(QStringLiteral("M22"));
    movie->setDataValue(QStringLiteral("Broken"), QStringLiteral("title"));
    // The server answers normally but the body is no picture, so the failure arises in decoding,
    // not in the transfer.
    movie->setDataValue(service->addImage(QStringLiteral("m22.jpg"), "<html>no image</html>", QStringLiteral("text/html")),
                        QStringLiteral("cover_front_thumb"));
    Delivered list;
    Delivered wall;
    // The two kinds have different keys, so neither request cancels the other and both must call
    // back in spite of the error.
    movie->loadImageWithCoverType(CoverImageType::SmallList, {47, 60}, list.callback());
    movie->loadImageWithCoverType(CoverImageType::Wall, {50, 70}, wall.callback());
    ASSERT_TRUE(waitFor([&] { return list.count() == 1 && wall.count() == 1; }));
    EXPECT_TRUE(list.images.at(0).isNull());
    EXPECT_FALSE(wall.images.at(0).isNull()); // the title on the placeholder
    // At least one line for each of the two requests; further matching lines do no harm.
    EXPECT_TRUE(log().filter(QStringLiteral("Error loading cover:")).size() >= 2);
}

TEST_F(DisplayCoversTest, CoverDownloadErrors)
{
    const QString good = service->addImage(QStringLiteral("good.jpg"), jpeg(60, 80));
    const QString broken = service->addImage(QStringLiteral("broken.jpg"), "not an image", QStringLiteral("text/plain"));
    const QString empty = service->addImage(QStringLiteral("empty.jpg"), QByteArray());

    // This call blocks and returns either an image or an error. The id takes no part in finding
    // the image, but it appears in the message for undecodable data.
    const auto loaded = CollectionItem::loadCoverWithServiceID(QStringLiteral("D30"), QUrl(good));
    ASSERT_TRUE(loaded.ok());
    EXPECT_EQ(loaded.value().size(), QSize(60, 80));

    const auto undecodable = CollectionItem::loadCoverWithServiceID(QStringLiteral("D30"), QUrl(broken));
    ASSERT_FALSE(undecodable.ok());
    // Undecodable and missing covers share domain and code 4; the recovery suggestion is what
    // tells them apart.
    EXPECT_TRUE(undecodable.error().is(QStringLiteral("kFVNetworkManagerErrorDomain"), 4));
    EXPECT_EQ(undecodable.error().localizedDescription(), QStringLiteral("Synchronization Error"));
    EXPECT_TRUE(undecodable.error().localizedRecoverySuggestion().contains(QStringLiteral("'D30'")));

    // An empty body and a refused connection must look the same to the caller. Port 1 on the local
    // machine normally has no listener, so the second fails without a long wait.
    for (const QString &url : {empty, QStringLiteral("http://127.0.0.1:1/none.jpg")}) {
        SCOPED_TRACE(url.toStdString());
        const auto missing = CollectionItem::loadCoverWithServiceID(QStringLiteral("D30"), QUrl(url));
        ASSERT_FALSE(missing.ok());
        EXPECT_TRUE(missing.error().is(QStringLiteral("kFVNetworkManagerErrorDomain"), 4));
        EXPECT_EQ(missing.error().localizedRecoverySuggestion(), QStringLiteral("Can't load title covers"));
    }

    // Without the start-up's fetch (headless tools) no cover is fetched, and nothing hangs.
    CoverDownload::setFetch({});
    const auto unfetched = CollectionItem::loadCoverWithServiceID(QStringLiteral("D30"), QUrl(good));
    // The fetch function is shared, so it is put back before the ASSERT, which could leave the
    // test with downloads switched off for those that follow.
    CoverFetch::install();
    ASSERT_FALSE(unfetched.ok());
    EXPECT_EQ(unfetched.error().localizedRecoverySuggestion(), QStringLiteral("Can't load title covers"));
}

TEST_F(DisplayCoversTest, TheMemoryCacheKeepsToItsByteLimit)
{
    // The limit is 204,800 bytes. Five tiles take 200,000 and a sixth would make 240,000, so of
    // ten tiles at most five can stay.
    ImageMemoryCache cache(200 * 1024);
    const platform::Image tile(QImage(100, 100, QImage::Format_ARGB32)); // 40,000 bytes
    for (int i = 0; i < 10; ++i)
        cache.setObject(tile, QString::number(i));
    EXPECT_LE(cache.totalCost(), cache.costLimit());
    EXPECT_LT(cache.count(), 10);
    EXPECT_TRUE(cache.object(QStringLiteral("9"))); // the most recent stay
    // Room is made from the oldest end, so the first tile is gone by the time the tenth is stored.
    EXPECT_FALSE(cache.object(QStringLiteral("0")));
    // 400 x 400 at 4 bytes a pixel is 640,000 bytes, more than the whole limit, so the image is
    // not kept.
    cache.setObject(platform::Image(QImage(400, 400, QImage::Format_ARGB32)), QStringLiteral("huge"));
    EXPECT_FALSE(cache.object(QStringLiteral("huge")));
    // A null image is not stored, so a failed result cannot later pass for a cached cover.
    cache.setObject(platform::Image(), QStringLiteral("null"));
    EXPECT_FALSE(cache.object(QStringLiteral("null")));
}
