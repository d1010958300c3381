#pragma once

#include <QRectF>
#include <QString>
#include <optional>

class QUrl;

namespace platform {
class ViewController;
} // namespace platform

// The identifier the phone's trailer player is registered under.
QString phoneTrailerPlayerIdentifier();
// Registers the phone's trailer player unless a player is registered already.
void registerPhoneTrailerPlayer();

// The tablet's trailer player, already playing `youtubeID`; the caller shows it.
platform::ViewController *makeTabletTrailerPlayer(const QString &youtubeID);

// Plays `youtubeID` with `player`, one made under phoneTrailerPlayerIdentifier(), over `host`;
// `initialRect` (window coordinates) is the control that started it. False, and nothing shown,
// when `player` is not the phone's player.
bool startPhoneTrailerPlayer(platform::ViewController *player, const QString &youtubeID, platform::ViewController *host,
                             const std::optional<QRectF> &initialRect = std::nullopt);

// Presents the movie player for a file or stream address, animated, over `from`. Returns the
// player's screen, or null when there is no screen to show it from or no media stack.
platform::ViewController *showMoviePlayer(platform::ViewController *from, const QUrl &videoURL);
