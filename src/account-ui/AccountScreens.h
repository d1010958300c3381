#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform {
class ViewController;
} // namespace platform

// Makes the account screens known to the screen registry under their storyboard identifiers
// (login, account forms, profile, newsletter) and puts the password re-prompt on the themed
// alert. Called once at start.
void registerAccountScreens();

// Asks for a new password and its confirmation; `done` receives it, or nothing when both rows
// were left empty.
platform::ViewController *makePasswordRequest(std::function<void(const std::optional<QString> &password)> done);
