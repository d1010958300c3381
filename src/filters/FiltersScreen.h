#pragma once

#include <functional>

namespace platform {
class ViewController;
} // namespace platform

// The collection's filters: choosing filters the collection itself; `done` only closes the screen.
platform::ViewController *makeFiltersScreen(std::function<void()> done);
