// The cover viewers' two costly steps, each with a target of at most 30 ms:
// - one swipe across 1,000 neighbours without a front cover in a list of 10,000 titles: the
//   walk to the next title with one, and its medium cover placed at tablet size;
// - placing a full-size cover (size 3, about 190 kB) at tablet size, decoded at the nearest fast
//   reduction that covers it and scaled.
// Run by hand:
//   build/bench/bench_CoverViewers [count]
#include "database/CatalogueCollectionList.h"
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "artwork-ui/CoverViewerSupport.h"
#include "model/CollectionItem.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Image.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>

namespace {

// A cover with structure and grain, so the JPEG is as heavy as the service's.
QImage sampleCover(const QSize &size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv((seed * 37) % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 91) % 360, 160, 60));
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator random(static_cast<quint32>(seed));
    for (int i = 0; i < size.width() * size.height() / 20000; ++i) {
        painter.setPen(QColor::fromHsv(random.bounded(360), random.bounded(256), random.bounded(256)));
        painter.drawLine(random.bounded(size.width()), random.bounded(size.height()), random.bounded(size.width()),
                         random.bounded(size.height()));
    }
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), size.height() / 16));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Title %1").arg(seed));
    return image;
}

QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 10000);
    catalogue_generator::TemporaryDataRoot root;
    const QSizeF tablet(1024, 1366);

    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    auto &db = VOVovazuduZeridav::sharedManager();
    bool loaded = false;
    db.collectionList().reloadCollectionItemsWithCompletion([&loaded] { loaded = true; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(120), [&loaded] { return loaded; });
    const QList<CollectionItemPtr> list = db.collectionList().collectionItemsQueue();
    const qsizetype start = list.size() / 3;
    const qsizetype skipped = 1000;
    if (list.size() < start + skipped + 2) {
        std::fprintf(stderr, "the list holds only %lld titles\n", static_cast<long long>(list.size()));
        return 1;
    }
    // Only the shown title and the one after the 1,000 have covers (medium, as synchronised).
    for (const qsizetype index : {start, start + skipped + 1}) {
        const CollectionItemPtr &item = list.at(index);
        item->setFrontCoverSize(2);
        if (!item->setFrontCover(sampleCover(QSize(500, 700), int(index))).ok()) {
            std::fprintf(stderr, "saving a cover failed\n");
            return 1;
        }
    }
    const QString shownId = list.at(start)->serviceId();
    const QString expectedId = list.at(start + skipped + 1)->serviceId();

    std::printf("titles in the list: %lld, neighbours without a front cover: %lld\n",
                static_cast<long long>(list.size()), static_cast<long long>(skipped));
    catalogue_generator::measure("swipe: walk to the next cover", 25, [&] {
        const CollectionItemPtr next =
            CoverViewerSupport::neighbour(db.collectionList().collectionItemsQueue(), shownId, true, true);
        return next && next->serviceId() == expectedId ? qint64(1) : qint64(0);
    });
    catalogue_generator::measure("swipe: walk and place its cover (tablet)", 25, [&] {
        const CollectionItemPtr next =
            CoverViewerSupport::neighbour(db.collectionList().collectionItemsQueue(), shownId, true, true);
        if (!next)
            return qint64(0);
        const platform::Image image(CoverViewerSupport::decodeToFit(next->frontCoverData(), tablet), 1.0);
        return qint64(image.size().width());
    });

    // The full-size cover the service sends: about 190 kB of JPEG.
    const QImage full = sampleCover(QSize(1400, 2000), 7);
    QByteArray fullSize;
    for (int quality = 90; quality >= 40; quality -= 5) {
        fullSize = jpeg(full, quality);
        if (fullSize.size() <= 200 * 1024)
            break;
    }
    std::printf("full-size cover: 1400x2000 JPEG of %.0f kB, placed at %gx%g points\n", fullSize.size() / 1024.0,
                tablet.width(), tablet.height());
    catalogue_generator::measure("place a full-size cover (tablet)", 25, [&] {
        const platform::Image image(CoverViewerSupport::decodeToFit(fullSize, tablet), 1.0);
        return qint64(image.size().width());
    });
    catalogue_generator::measure("for comparison: decode whole, then scale", 25, [&] {
        const QImage whole = QImage::fromData(fullSize);
        return qint64(whole.scaled(tablet.toSize(), Qt::KeepAspectRatio, Qt::SmoothTransformation).width());
    });
    return 0;
}
