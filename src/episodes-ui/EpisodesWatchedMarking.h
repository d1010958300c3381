#pragma once

#include "episodes-ui/EpisodesTableContent.h"

#include <QVariant>
#include <functional>
#include <memory>

class EpisodeItem;

namespace platform {
class ViewController;
}

// The episodes list's watched button once the lock allowed it: a watched episode loses its
// events; an unwatched one is marked (after asking about earlier unwatched ones); or the editor
// of its watched events opens, the episode loaded first when its data is not. Each change goes up
// through the synchroniser; refused, the record keeps what is stored.
class EpisodesWatchedMarking {
public:
    struct Host {
        // The list's screen (navigation, progress); guarded: an answer after it went does nothing.
        platform::ViewController *screen = nullptr;
        // The episodes in table order.
        std::function<EpisodeList()> episodes;
    };

    explicit EpisodesWatchedMarking(Host host) : m_host(std::move(host)) {}
    EpisodesWatchedMarking(const EpisodesWatchedMarking &) = delete;
    EpisodesWatchedMarking &operator=(const EpisodesWatchedMarking &) = delete;

    void markEpisodesWatched(const std::shared_ptr<EpisodeItem> &tapped);
    // The extended editor, after loading the episode when its data is not loaded yet.
    void editWatchedEvents(const std::shared_ptr<EpisodeItem> &tapped);
    void showExtendedWatchedEditorForEpisode(const std::shared_ptr<EpisodeItem> &episode);

private:
    void markWatched(const EpisodeList &episodes);
    static void uploadWatchedEvents(const std::shared_ptr<EpisodeItem> &episode, const QVariant &previous);
    void loadEpisodeThenShowEditor(const std::shared_ptr<EpisodeItem> &episode);

    Host m_host;
};
