#pragma once

#include <QColor>
#include <functional>

namespace platform {
class View;
} // namespace platform

// The gestures and the background the full-screen viewers share.
namespace ViewerGestures {

// The themed background behind a cover, backdrop or poster.
QColor previewBackgroundColor();

// A double tap, and a single tap that waits until the double tap has failed.
void addTapAndDoubleTap(platform::View *view, std::function<void()> tap, std::function<void()> doubleTap);

// Sideways swipes (`toLeft` true for a swipe to the left) and one recogniser for up and down.
void addSwipes(platform::View *view, std::function<void(bool toLeft)> sideways, std::function<void()> vertical);

} // namespace ViewerGestures
