#pragma once

#include <QImage>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class ViewController;
}

// Where the account forms get a new avatar from: the image picker's photo library or camera,
// then our square crop. Tests install their own picker.
class AvatarPicker {
public:
    enum class Source { Camera, PhotoLibrary };
    // The cropped square picture; none when the user cancelled or the picture could not be
    // used (the picker has then told the user why).
    using Completion = std::function<void(const std::optional<QImage> &image)>;

    virtual ~AvatarPicker() = default;
    // A camera that faces the user: a front camera, or one that does not say (webcams).
    virtual bool isFrontCameraAvailable() const = 0;
    virtual void pickImage(Source source, platform::ViewController *presenter, Completion completion) = 0;

    // The installed picker; the desktop one unless a test installed another.
    static AvatarPicker &shared();
    // Null restores the desktop picker.
    static void install(std::shared_ptr<AvatarPicker> picker);
};
