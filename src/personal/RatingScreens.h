#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class NavigationController;
class ViewController;
} // namespace platform

// The rating screens other screens open. Each is made, not shown, and never closes itself: the
// caller pushes or presents it and closes it from the callback.

// One personal rating as a big star strip titled "Rating". `chosen` receives the rating shown on
// Done, or -1 for "No Rating".
struct RatingScreenOptions {
    double rating = 0;
    // "No Rating" as a button under the stars, for a pushed screen that keeps its back button;
    // otherwise it is the bar's left item.
    bool noRatingUnderStars = false;
};
platform::ViewController *makeRatingScreen(const RatingScreenOptions &options, std::function<void(double rating)> chosen);
// The same in a navigation controller for a popover, 320 x 70 points, "No Rating" in the bar.
platform::NavigationController *makeRatingPopover(double rating, std::function<void(double rating)> chosen);

// A title's personal rating and, for a disc title, its movie's apart: up to two ratings, each
// with an optional title, under an optional subtitle. While following, a change of the first
// rating is copied to the second, until the second is touched. -1 opens a rating as unrated.
struct TitleRatingOptions {
    std::optional<double> firstRating; // none: not shown
    std::optional<double> secondRating;
    std::optional<QString> firstTitle;
    std::optional<QString> secondTitle;
    std::optional<QString> subtitle;
    bool shouldSecondRatingFollowFirst = false;
};
// Done: only the ratings the user changed; none for a rating not shown or left as it was.
using TitleRatingsChosen = std::function<void(std::optional<double> firstRating, std::optional<double> secondRating)>;
platform::ViewController *makeTitleRatingScreen(const TitleRatingOptions &options, TitleRatingsChosen chosen);
// For a popover: 320 points wide, as high as the content needs.
platform::NavigationController *makeTitleRatingPopover(const TitleRatingOptions &options, TitleRatingsChosen chosen);
