/*
 * Gives the rest of the program plain functions for starting the trailer and movie players, so
 * callers handle only base controller pointers and never the concrete player classes.
 */
#include "players-ui/PlayersScreens.h"

#include "platform/views/Registry.h"
#include "players-ui/CustomMoviePlayerViewController.h"
#include "players-ui/TrailerPlayers.h"

#include <QUrl>

QString phoneTrailerPlayerIdentifier()
{
    return YoutubeViewController::storyboardIdentifier;
}

void registerPhoneTrailerPlayer()
{
    platform::Registry &registry = platform::Registry::shared();
    if (!registry.hasController(YoutubeViewController::storyboardIdentifier))
        registry.registerController(YoutubeViewController::storyboardIdentifier, [] { return new YoutubeViewController; });
}

platform::ViewController *makeTabletTrailerPlayer(const QString &youtubeID)
{
    auto *player = new VideoViewController;
    // Setting the ID also loads the view and starts the video. An ID that is refused raises an
    // alert, and the screen is still returned, without a player view.
    player->setYoutubeID(youtubeID);
    return player;
}

bool startPhoneTrailerPlayer(platform::ViewController *player, const QString &youtubeID, platform::ViewController *host,
                             const std::optional<QRectF> &initialRect)
{
    auto *youtube = dynamic_cast<YoutubeViewController *>(player);
    if (!youtube)
        return false;
    youtube->setYoutubeID(youtubeID);
    if (initialRect)
        youtube->setInitialRect(*initialRect);
    // The ID and rectangle must be in place first, since showing the player loads its view and
    // builds the page from the ID.
    youtube->showInController(host);
    return true;
}

platform::ViewController *showMoviePlayer(platform::ViewController *from, const QUrl &videoURL)
{
    return CustomMoviePlayerViewController::showFromViewController(from, videoURL);
}
