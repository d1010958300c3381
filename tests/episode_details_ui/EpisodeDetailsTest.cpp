// The episode details screen: what it loads and from where, its header, its bar items, stepping
// and how it follows the synchroniser.
#include "EpisodeDetailsFixture.h"

#include "episodes-ui/EpisodeDetailsScreens.h"
#include "platform/views/Button.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/TableView.h"

#include <gtest/gtest.h>

namespace filvano::test {
namespace {

// The header shows the rating the way the record gives it: the user's own above 0, else the
// service's above 0, else nothing; always with one decimal.
TEST_F(EpisodeDetailsTest, TheHeaderShowsTitleSeasonLineAndConclusiveRating)
{
    struct Case {
        QVariant personal;
        QVariant service;
        bool shown;
        QString number;
        bool personalStyle;
    };
    const Case cases[] = {
        {{}, {}, false, {}, false},
        {0.0, 0.0, false, {}, false},
        {0.0, 8.0, true, "(8.0)", false},
        {7.0, 8.4, true, "(7.0)", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        auto episode = EpisodeItem::create();
        episode->setDataValue(QStringLiteral("Arrival"), QStringLiteral("title"));
        episode->setDataValue(qint64(2), QStringLiteral("season_number"));
        episode->setDataValue(qint64(5), QStringLiteral("episode_number"));
        episode->setDataValue(c.personal, QStringLiteral("_rating"));
        episode->setDataValue(c.service, QStringLiteral("rating"));
        EpisodeDetailsTopView top;
        top.setEpisode(episode);
        top.reloadData();
        EXPECT_EQ(top.titleLabel()->text(), QStringLiteral("Arrival"));
        EXPECT_EQ(top.subtitleLibel()->text(), QStringLiteral("Season 2, Episode 5"));
        EXPECT_EQ(!top.ratingView()->isHidden(), c.shown);
        EXPECT_EQ(!top.ratingLabel()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(top.ratingLabel()->text(), c.number);
            EXPECT_EQ(top.ratingView()->isPersonal(), c.personalStyle);
        }
        // No image: the label says so, except while the spinner runs.
        EXPECT_FALSE(top.noImageLabel()->isHidden());
        top.setShowActivityIndicator(true);
        EXPECT_TRUE(top.noImageLabel()->isHidden());
        top.reloadData();
        EXPECT_TRUE(top.noImageLabel()->isHidden());
        top.setShowActivityIndicator(false);
        EXPECT_FALSE(top.noImageLabel()->isHidden());
    }
}

TEST_F(EpisodeDetailsTest, TheHeaderSizeFollowsTheDevice)
{
    for (const auto &[device, size] : {std::pair{ScreenHarness::Device::Phone, QSizeF(320, 180)},
                                       std::pair{ScreenHarness::Device::Tablet, QSizeF(540, 303)}}) {
        ScreenHarness harness(device);
        EpisodeDetailsTopView top;
        EXPECT_EQ(top.view()->bounds().size(), size);
    }
}

// A series that is not stored: the episode comes from the service with its image, the table shows
// it, and the bar has no items at all.
TEST_F(EpisodeDetailsTest, AnEpisodeOfASeriesThatIsNotStoredLoadsFromTheServiceAndOffersNothing)
{
    const qsizetype from = logSize();
    auto *details = open(onlineEpisode(QStringLiteral("E1")));
    EXPECT_EQ(commandsSince(from).filter(QStringLiteral("LoadEpisode")),
              QStringList({"LoadEpisodeWithPersonalDataAndImage", "LoadEpisodeImage"}));
    EXPECT_TRUE(details->navigationItem()->rightBarButtonItems().isEmpty());
    EXPECT_EQ(details->topViewController()->titleLabel()->text(), QStringLiteral("Arrival"));
    EXPECT_FALSE(details->topViewController()->imageView()->image().isNull());
    EXPECT_TRUE(details->topViewController()->noImageLabel()->isHidden());
    EXPECT_FALSE(details->tableContent().contains(FVCollectionItemDetailsPersonalDataSectionName));
    EXPECT_EQ(rows("episode_items", "E1"), 0);
    // Appearing, the screen tells analytics its name.
    EXPECT_FALSE(logged().filter(QStringLiteral("Screen.Open")).filter(QStringLiteral("episodeDetails")).isEmpty())
        << logged().join(u'\n').toStdString();

    // An episode without an image says so.
    details = open(onlineEpisode(QStringLiteral("E3")));
    EXPECT_TRUE(details->topViewController()->imageView()->image().isNull());
    EXPECT_FALSE(details->topViewController()->noImageLabel()->isHidden());
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

// Stored series: the bar items by device, ownership and remote control.
TEST_F(EpisodeDetailsTest, BarItemsFollowDeviceOwnershipAndRemoteControl)
{
    storeSerie();
    ownEpisode(QStringLiteral("E2"));
    struct Case {
        const char *episode;
        ScreenHarness::Device device;
        bool remote;
        QList<int> tags;
    };
    using D = ScreenHarness::Device;
    const Case cases[] = {
        {"E1", D::Phone, true, {5}},
        {"E1", D::Tablet, true, {5}},
        {"E2", D::Phone, true, {2, 0, 4}},
        {"E2", D::Tablet, false, {2, 0, 3, 0, 6}},
        {"E2", D::Tablet, true, {1, 0, 2, 0, 3, 0, 6}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.episode) + (c.device == D::Tablet ? " tablet" : " phone") + (c.remote ? " remote" : ""));
        settings().setIsRemoteEnabled(c.remote);
        auto *details = open(storedEpisode(QLatin1String(c.episode)), nullptr, c.device);
        EXPECT_EQ(barTags(details), c.tags);
        const bool owned = QLatin1String(c.episode) == QLatin1String("E2");
        EXPECT_EQ(details->tableContent().contains(FVCollectionItemDetailsPersonalDataSectionName), owned);
    }
    settings().setIsRemoteEnabled(false);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u',').toStdString();
}

// Stepping walks the delegate's list across seasons; the ends disable their buttons, a screen
// without delegate disables both, and a tap while a load runs is ignored.
TEST_F(EpisodeDetailsTest, SteppingCrossesSeasonsAndWaitsForLoads)
{
    service->changeTitle(QStringLiteral("E5"), [](FakeTitleService::Node &episode) {
        episode.setAttribute(QStringLiteral("SeasonNumber"), QStringLiteral("2"));
        episode.setAttribute(QStringLiteral("EpisodeNumber"), QStringLiteral("1"));
    });
    ListDelegate list;
    for (const char *id : {"E2", "E3", "E5"})
        list.episodes << onlineEpisode(QLatin1String(id));
    auto *details = open(list.episodes.at(1), &list);
    EpisodeDetailsTopView *top = details->topViewController();
    EXPECT_TRUE(top->canSwitchToPreviousEpisode());
    EXPECT_TRUE(top->canSwitchToNextEpisode());

    screen().tap(top->nextEpisodeButton());
    waitForLoads(details);
    EXPECT_EQ(details->episode()->serviceId(), QStringLiteral("E5"));
    EXPECT_EQ(top->subtitleLibel()->text(), QStringLiteral("Season 2, Episode 1"));
    EXPECT_FALSE(top->canSwitchToNextEpisode());

    // While the episode loads, a tap on a step button does nothing.
    service->stallCommand(QStringLiteral("LoadEpisodeWithPersonalDataAndImage"), std::chrono::seconds(30));
    screen().tap(top->previousEpisodeButton());
    EXPECT_EQ(details->episode()->serviceId(), QStringLiteral("E3"));
    ASSERT_TRUE(details->isLoading());
    EXPECT_TRUE(top->showActivityIndicator());
    screen().tap(top->previousEpisodeButton());
    EXPECT_EQ(details->episode()->serviceId(), QStringLiteral("E3"));
    service->stallCommand(QStringLiteral("LoadEpisodeWithPersonalDataAndImage"), std::chrono::milliseconds(0));
    waitForLoads(details);
    EXPECT_EQ(top->subtitleLibel()->text(), QStringLiteral("Season 1, Episode 3"));
    screen().tap(top->previousEpisodeButton());
    waitForLoads(details);
    EXPECT_EQ(details->episode()->serviceId(), QStringLiteral("E2"));
    EXPECT_FALSE(top->canSwitchToPreviousEpisode());

    auto *alone = open(onlineEpisode(QStringLiteral("E1")));
    EXPECT_FALSE(alone->topViewController()->canSwitchToPreviousEpisode());
    EXPECT_FALSE(alone->topViewController()->canSwitchToNextEpisode());
}

// Following the synchroniser: a stop for the series or the episode reloads the record from the
// catalogue; one for another episode of the series does not.
TEST_F(EpisodeDetailsTest, AStopForTheSeriesReloadsAndOneForAnotherEpisodeDoesNot)
{
    storeSerie();
    ownEpisode(QStringLiteral("E2"));
    auto *details = open(storedEpisode(QStringLiteral("E2")));
    ASSERT_TRUE(details->episode()->value(QStringLiteral("data_loaded")).toBool());
    // The catalogue's copy changes behind the screen's back.
    const auto changeStoredTitle = [](const QString &title) {
        auto stored = EpisodeItem::episodeWithServiceId(QStringLiteral("E2"));
        ASSERT_TRUE(stored->loadFromDatabase().ok());
        stored->setDataValue(title, QStringLiteral("title"));
        ASSERT_TRUE(stored->saveToDatabase().ok());
    };
    changeStoredTitle(QStringLiteral("Slack Water"));
    manager().syncOperationDidStop(QStringLiteral("E3"), std::nullopt);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_EQ(details->topViewController()->titleLabel()->text(), QStringLiteral("Low Tide"));

    manager().syncOperationDidStart(QStringLiteral("S6001"));
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_TRUE(details->view()->viewWithTag(ProgressView::defaultTag));
    manager().syncOperationDidStop(QStringLiteral("S6001"), std::nullopt);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_FALSE(details->view()->viewWithTag(ProgressView::defaultTag));
    EXPECT_EQ(details->topViewController()->titleLabel()->text(), QStringLiteral("Slack Water"));
}

// A stop that comes while the service load of the episode runs waits for it: the reload follows
// the load instead of filling the record beside it.
TEST_F(EpisodeDetailsTest, AStopDuringAServiceLoadReloadsAfterTheLoad)
{
    service->stallCommand(QStringLiteral("LoadEpisodeWithPersonalDataAndImage"), std::chrono::seconds(30));
    const qsizetype from = logSize();
    auto *details = open(onlineEpisode(QStringLiteral("E1")), nullptr, ScreenHarness::Device::Phone,
                         ScreenHarness::Theme::White, false);
    ASSERT_TRUE(platform::DispatchQueue::drainMain(std::chrono::seconds(10), [&] {
        return commandsSince(from).contains(QStringLiteral("LoadEpisodeWithPersonalDataAndImage"));
    }));
    manager().syncOperationDidStop(QStringLiteral("E1"), std::nullopt);
    platform::DispatchQueue::drainMain(std::chrono::milliseconds(50));
    EXPECT_EQ(commandsSince(from).count(QStringLiteral("LoadEpisodeWithPersonalDataAndImage")), 1);
    EXPECT_TRUE(details->isLoading());

    service->stallCommand(QStringLiteral("LoadEpisodeWithPersonalDataAndImage"), std::chrono::milliseconds(0));
    waitForLoads(details);
    // The load, its image, then the reload that waited, which loads again (the series is not stored).
    EXPECT_EQ(commandsSince(from).filter(QStringLiteral("LoadEpisode")),
              QStringList({"LoadEpisodeWithPersonalDataAndImage", "LoadEpisodeImage", "LoadEpisodeWithPersonalDataAndImage",
                           "LoadEpisodeImage"}));
    EXPECT_EQ(details->topViewController()->titleLabel()->text(), QStringLiteral("Arrival"));
}

// The episodes list opens the screen by its identifier and knows it only by its interface.
TEST_F(EpisodeDetailsTest, TheScreenIsRegisteredUnderItsIdentifier)
{
    registerEpisodeDetailsScreens();
    std::unique_ptr<platform::ViewController> made(platform::Registry::shared().makeController(EpisodeScreens::episodeDetails));
    EXPECT_TRUE(dynamic_cast<EpisodeDetailsScreen *>(made.get()));
}

TEST_F(EpisodeDetailsTest, UnknownRowActionsAndCellSelectorsAreLogged)
{
    auto *details = open(onlineEpisode(QStringLiteral("E1")));
    details->performRowAction(QStringLiteral("playTrailerDidPress:"), {});
    EpisodeDetailsTable::performCellSelector(nullptr, QStringLiteral("setRating:forSubcellWithIndex:"), 5, 0);
    EXPECT_TRUE(logged().contains(QStringLiteral("EpisodeDetails doesn't respond to selector playTrailerDidPress:")))
        << logged().join(u'\n').toStdString();
    EXPECT_TRUE(logged().contains(QStringLiteral("nil doesn't respond to selector setRating:forSubcellWithIndex:")));
}

} // namespace
} // namespace filvano::test
