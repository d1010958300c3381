#pragma once

#include <chrono>

namespace platform {

// The last step of main(): gives background tasks `grace` to finish, because they may use static
// objects that returning from main() destroys. If one is still running (a request stuck on the
// network), the process ends at once with `exitCode` instead.
int finishProcess(int exitCode, std::chrono::milliseconds grace);

} // namespace platform
