/*
 * Gets an avatar in two stages: the platform picker supplies a picture from the camera or the
 * photo library, then a crop screen over the same presenter cuts it to a square for the caller.
 * The work is asynchronous, so the callbacks hold guarded pointers to screens that may close
 * meanwhile. AvatarPicker::shared() chooses between an installed picker and the built-in one on
 * each call.
 */
#include "account-ui/AvatarPicker.h"

#include "account-ui/SquareCropViewController.h"
#include "platform/devices/ImagePicker.h"
#include "platform/views/ViewController.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/containers/FVBaseNavigationController.h"

#include <QPointer>

namespace {

// Crops the picture in a screen of its own over `presenter`, then hands the square on.
void crop(const QImage &image, platform::ViewController *presenter, const AvatarPicker::Completion &completion)
{
    // The editor's callback must close the navigation controller that is built around the editor,
    // so that pointer does not exist yet. The callback shares this holder, which is filled in
    // below, and finds null there if the screen is already gone.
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

// The platform picker's two sources, then our crop.
class DesktopAvatarPicker : public AvatarPicker {
public:
    bool isFrontCameraAvailable() const override
    {
        return platform::ImagePicker::shared().isSourceTypeAvailable(platform::ImagePicker::SourceType::Camera,
                                                                     platform::ImagePicker::CameraDevice::Front);
    }

    void pickImage(Source source, platform::ViewController *presenter, Completion completion) override
    {
        if (!presenter)
            return;
        QPointer<platform::ViewController> guard(presenter);
        const auto type = source == Source::Camera ? platform::ImagePicker::SourceType::Camera
                                                   : platform::ImagePicker::SourceType::PhotoLibrary;
        platform::ImagePicker::shared().pickImage(
            type, platform::ImagePicker::CameraDevice::Front, presenter,
            [guard, completion](const platform::ImagePicker::Result &result) {
                if (!result.problem.isEmpty()) {
                    CustomAlertController::makeWithTitle(result.problem, QString())->show();
                    return;
                }
                // The presenter may have closed while the picker was open; there is then nothing
                // to show the crop screen on, and the picture is dropped.
                if (guard && result.image)
                    crop(*result.image, guard, completion);
            });
    }
};

std::shared_ptr<AvatarPicker> &installed()
{
    static std::shared_ptr<AvatarPicker> picker;
    return picker;
}

} // namespace

AvatarPicker &AvatarPicker::shared()
{
    static DesktopAvatarPicker desktop;
    // The reference handed out is not an owning one: a later install() releases the holder's share
    // of this picker.
    if (const auto &picker = installed())
        return *picker;
    return desktop;
}

void AvatarPicker::install(std::shared_ptr<AvatarPicker> picker)
{
    installed() = std::move(picker);
}
