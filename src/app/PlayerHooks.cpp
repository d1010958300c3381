/*
 * Offers a play request to the registered targets in turn and falls back to the movie player. The
 * installed hook reads the shared list at each call, so targets added after installation still
 * take part.
 */
#include "app/PlayerHooks.h"

#include "players-ui/CustomMoviePlayerViewController.h"
#include "ui/services/DetailsCollaborators.h"

#include <QList>
#include <utility>

namespace {

QList<PlayTargetHandler> &playTargets()
{
    static QList<PlayTargetHandler> targets;
    return targets;
}

} // namespace

void addPlayTarget(PlayTargetHandler handler)
{
    if (handler)
        playTargets().append(std::move(handler));
}

void installPlayerHooks()
{
    // A new installation starts without targets: a test's target never outlives its test.
    playTargets().clear();
    DetailsCollaborators::shared().playTarget = [](platform::ViewController *screen, const FVPlayItem &item) {
        for (const PlayTargetHandler &target : std::as_const(playTargets())) {
            if (target(screen, item))
                return;
        }
        // An item that no target took and that has no usable address is dropped silently.
        if (item.url.isValid() && !item.url.isEmpty())
            CustomMoviePlayerViewController::showFromViewController(screen, item.url);
    };
}
