// Makes the cover-wall covers (type 6) of 200 stored disc titles from their cover files, first
// cold (decoded, boxed and scaled on the serial creation queue), then from the memory cache,
// and prints the figures. Run by hand:
//   build/bench/bench_CoverCreation [count]
#include "database/CatalogueProcessSettings.h"
#include "database/VOVovazuduZeridav.h"
#include "generator/CatalogueGenerator.h"
#include "model/CollectionItem.h"
#include "model/DiscItem.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/SettingsStore.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Reads the monotonic clock, so a change of the system time cannot bend a figure, and converts to
// a double so that fractions of a millisecond survive.
double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A cover of the service's "medium" size with some structure, so JPEG decoding does real work.
QImage sampleCover(int index)
{
    QImage image(500, 700, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 500, 700);
    // The modulo keeps the hue inside the 0 to 359 that fromHsv accepts: index 10 gives 370 % 360
    // = 10 here and 910 % 360 = 190 for the other end.
    gradient.setColorAt(0, QColor::fromHsv((index * 37) % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((index * 91) % 360, 160, 60));
    // A new QImage has undefined pixels, so this fill has to cover the whole image before anything
    // else is drawn.
    painter.fillRect(image.rect(), gradient);
    painter.setPen(Qt::white);
    // The lines cross the picture as a fan: the left end moves down from 0 to 663 while the right
    // end moves up from 700 to 193.
    for (int line = 0; line < 40; ++line)
        painter.drawLine(0, line * 17, 500, 700 - line * 13);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40));
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Title %1").arg(index));
    return image;
}

// Takes the samples by value because it sorts them, which leaves the caller's order alone. Needs
// at least one sample. With 200 samples the median is read at index 100 and the 95th percentile at
// index 190, without interpolation.
void printFigures(const char *label, std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    double total = 0;
    for (double sample : samples)
        total += sample;
    std::printf("%-28s median %.3f ms, 95th percentile %.3f ms, mean %.3f ms\n", label, samples[samples.size() / 2],
                samples[samples.size() * 95 / 100], total / double(samples.size()));
}

} // namespace

int main(int argc, char *argv[])
{
    CatalogueProcessSettings::apply();
    // Has to come before the QGuiApplication, which picks its platform plugin while being
    // constructed. A value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int count = catalogue_generator::countArgument(argc, argv, 200);
    catalogue_generator::TemporaryDataRoot root;
    platform::Device::setScale(2.0);

    if (!catalogue_generator::saveGeneratedCatalogue(count))
        return 1;
    // Holds the loaded titles for the whole run, so all three measurements ask the same objects
    // and no loading falls into a timed section.
    std::vector<std::shared_ptr<DiscItem>> titles;
    for (int index = 0; index < count; ++index) {
        auto disc = DiscItem::discTitleWithServiceId(QStringLiteral("D%1").arg(index));
        if (!disc->loadFromDatabase().ok()) {
            std::fprintf(stderr, "loading title %d failed\n", index);
            return 1;
        }
        disc->setFrontCoverSize(2);
        if (!disc->setFrontCover(sampleCover(index)).ok()) {
            std::fprintf(stderr, "saving the cover of title %d failed\n", index);
            return 1;
        }
        titles.push_back(disc);
    }

    // A phone wall of three covers per row.
    const QSizeF wallSize(120, 168);
    // The callback keeps a reference to `done`, so the caller's flag must still exist when the
    // cover arrives.
    const auto request = [&](const std::shared_ptr<DiscItem> &disc, bool &done) {
        disc->createImageWithCoverType(CoverImageType::Wall, wallSize,
                                       [&done](const platform::Image &, bool) { done = true; });
    };

    // One at a time: the time from request to delivery of each cover.
    std::vector<double> cold;
    // Each cover is waited for before the next is requested, so no sample includes time spent
    // queueing behind another title.
    for (const auto &disc : titles) {
        bool done = false;
        const auto start = Clock::now();
        request(disc, done);
        platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] { return done; });
        cold.push_back(millisecondsSince(start));
    }

    // All at once, as a wall asks when it appears.
    CollectionItem::clearCoversCache();
    int delivered = 0;
    const auto batchStart = Clock::now();
    // The main queue is not served until every request is in, so the batch time runs from the
    // first request to the last delivery.
    for (size_t i = 0; i < titles.size(); ++i)
        titles[i]->createImageWithCoverType(CoverImageType::Wall, wallSize,
                                            [&delivered](const platform::Image &, bool) { ++delivered; });
    platform::DispatchQueue::drainMain(std::chrono::seconds(60), [&] { return delivered == count; });
    const double batchMs = millisecondsSince(batchStart);

    // Relies on the batch above having filled the cache, which is not cleared in between. Nothing
    // is drained here, so a sample is the duration of the call alone.
    std::vector<double> cached;
    for (const auto &disc : titles) {
        bool done = false;
        const auto start = Clock::now();
        request(disc, done);
        cached.push_back(millisecondsSince(start));
    }

    std::printf("wall covers:                 %d (%gx%g points at scale 2, 500x700 JPEG files)\n", count,
                wallSize.width(), wallSize.height());
    printFigures("cold, one at a time:", cold);
    // The second figure is the batch time shared out, not the wait for one cover: 400 ms for 200
    // covers would print 2.000 ms.
    std::printf("%-28s %.0f ms for all, %.3f ms per cover\n", "cold, all requested at once:", batchMs,
                batchMs / count);
    printFigures("from the cache:", cached);
    return 0;
}
