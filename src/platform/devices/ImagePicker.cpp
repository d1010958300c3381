#include "platform/devices/ImagePicker.h"

#include "platform/devices/CameraCaptureViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/ViewController.h"

#include <QCameraDevice>
#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QMediaDevices>
#include <QPointer>

namespace platform {
namespace {

QCameraDevice cameraFacing(ImagePicker::CameraDevice wanted)
{
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    const auto find = [&cameras](QCameraDevice::Position position) {
        for (const QCameraDevice &camera : cameras)
            if (camera.position() == position)
                return camera;
        return QCameraDevice();
    };
    const QCameraDevice::Position own = wanted == ImagePicker::CameraDevice::Front ? QCameraDevice::FrontFace
                                                                                   : QCameraDevice::BackFace;
    QCameraDevice camera = find(own);
    if (camera.isNull())
        camera = find(QCameraDevice::UnspecifiedPosition);
    // A report's photo can come from a camera that faces the user; a selfie never from the back.
    if (camera.isNull() && wanted == ImagePicker::CameraDevice::Rear)
        camera = find(QCameraDevice::FrontFace);
    return camera;
}

std::shared_ptr<ImagePicker> &installedPicker()
{
    static std::shared_ptr<ImagePicker> picker;
    return picker;
}

} // namespace

bool ImagePicker::isSourceTypeAvailable(SourceType source, CameraDevice camera) const
{
    return source == SourceType::PhotoLibrary || !cameraFacing(camera).isNull();
}

void ImagePicker::pickImage(SourceType source, CameraDevice camera, ViewController *presenter, Completion completion)
{
    if (!presenter)
        return;
    QPointer<ViewController> guard(presenter);
    if (source == SourceType::Camera) {
        const QCameraDevice device = cameraFacing(camera);
        if (device.isNull()) {
            if (completion)
                completion({std::nullopt, localized(QStringLiteral("No camera is available."))});
            return;
        }
        auto navigation = std::make_shared<QPointer<ViewController>>();
        auto *capture = new CameraCaptureViewController(device, [guard, navigation, completion](const std::optional<QImage> &photo) {
            if (*navigation)
                (*navigation)->dismiss(true);
            if (guard && completion)
                completion({photo, {}});
        });
        auto *stack = new NavigationController(capture);
        *navigation = stack;
        presenter->present(stack, true);
        return;
    }
    const QString path = QFileDialog::getOpenFileName(
        nullptr, localized(QStringLiteral("Choose Photo")), QDir::homePath(),
        QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.heic)"));
    if (!guard || !completion)
        return;
    completion(path.isEmpty() ? Result{} : decodeFile(path));
}

ImagePicker &ImagePicker::shared()
{
    static ImagePicker desktop;
    if (const auto &picker = installedPicker())
        return *picker;
    return desktop;
}

void ImagePicker::install(std::shared_ptr<ImagePicker> picker)
{
    installedPicker() = std::move(picker);
}

ImagePicker::Result ImagePicker::decodeFile(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const auto fail = [](const char *text) { return Result{std::nullopt, localized(QString::fromUtf8(text))}; };
    if (!reader.canRead())
        return fail("The file is not a picture that can be read.");
    // Checked before decoding, so a crafted header cannot make us allocate a huge bitmap.
    if (size.isValid()
        && (size.width() > maximumSide || size.height() > maximumSide || qint64(size.width()) * size.height() > maximumPixels))
        return fail("The picture is too large.");
    reader.setAllocationLimit(int(maximumPixels * 4 / (1024 * 1024)) + 1);
    const QImage image = reader.read();
    if (image.isNull())
        return fail("The file is not a picture that can be read.");
    return {image, {}};
}

} // namespace platform
