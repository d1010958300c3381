// Screenshots of the episode details screen for a person to look at: an owned, watched and rated
// episode of a stored series with its description, persons and image.
#include "EpisodeDetailsFixture.h"

#include "platform/views/ImageView.h"

#include <QFile>
#include <gtest/gtest.h>

namespace filvano::test {
namespace {

TEST_F(EpisodeDetailsTest, Screenshots)
{
    enrichFirstEpisode();
    storeSerie();
    ownEpisode(QStringLiteral("E1"));
    service->setWatchedEvents(username, QStringLiteral("E1"), {{{"Name", "Me"}, {"Date", "1/2/2020 8:00:00 PM"}}});
    ListDelegate list;
    for (const char *id : {"E1", "E2"})
        list.episodes << storedEpisode(QLatin1String(id));
    for (auto device : {ScreenHarness::Device::Phone, ScreenHarness::Device::Tablet})
        for (auto theme : {ScreenHarness::Theme::White, ScreenHarness::Theme::Black}) {
            auto *details = open(storedEpisode(QStringLiteral("E1")), &list, device, theme);
            EXPECT_FALSE(details->topViewController()->imageView()->image().isNull());
            const QString path = screen().saveScreenshot(QStringLiteral("episode-details"));
            EXPECT_TRUE(QFile::exists(path));
        }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

} // namespace
} // namespace filvano::test
