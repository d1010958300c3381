// The list thumbnail of a result row: one download at a time, resized, kept, tried again after
// a failure; the callback always on the main queue.
#include "FakeTitleService.h"
#include "JpegBytes.h"
#include "model/CollectionItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "service/APIRequest.h"
#include "service/ServiceConfiguration.h"
#include "support/TestEnvironment.h"

#include <QImage>
#include <QSemaphore>
#include <chrono>

using filvano::test::FakeTitleService;
using platform::DispatchQueue;

namespace {

QByteArray jpeg(int width, int height)
{
    return filvano::test::plainJpeg(QSize(width, height), Qt::darkCyan);
}

struct Delivery {
    QImage image;
    bool cached = false;
    bool onMainThread = false;
};

class ListThumbnailTest : public filvano::test::TestEnvironment {
protected:
    void SetUp() override
    {
        TestEnvironment::SetUp();
        service.connectClient(std::chrono::seconds(5));
    }
    void TearDown() override
    {
        APIRequest::setTimeoutOverride(std::nullopt);
        ServiceConfiguration::reset();
        TestEnvironment::TearDown();
    }

    FakeTitleService service;
    QList<Delivery> deliveries;

    CollectionItemPtr record(const QString &big, const QString &small = {})
    {
        auto item = CollectionItem::initWithServiceId(QStringLiteral("D1"));
        if (!big.isEmpty())
            item->setUserInfoValue(big, QStringLiteral("FVCollectionItemUserInfoKeyImageURLBig"));
        if (!small.isEmpty())
            item->setUserInfoValue(small, QStringLiteral("FVCollectionItemUserInfoKeyImageURLSmall"));
        item->setThumbnailLoadedCallback([this](const QImage &image, bool cached) {
            deliveries.append({image, cached, DispatchQueue::isMainThread()});
        });
        return item;
    }
    bool waitForDeliveries(qsizetype count)
    {
        return DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return deliveries.size() >= count; });
    }
};

} // namespace

TEST_F(ListThumbnailTest, LoadsOnceAtATimeResizesAndKeepsTheImage)
{
    platform::Device::setScale(2.0);
    const QString big = service.addImage(QStringLiteral("big.jpg"), jpeg(300, 400));
    const QString small = service.addImage(QStringLiteral("small.jpg"), jpeg(30, 40));
    auto item = record(big, small);
    // The download is held until both calls were made: a quick one would be kept before the
    // second call, which then delivers the kept image.
    QSemaphore downloadMayAnswer;
    service.peer().route(QStringLiteral("GET"), QStringLiteral("/images/big.jpg"), [&downloadMayAnswer](const filvano::test::RecordedRequest &) {
        downloadMayAnswer.acquire();
        filvano::test::FakeResponse response;
        response.body = jpeg(300, 400);
        response.contentType = QStringLiteral("image/jpeg");
        return response;
    });

    // The second call finds the load under way and does nothing.
    item->loadThumbnailIfNeeded(false);
    item->loadThumbnailIfNeeded(false);
    downloadMayAnswer.release();
    ASSERT_TRUE(waitForDeliveries(1));
    ASSERT_EQ(deliveries.size(), 1);
    EXPECT_EQ(service.peer().requestCount(QStringLiteral("/images/big.jpg")), 1);
    EXPECT_EQ(service.peer().requestCount(QStringLiteral("/images/small.jpg")), 0);
    EXPECT_TRUE(deliveries[0].onMainThread);
    EXPECT_FALSE(deliveries[0].cached);
    // Filled, not squeezed: 300 x 400 covers 47 x 60 points at scale 2.
    EXPECT_EQ(deliveries[0].image.size(), QSize(94, 125));

    // Kept: the next row asks again and gets it at once, without a download.
    item->loadThumbnailIfNeeded(false);
    ASSERT_TRUE(waitForDeliveries(2));
    EXPECT_TRUE(deliveries[1].cached);
    EXPECT_EQ(service.peer().requestCount(QStringLiteral("/images/big.jpg")), 1);

    // A copy carries the image but not the callback.
    EXPECT_FALSE(item->copy()->userInfo().value(CollectionItem::thumbnailKey).value<QImage>().isNull());
    platform::Device::setScale(1.0);
}

TEST_F(ListThumbnailTest, DoubleSizeUsesTheSmallAddressWhenNoBigOne)
{
    platform::Device::setScale(1.0);
    auto item = record({}, service.addImage(QStringLiteral("small.jpg"), jpeg(60, 60)));
    item->loadThumbnailIfNeeded(true);
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_EQ(deliveries[0].image.size(), QSize(120, 120));
}

TEST_F(ListThumbnailTest, NoAddressOrNoImageDeliversNoneAndTriesAgainLater)
{
    auto none = record({});
    none->loadThumbnailIfNeeded(false);
    ASSERT_TRUE(waitForDeliveries(1));
    EXPECT_TRUE(deliveries[0].image.isNull());

    auto broken = record(service.addImage(QStringLiteral("broken.jpg"), "not an image"));
    broken->loadThumbnailIfNeeded(false);
    ASSERT_TRUE(waitForDeliveries(2));
    EXPECT_TRUE(deliveries[1].image.isNull());
    EXPECT_FALSE(deliveries[1].cached);
    EXPECT_FALSE(broken->userInfo().contains(CollectionItem::thumbnailKey));

    broken->loadThumbnailIfNeeded(false);
    ASSERT_TRUE(waitForDeliveries(3));
    EXPECT_EQ(service.peer().requestCount(QStringLiteral("/images/broken.jpg")), 2);
}
