#pragma once

namespace platform {

// The web engine refuses to start as root with its sandbox on, and its zygote then ends the whole
// process. Run as root (containers, CI), the sandbox is switched off through the engine's own
// variable, with one log line; anywhere else it stays on. Call before the engine starts (before
// the application object). Returns whether it switched the sandbox off.
bool disableWebEngineSandboxWhenRoot();
bool disableWebEngineSandboxWhenRoot(bool runsAsRoot);

} // namespace platform
