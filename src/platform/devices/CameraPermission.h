#pragma once

#include <optional>

namespace platform {

// Whether the application may use the camera for video. The desktop has no permission
// prompt, so the answer is "authorised" when a camera exists and "not determined" otherwise;
// tests set any answer.
class CameraPermission {
public:
    enum class Status { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

    static Status authorizationStatusForVideo();
    // A camera exists; with an answer set by a test, one is taken to exist.
    static bool hasVideoInput();
    // None goes back to asking the devices.
    static void setStatusOverride(std::optional<Status> status);
};

} // namespace platform
