#pragma once

#include <QString>
#include <memory>

class EpisodeItem;

namespace platform {
class ViewController;
} // namespace platform

// How a list of episodes opens one of them: the episode details screen registers itself under
// the identifier and answers the interface; the list serves the neighbours for stepping.
namespace EpisodeScreens {

inline const QString episodeDetails = QStringLiteral("EpisodeDetailsViewControllerIdentifier");

} // namespace EpisodeScreens

class EpisodeDetailsDelegate {
public:
    virtual ~EpisodeDetailsDelegate() = default;
    // The neighbour in the list's order, across seasons; null at either end.
    virtual std::shared_ptr<EpisodeItem> previousEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode) = 0;
    virtual std::shared_ptr<EpisodeItem> nextEpisodeForEpisode(const std::shared_ptr<EpisodeItem> &episode) = 0;
};

class EpisodeDetailsScreen {
public:
    virtual ~EpisodeDetailsScreen() = default;
    virtual void setEpisode(const std::shared_ptr<EpisodeItem> &episode) = 0;
    // Not owned; may be null, and then the screen does not step.
    virtual void setDelegate(EpisodeDetailsDelegate *delegate) = 0;
};

// The episode details of `episode` alone, without a list to step through; the caller shows it.
platform::ViewController *makeEpisodeDetails(const std::shared_ptr<EpisodeItem> &episode);
