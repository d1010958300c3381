/*
 * Gets a square avatar picture from the front camera or from an image file and hands it to a
 * completion callback. Both ways meet in crop(), which shows the cropping screen over the
 * presenter; files pass decodeFile() first, which checks their size. AvatarPicker::shared() gives
 * the desktop picker unless another was put in place with install().
 */
#include "accountui/AvatarPicker.h"

#include "accountui/CameraCaptureViewController.h"
#include "accountui/SquareCropViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/views/ViewController.h"
#include "ui/CustomAlertController.h"
#include "ui/FVBaseNavigationController.h"

#include <QDir>
#include <QFileDialog>
#include <QImageReader>
#include <QPointer>

namespace {

// Crops the picture in a screen of its own over `presenter`, then hands the square on.
void crop(const QImage &image, platform::ViewController *presenter, const AvatarPicker::Completion &completion)
{
    // The callback needs the navigation controller, which does not exist until the editor is made.
    // This shared holder is filled afterwards, and its QPointer turns null if the screen is
    // destroyed first.
    auto navigation = std::make_shared<QPointer<platform::ViewController>>();
    auto *editor = new SquareCropViewController(image, [navigation, completion](const std::optional<QImage> &cropped) {
        if (*navigation)
            (*navigation)->dismiss(true);
        if (completion)
            completion(cropped);
    });
    auto *stack = new FVBaseNavigationController(editor);
    *navigation = stack;
    presenter->present(stack, true);
}

class DesktopAvatarPicker : public AvatarPicker {
public:
    // Also true for a camera that does not tell its position, as userFacingCamera() accepts one.
    bool isFrontCameraAvailable() const override { return !CameraCaptureViewController::userFacingCamera().isNull(); }

    void pickImage(Source source, platform::ViewController *presenter, Completion completion) override
    {
        if (!presenter)
            return;
        // The presenter can be destroyed while the camera screen or the file dialog is open, so
        // both paths check this guard before cropping.
        QPointer<platform::ViewController> guard(presenter);
        if (source == Source::Camera) {
            const QCameraDevice camera = CameraCaptureViewController::userFacingCamera();
            if (camera.isNull())
                return;
            auto navigation = std::make_shared<QPointer<platform::ViewController>>();
            auto *capture = new CameraCaptureViewController(camera, [guard, navigation, completion](const std::optional<QImage> &photo) {
                // Closed without animation, because the cropping screen is presented over the same
                // presenter right after.
                if (*navigation)
                    (*navigation)->dismiss(false);
                if (guard && photo)
                    crop(*photo, guard, completion);
            });
            auto *stack = new FVBaseNavigationController(capture);
            *navigation = stack;
            presenter->present(stack, true);
            return;
        }
        const QString path = QFileDialog::getOpenFileName(
            nullptr, platform::localized(QStringLiteral("Choose Photo")), QDir::homePath(),
            QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.heic)"));
        // A cancelled dialog gives an empty path and ends here without calling the completion.
        if (path.isEmpty() || !guard)
            return;
        QString problem;
        const std::optional<QImage> image = decodeFile(path, &problem);
        if (!image) {
            CustomAlertController::makeWithTitle(problem, QString())->show();
            return;
        }
        crop(*image, guard, completion);
    }
};

std::shared_ptr<AvatarPicker> &installed()
{
    // Created on first use, so it does not depend on the start-up order of other statics.
    static std::shared_ptr<AvatarPicker> picker;
    return picker;
}

} // namespace

AvatarPicker &AvatarPicker::shared()
{
    static DesktopAvatarPicker desktop;
    if (const auto &picker = installed())
        return *picker;
    return desktop;
}

void AvatarPicker::install(std::shared_ptr<AvatarPicker> picker)
{
    // Installing null brings the desktop picker back. Do not keep a reference from shared() across
    // this call: the replaced picker may be destroyed.
    installed() = std::move(picker);
}

std::optional<QImage> AvatarPicker::decodeFile(const QString &path, QString *problem)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Taken from the header without decoding. It ignores the rotation that auto-transform applies
    // later, which does not matter since both sides have the same limit.
    const QSize size = reader.size();
    const auto fail = [problem](const char *text) -> std::optional<QImage> {
        if (problem)
            *problem = platform::localized(QString::fromUtf8(text));
        return std::nullopt;
    };
    if (!reader.canRead())
        return fail("The file is not a picture that can be read.");
    // Checked before decoding, so a crafted header cannot make us allocate a huge bitmap.
    if (size.isValid()
        && (size.width() > maximumSide || size.height() > maximumSide || qint64(size.width()) * size.height() > maximumPixels))
        return fail("The picture is too large.");
    // Catches formats that report no size. The limit is in megabytes at four bytes a pixel,
    // rounded up: 40 million pixels would give 152 + 1 = 153. It is static in QImageReader, so it
    // stays in force for other readers too.
    reader.setAllocationLimit(int(maximumPixels * 4 / (1024 * 1024)) + 1);
    const QImage image = reader.read();
    if (image.isNull())
        return fail("The file is not a picture that can be read.");
    return image;
}
