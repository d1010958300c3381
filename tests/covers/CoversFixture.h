/*
 * Common ground for the cover tests: it starts a fake title service, fixes the device to known
 * values, collects log lines and empties the caches that outlive a single test. Background work is
 * what shapes the teardown: queues finish first, then the main queue delivers what they posted,
 * and then the shared state is cleared. Helpers make test images, and waitFor runs the main queue,
 * without which callbacks posted to it would not arrive.
 */
#pragma once

#include "CatalogueTestFixture.h"
#include "FakeTitleService.h"

#include "collection/BoxedCoverImage.h"
#include "model/CollectionItem.h"
#include "model/ImageMemoryCache.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/views/View.h"
#include "service/APIRequest.h"
#include "service/PosterModel.h"
#include "service/ServiceConfiguration.h"

#include <QBuffer>
#include <QImage>
#include <QMutex>
#include <QStringList>

namespace filvano::test {

// A catalogue in a temporary data root, the fake title service serving images and backdrops,
// a phone at scale 2, and the class-wide cover caches emptied.
class CoversTest : public CatalogueTestFixture {
protected:
    // The base class goes first because the rest builds on its catalogue and data root.
    void SetUp() override
    {
        CatalogueTestFixture::SetUp();
        service = std::make_unique<FakeTitleService>();
        service->addAccount(QStringLiteral("alice"), QStringLiteral("secret"));
        service->connectClient(std::chrono::seconds(2));
        platform::Device::setIdiom(platform::Device::Idiom::Phone);
        platform::Device::setScale(2.0);
        platform::View::setAnimationsEnabled(false);
        // Lines may come from worker threads, hence the lock. The sink holds a pointer to this
        // fixture and has to be taken out again before the fixture is destroyed.
        platform::setLogSink([this](const QString &line) {
            QMutexLocker lock(&m_logMutex);
            m_log.append(line);
        });
        resetSharedCoverState();
    }

    void TearDown() override
    {
        for (platform::OperationQueue *queue : {&CollectionItem::coversCreateOperationQueue(),
                                                &CollectionItem::coversLoadOperationQueue(),
                                                &PosterModel::posterImageQueue()}) {
            // A test that stopped while a queue was suspended would otherwise leave the wait below
            // without an end.
            queue->setSuspended(false);
            queue->waitUntilAllOperationsAreFinished();
        }
        // Finished operations hand their results to the main queue. Running those before the reset
        // keeps them from filling the caches again afterwards.
        platform::DispatchQueue::drainMain(std::chrono::milliseconds(200));
        resetSharedCoverState();
        platform::setLogSink({});
        platform::View::setAnimationsEnabled(true);
        platform::Device::resetIdiom();
        // These overrides belong to the classes, not to the fixture, so they would carry over into
        // later tests.
        APIRequest::setTimeoutOverride(std::nullopt);
        APIRequest::setHandshake({});
        ServiceConfiguration::reset();
        service.reset();
        CatalogueTestFixture::TearDown();
    }

    // Runs before and after a test, since an image or pending entry left by another test could
    // answer a request that should do real work.
    static void resetSharedCoverState()
    {
        CollectionItem::clearCoversCache();
        CollectionItem::coversOperations().clear();
        PosterModel::posterImageCache().removeAllObjects();
        PosterModel::pendingLoads().clear();
        BoxedCoverImage::boxImagesCache().removeAllObjects();
    }

    // A JPEG of the size, one colour, as the image hosts serve covers.
    static QByteArray jpeg(int width, int height, QColor color = QColor(200, 40, 40))
    {
        // JPEG is lossy, so compare sizes with the result rather than exact colours.
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 90);
        return bytes;
    }

    static QImage image(int width, int height, QColor color = QColor(200, 40, 40))
    {
        // Goes through JPEG bytes on purpose, so the image is decoded like one that was
        // downloaded.
        return QImage::fromData(jpeg(width, height, color));
    }

    // Runs the main queue until the condition holds (or a few seconds pass).
    [[nodiscard]] static bool waitFor(const std::function<bool()> &condition)
    {
        // The condition is asked once more after the drain, so true means that it holds when the
        // call returns. A timeout gives false.
        return platform::DispatchQueue::drainMain(std::chrono::seconds(5), condition) && condition();
    }

    // Returns a copy made under the lock, so the caller can search it while workers go on logging.
    QStringList log() const
    {
        QMutexLocker lock(&m_logMutex);
        return m_log;
    }

    std::unique_ptr<FakeTitleService> service;

private:
    // Mutable because log() is const and still has to take the lock.
    mutable QMutex m_logMutex;
    QStringList m_log;
};

} // namespace filvano::test
