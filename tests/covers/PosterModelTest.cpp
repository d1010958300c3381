/*
 * Checks a poster's captions, language names and load keys, and how its images reach a cell or a
 * preview. A cell load is registered by key, fetched on an operation queue and delivered in a
 * later main-queue step, after which the image comes from a cache. Tests therefore start a load,
 * wait for the view to change and count server requests to tell a download from a cache hit.
 * Queue, pending loads and cache are reached through static functions and shared between models,
 * so each loading test uses its own hash.
 */
#include "CoversFixture.h"
#include "FakeLanguages.h"

#include "platform/foundation/Operation.h"
#include "platform/views/ImageView.h"
#include "ui/controls/ProgressView.h"

using namespace filvano::test;

class PosterModelTest : public CoversTest {
protected:
    void SetUp() override
    {
        CoversTest::SetUp();
        languages = FakeLanguages::install();
    }
    void TearDown() override
    {
        languages.reset();
        CoversTest::TearDown();
    }

    // Both sizes are registered under names made from the hash. They differ in pixels, 400 x 600
    // against 100 x 150, so the size of a delivered image tells which one was loaded.
    PosterModel poster(const QString &hash)
    {
        return PosterModel(QStringLiteral("P-") + hash, service->addImage(hash + QStringLiteral("-full.jpg"), jpeg(400, 600)),
                           service->addImage(hash + QStringLiteral("-thumb.jpg"), jpeg(100, 150)), hash);
    }
    int fetches(const QString &name) const { return service->peer().requestCount(QStringLiteral("/images/") + name); }

    std::shared_ptr<void> languages;
};

TEST_F(PosterModelTest, CaptionsAndLanguageNames)
{
    PosterModel model(QStringLiteral("1"), {}, {}, QStringLiteral("h"));
    struct Case {
        qint64 mode;
        qint64 number;
        const char *expected;
    };
    // Number 0 drops the suffix. Mode 7 has no name of its own, so what remains is the suffix with
    // its leading space.
    const Case cases[] = {{0, 0, "Poster"}, {1, 3, "Backdrop #: 3"}, {1, 0, "Backdrop"}, {7, 2, " #: 2"}};
    for (const Case &c : cases) {
        model.setPosterNumber(c.number);
        EXPECT_EQ(model.caption(c.mode), QLatin1String(c.expected));
    }
    EXPECT_EQ(model.languageName(), QStringLiteral("Neutral"));
    // The fake lookup returns an empty map for xx, and the name falls back to Neutral just as it
    // does without a code.
    model.setLanguageCode(QStringLiteral("xx"));
    EXPECT_EQ(model.languageName(), QStringLiteral("Neutral"));
    model.setLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(model.languageName(), QStringLiteral("German"));
    // The hash is followed by 0 for the thumbnail and 1 for the full size, which keeps the two
    // apart in the cache and among the pending loads.
    EXPECT_EQ(model.loadKey(false), QStringLiteral("h-0"));
    EXPECT_EQ(model.loadKey(true), QStringLiteral("h-1"));
}

TEST_F(PosterModelTest, ACellGetsItsThumbnailOnceAndThenFromTheCache)
{
    const PosterModel model = poster(QStringLiteral("a1"));
    platform::ImageView first;
    platform::ImageView second;
    auto &queue = PosterModel::posterImageQueue();
    // Holding the queue back guarantees that the first load is still pending when the second call
    // comes; otherwise the result would depend on timing.
    queue.setSuspended(true);
    model.loadImageForCell(false, &first, {50, 75});
    model.loadImageForCell(false, &second, {50, 75}); // the same image is loading: nothing more
    EXPECT_EQ(PosterModel::pendingLoads().size(), 1);
    queue.setSuspended(false);
    ASSERT_TRUE(waitFor([&] { return !first.image().isNull(); }));
    // The second call was dropped, not added as another receiver, so its view stays empty until it
    // asks again.
    EXPECT_TRUE(second.image().isNull());
    EXPECT_EQ(first.image().image().size(), QSize(100, 150)); // 50 x 75 points at scale 2
    EXPECT_TRUE(PosterModel::pendingLoads().isEmpty());

    model.loadImageForCell(false, &second, {50, 75});
    EXPECT_FALSE(second.image().isNull()); // at once, from the cache
    EXPECT_EQ(fetches(QStringLiteral("a1-thumb.jpg")), 1);

    // The full-size image has a key of its own.
    platform::ImageView full;
    model.loadImageForCell(true, &full, {});
    ASSERT_TRUE(waitFor([&] { return !full.image().isNull(); }));
    EXPECT_EQ(full.image().image().size(), QSize(400, 600));
}

TEST_F(PosterModelTest, ACancelledLoadDeliversNothingAndIsNotCached)
{
    const PosterModel model = poster(QStringLiteral("b1"));
    platform::ImageView cell;
    model.loadImageForCell(false, &cell, {50, 75});
    const auto operation = PosterModel::pendingLoads().value(model.loadKey(false));
    ASSERT_TRUE(operation);
    // The download is done but its main-queue step has not run yet.
    operation->waitUntilFinished();
    model.cancelImageLoading(false);
    // Gives the leftover main-queue step a chance to run. Without it the checks below would pass
    // before a late delivery could show itself.
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(100));
    EXPECT_TRUE(cell.image().isNull());
    EXPECT_FALSE(PosterModel::posterImageCache().object(model.loadKey(false)));
    EXPECT_TRUE(PosterModel::pendingLoads().isEmpty());

    model.loadImageForCell(false, &cell, {50, 75}); // loads again
    ASSERT_TRUE(waitFor([&] { return !cell.image().isNull(); }));
    // A second request proves that the cancelled download was not kept.
    EXPECT_EQ(fetches(QStringLiteral("b1-thumb.jpg")), 2);
}

TEST_F(PosterModelTest, WithoutAURLACellIsLeftAloneAndThePreviewCleared)
{
    PosterModel model(QStringLiteral("c"), QString(), QString(), QStringLiteral("c1"));
    platform::ImageView cell;
    // The views start with an image, so that being left alone can be told from being cleared.
    const platform::Image shown(QImage(4, 4, QImage::Format_RGB32));
    cell.setImage(shown);
    model.loadImageForCell(false, &cell, {50, 75});
    EXPECT_FALSE(cell.image().isNull());
    EXPECT_TRUE(PosterModel::pendingLoads().isEmpty());

    platform::View preview;
    auto *imageView = new platform::ImageView(&preview);
    imageView->setImage(shown);
    ProgressView::showInView(&preview);
    ASSERT_TRUE(preview.viewWithTag(ProgressView::defaultTag));
    // There is no wait here: without a URL the overlay and the old image must be gone when the
    // call returns.
    model.loadImageForPreview(true, imageView, &preview, {});
    EXPECT_FALSE(preview.viewWithTag(ProgressView::defaultTag));
    EXPECT_TRUE(imageView->image().isNull());
}

TEST_F(PosterModelTest, ThePreviewShowsTheFullSizeImageAndDropsItsOverlay)
{
    const PosterModel model = poster(QStringLiteral("d1"));
    platform::View preview;
    auto *imageView = new platform::ImageView(&preview);
    ProgressView::showInView(&preview);
    model.loadImageForPreview(true, imageView, &preview, {});
    ASSERT_TRUE(waitFor([&] { return !imageView->image().isNull(); }));
    // The overlay has to be gone by the time the image is visible, so this is checked without
    // another wait.
    EXPECT_FALSE(preview.viewWithTag(ProgressView::defaultTag));
    EXPECT_EQ(imageView->image().image().size(), QSize(400, 600));
}
