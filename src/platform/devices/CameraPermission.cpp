#include "platform/devices/CameraPermission.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<CameraPermission::Status> &statusOverride()
{
    static std::optional<CameraPermission::Status> status;
    return status;
}

// Whether the kernel has a video capture device. The collection screen asks at start, and
// loading the media stack only for this answer would make every start pay for it.
bool captureDeviceExists()
{
    const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    for (const QString &node : nodes) {
        const int device = ::open(QFile::encodeName(QStringLiteral("/dev/") + node).constData(), O_RDWR | O_NONBLOCK);
        if (device < 0)
            continue;
        v4l2_capability capability{};
        const bool queried = ::ioctl(device, VIDIOC_QUERYCAP, &capability) == 0;
        ::close(device);
        const quint32 caps = (capability.capabilities & V4L2_CAP_DEVICE_CAPS) ? capability.device_caps
                                                                               : capability.capabilities;
        if (queried && (caps & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE)))
            return true;
    }
    return false;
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
    return statusOverride() || captureDeviceExists();
}

void CameraPermission::setStatusOverride(std::optional<Status> status)
{
    statusOverride() = status;
}

} // namespace platform
