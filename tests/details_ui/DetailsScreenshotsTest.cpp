// Screenshots of the details screen for a person to look at: a stored disc title, a movie
// found on the service (with its backdrop) and a series.
#include "DetailsScreenFixture.h"

#include "model/SerieItem.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

using DetailsScreenshotsTest = DetailsScreenTest;

TEST_F(DetailsScreenshotsTest, DiscMovieAndSeries)
{
    storeDisc(QStringLiteral("D5001"));
    addOnServiceOnly(QStringLiteral("D5002"));
    service->setTrailerId(username, QStringLiteral("D5001"), QStringLiteral("yt-42"));
    service->setElementRating(username, QStringLiteral("D5001"), QStringLiteral("7.5"));
    struct Shot {
        const char *name;
        // A function, not a finished item: it runs inside the loops, so each device and theme pair
        // asks for its item anew, after the discs and service data above are in place.
        std::function<CollectionItemPtr()> item;
        bool backdrop;
    };
    const Shot shots[] = {
        {"details-disc", [] { return DiscItem::discTitleWithServiceId(QStringLiteral("D5001")); }, false},
        {"details-movie", [] { return MovieItem::movieItemWithServiceId(QStringLiteral("M7002")); }, true},
        {"details-series", [] { return SerieItem::serieWithServiceId(QStringLiteral("S6001")); }, false},
    };
    // Three shots on two devices in two themes make twelve screens.
    for (const Shot &shot : shots)
        for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
            for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
                // Written on each pass, false as well as true, and before the screen opens:
                // without the false, the series would follow the movie with the movie's value
                // still set.
                platform::SettingsStore::standard().setValue(QStringLiteral("DisplayBackdrops"), shot.backdrop);
                auto *details = open(shot.item(), device, theme);
                // Not fatal, so one missing cover still lets the remaining pictures be taken; the
                // shot's name tells which one failed.
                EXPECT_FALSE(details->mediaLoader().frontCoverBoxed().isNull()) << shot.name;
                const QString path = screen().saveScreenshot(QString::fromLatin1(shot.name));
                EXPECT_TRUE(QFile::exists(path));
            }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

} // namespace
} // namespace filvano::test
