#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class BarButtonItem;
class View;
class ViewController;

// Where screens get a picture from: a still from a camera, or a picture file from the photo
// library (a file dialog of images; the desktop has no other library). Files are read upright
// (their orientation tag applied) and checked for size before they are decoded. Tests install
// their own picker.
class ImagePicker {
public:
    enum class SourceType { PhotoLibrary, Camera };
    // Which camera a camera pick prefers; a desktop camera that does not tell where it faces
    // serves either.
    enum class CameraDevice { Rear, Front };

    // What a pick gave: the picture, or none when the user cancelled (problem empty) or the
    // picture could not be used (problem says why, for the caller to show).
    struct Result {
        std::optional<QImage> image;
        QString problem;
        // The picked file as it was stored, for its metadata; empty for a camera still.
        QByteArray data;
        bool isCancelled() const { return !image && problem.isEmpty(); }
    };
    using Completion = std::function<void(const Result &result)>;
    // A pick the caller checks before taking it: true takes it, false refuses it (the caller has
    // told the user why). The desktop's photo library closes on either, as its file dialog does
    // on a choice, so a refusal leaves the user on the screen that asked, with the message. A
    // cancel closes the picker and is handed over too; its answer plays no part.
    using Decision = std::function<bool(const Result &result)>;
    // How a presented picker shows: as a popover from an anchor (a tablet's way), else full screen,
    // in a dark or a light style.
    struct Presentation {
        View *anchorView = nullptr;
        BarButtonItem *anchorItem = nullptr;
        QColor popoverBackground;
        bool dark = false;
    };

    virtual ~ImagePicker() = default;
    virtual bool isSourceTypeAvailable(SourceType source, CameraDevice camera = CameraDevice::Rear) const;
    // Presents the camera screen full screen over `presenter`, or opens the file dialog; the
    // completion runs once on the main thread (not at all when the presenter went away first).
    virtual void pickImage(SourceType source, CameraDevice camera, ViewController *presenter, Completion completion);
    // The picker as a screen presented from `presenter`; it closes after each choice or cancel,
    // the photo library as a camera does after each photo. `decide` runs on the main thread, not
    // at all when the presenter went away first.
    virtual void presentImagePicker(SourceType source, CameraDevice camera, ViewController *presenter,
                                    const Presentation &presentation, Decision decide);

    // Stands in for the photo library's file dialog (tests, scripted demos): asked once the
    // picker shows, it answers the chosen file's path, or an empty one for a cancel. Null
    // restores the dialog.
    using FileNameProvider = std::function<QString()>;
    static void setFileNameProvider(FileNameProvider provider);

    static ImagePicker &shared();
    // Null restores the desktop picker.
    static void install(std::shared_ptr<ImagePicker> picker);

    // Largest side and pixel count of a picture file the picker decodes; bigger files are
    // refused before they are decoded.
    static constexpr int maximumSide = 8192;
    static constexpr qint64 maximumPixels = qint64(40) * 1000 * 1000;
    static Result decodeFile(const QString &path);
    // The EXIF "Make" of a picture file's bytes; none when the bytes carry no such tag.
    static std::optional<QString> cameraMake(const QByteArray &data);
};

} // namespace platform
