#include "platform/devices/CameraPermission.h"

#include "platform/devices/MediaEngine.h"

namespace platform {

namespace {

std::optional<CameraPermission::Status> &statusOverride()
{
    static std::optional<CameraPermission::Status> status;
    return status;
}

} // namespace

CameraPermission::Status CameraPermission::authorizationStatusForVideo()
{
    if (statusOverride())
        return *statusOverride();
    return hasVideoInput() ? Status::Authorized : Status::NotDetermined;
}

bool CameraPermission::hasVideoInput()
{
    if (statusOverride())
        return true;
    MediaEngine *engine = mediaEngine();
    return engine && !engine->cameras().isEmpty();
}

void CameraPermission::setStatusOverride(std::optional<Status> status)
{
    statusOverride() = status;
}

} // namespace platform
