#include "platform/devices/CameraPermission.h"

#include <QCameraDevice>
#include <QMediaDevices>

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
    return statusOverride() || !QMediaDevices::videoInputs().isEmpty();
}

void CameraPermission::setStatusOverride(std::optional<Status> status)
{
    statusOverride() = status;
}

} // namespace platform
