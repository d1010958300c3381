#pragma once

#include <chrono>
#include <functional>

namespace platform {

// The last step of main(): gives background tasks `grace` to finish, because they may use static
// objects that returning from main() destroys. If one is still running (a request stuck on the
// network), the process ends at once with `exitCode` instead, after `beforeQuickExit`: no
// destructor runs then.
int finishProcess(int exitCode, std::chrono::milliseconds grace, const std::function<void()> &beforeQuickExit = {});

} // namespace platform
