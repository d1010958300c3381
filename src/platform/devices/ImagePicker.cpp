/*
 * Gets one picture from a camera or a file and returns it as a Result: a picture, a message on
 * failure, or neither when the user cancelled. Chosen files go through decodeFile(), which checks
 * the size before decoding and also keeps the file's bytes; a camera photo comes without bytes.
 * presentImagePicker() shows files on a screen of its own but passes camera requests to
 * pickImage(). Presenters are held by weak pointers, so a result that comes after the presenter
 * has gone is dropped.
 */
#include "platform/devices/ImagePicker.h"

#include "platform/devices/CameraCaptureViewController.h"
#include "platform/devices/MediaEngine.h"
#include "platform/foundation/Localization.h"
#include "platform/views/NavigationController.h"
#include "platform/views/PopoverPresentation.h"
#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QFileDialog>
#include <QImageReader>
#include <QMetaObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <libexif/exif-data.h>
#include <libexif/exif-entry.h>
#include <libexif/exif-tag.h>
#include <optional>

namespace platform {
namespace {

// The id of the camera to use, empty when there is none.
QByteArray cameraFacing(ImagePicker::CameraDevice wanted)
{
    MediaEngine *engine = mediaEngine();
    if (!engine)
        return {};
    using Position = MediaEngine::Camera::Position;
    const QList<MediaEngine::Camera> cameras = engine->cameras();
    const auto find = [&cameras](Position position) {
        for (const MediaEngine::Camera &camera : cameras)
            if (camera.position == position)
                return camera.id;
        return QByteArray();
    };
    const Position own = wanted == ImagePicker::CameraDevice::Front ? Position::Front : Position::Back;
    // The asked side is tried first, then a camera that reports no side. With only a front camera,
    // Rear still gets it through the last step; with only a back camera, Front gets an empty id.
    QByteArray camera = find(own);
    if (camera.isEmpty())
        camera = find(Position::Unspecified);
    // A report's photo can come from a camera that faces the user; a selfie never from the back.
    if (camera.isEmpty() && wanted == ImagePicker::CameraDevice::Rear)
        camera = find(Position::Front);
    return camera;
}

const QString pictureFilter = QStringLiteral("Images (*.jpg *.jpeg *.png *.bmp *.gif *.webp *.heic)");

ImagePicker::FileNameProvider &fileNameProvider()
{
    // While a provider is set, the library screen asks it for a path and builds no file dialog.
    // The dialog in pickImage() does not consult it.
    static ImagePicker::FileNameProvider provider;
    return provider;
}

// The photo library as a screen: the desktop's file chooser inside our own view. Choosing a
// file closes the chooser, so a refused pick closes the screen too: the person is back on the
// screen that asked, where the caller's message shows, and picks again from there.
class LibraryPickerViewController : public ViewController {
public:
    LibraryPickerViewController(bool dark, ImagePicker::Decision decide) : m_dark(dark), m_decide(std::move(decide)) {}

protected:
    void loadView() override
    {
        auto *root = new View;
        root->setBackgroundColor(m_dark ? QColor(30, 30, 30) : QColor(Qt::white));
        setView(root);
        if (fileNameProvider())
            return;
        m_dialog = new QFileDialog(root, localized(QStringLiteral("Choose Photo")), QDir::homePath(), pictureFilter);
        // Makes the dialog an ordinary child widget inside the view instead of a window of its
        // own. That works only with Qt's own dialog, hence the option that follows.
        m_dialog->setWindowFlags(Qt::Widget);
        m_dialog->setOption(QFileDialog::DontUseNativeDialog);
        m_dialog->setFileMode(QFileDialog::ExistingFile);
        if (m_dark) {
            QPalette palette;
            palette.setColor(QPalette::Window, QColor(30, 30, 30));
            palette.setColor(QPalette::Base, QColor(45, 45, 45));
            palette.setColor(QPalette::AlternateBase, QColor(55, 55, 55));
            palette.setColor(QPalette::Button, QColor(60, 60, 60));
            for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                palette.setColor(role, QColor(235, 235, 235));
            m_dialog->setPalette(palette);
        }
        QObject::connect(m_dialog, &QFileDialog::fileSelected, this, [this](const QString &path) { chosen(path); });
        // Cancelling is reported as an empty path, so both outcomes share chosen().
        QObject::connect(m_dialog, &QFileDialog::rejected, this, [this] { chosen(QString()); });
        m_dialog->show();
    }
    void viewDidAppear(bool animated) override
    {
        ViewController::viewDidAppear(animated);
        // The view can appear more than once, but the provider is asked only the first time.
        if (!fileNameProvider() || m_asked)
            return;
        m_asked = true;
        QPointer<LibraryPickerViewController> self(this);
        // Queued so that the answer, which dismisses the screen, comes after the appearance
        // callback has returned. By then the screen or the provider may be gone, so both are
        // checked again.
        QMetaObject::invokeMethod(this, [self] {
            if (self)
                self->chosen(fileNameProvider() ? fileNameProvider()() : QString());
        }, Qt::QueuedConnection);
    }
    void viewDidLayoutSubviews() override
    {
        // The dialog is null when a provider stands in for it; otherwise it is stretched over the
        // whole view by hand.
        if (m_dialog)
            m_dialog->setGeometry(view()->rect());
    }

private:
    void chosen(const QString &path)
    {
        // Only the first answer counts, so the decision runs at most once per screen.
        if (m_done)
            return;
        m_done = true;
        const ImagePicker::Result result = path.isEmpty() ? ImagePicker::Result{} : ImagePicker::decodeFile(path);
        // Taken or refused, the chooser goes; a refusal's message is the caller's to show.
        QPointer<LibraryPickerViewController> self(this);
        // The caller's function may delete this screen, so afterwards only the weak pointer is
        // consulted before dismiss(). The verdict it returns is not used here.
        if (m_decide)
            m_decide(result);
        if (self)
            dismiss(true);
    }

    bool m_dark;
    ImagePicker::Decision m_decide;
    QPointer<QFileDialog> m_dialog;
    bool m_asked = false;
    bool m_done = false;
};

std::shared_ptr<ImagePicker> &installedPicker()
{
    static std::shared_ptr<ImagePicker> picker;
    return picker;
}

} // namespace

bool ImagePicker::isSourceTypeAvailable(SourceType source, CameraDevice camera) const
{
    // Uses the same fallbacks as the pick itself, so a camera reported as available is one that
    // pickImage() would choose.
    return source == SourceType::PhotoLibrary || !cameraFacing(camera).isEmpty();
}

void ImagePicker::pickImage(SourceType source, CameraDevice camera, ViewController *presenter, Completion completion)
{
    // Without a presenter nothing opens and the completion is not called.
    if (!presenter)
        return;
    QPointer<ViewController> guard(presenter);
    if (source == SourceType::Camera) {
        const QByteArray device = cameraFacing(camera);
        if (device.isEmpty()) {
            if (completion)
                completion({std::nullopt, localized(QStringLiteral("No camera is available.")), {}});
            return;
        }
        // The capture screen's callback has to dismiss the navigation stack, which can only be
        // built from that screen. The callback therefore holds a shared slot that is filled once
        // the stack exists.
        auto navigation = std::make_shared<QPointer<ViewController>>();
        auto *capture = new CameraCaptureViewController(device, [guard, navigation, completion](const std::optional<QImage> &photo) {
            if (*navigation)
                (*navigation)->dismiss(true);
            // A cancelled capture arrives as an empty photo and leaves as a Result without picture
            // or message.
            if (guard && completion)
                completion({photo, {}, {}});
        });
        auto *stack = new NavigationController(capture);
        *navigation = stack;
        presenter->present(stack, true);
        return;
    }
    // This call runs its own event loop, in which the presenter may be deleted, so the guard is
    // tested after it returns.
    const QString path = QFileDialog::getOpenFileName(nullptr, localized(QStringLiteral("Choose Photo")), QDir::homePath(), pictureFilter);
    if (!guard || !completion)
        return;
    completion(path.isEmpty() ? Result{} : decodeFile(path));
}

void ImagePicker::presentImagePicker(SourceType source, CameraDevice camera, ViewController *presenter,
                                     const Presentation &presentation, Decision decide)
{
    if (!presenter)
        return;
    QPointer<ViewController> guard(presenter);
    // A missing presenter or decision counts as accepted. The order matters: decide is not called
    // once the presenter has gone.
    auto guarded = [guard, decide = std::move(decide)](const Result &result) { return !guard || !decide || decide(result); };
    if (source == SourceType::Camera) {
        // The verdict is dropped because the capture screen has already been told to dismiss when
        // the photo is delivered.
        pickImage(source, camera, presenter, [guarded](const Result &result) { guarded(result); });
        return;
    }
    auto *picker = new LibraryPickerViewController(presentation.dark, guarded);
    // With an anchor the chooser becomes a popover, and all of its settings are made before
    // present(). Without one it keeps the default presentation style.
    if (presentation.anchorView || presentation.anchorItem) {
        picker->setModalPresentationStyle(ViewController::ModalPresentationStyle::Popover);
        picker->setPreferredContentSize(QSizeF(560, 480));
        PopoverPresentation *popover = picker->popoverPresentationController();
        // The bar button item wins when both kinds of anchor are given.
        if (presentation.anchorItem) {
            popover->setBarButtonItem(presentation.anchorItem);
        } else {
            popover->setSourceView(presentation.anchorView);
            popover->setSourceRect(presentation.anchorView->bounds());
        }
        if (presentation.popoverBackground.isValid())
            popover->setBackgroundColor(presentation.popoverBackground);
    }
    presenter->present(picker, true);
}

void ImagePicker::setFileNameProvider(FileNameProvider provider)
{
    fileNameProvider() = std::move(provider);
}

ImagePicker &ImagePicker::shared()
{
    static ImagePicker desktop;
    // An installed picker takes precedence, and installing null brings the desktop one back. A
    // reference to an installed picker lasts only as long as something still owns it.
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
    // Turns the picture upright as its orientation tag says; the bytes returned with it stay as
    // they are in the file. The size read next may be from before the turn, which does not matter
    // because both sides have the same limit.
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    const auto fail = [](const char *text) { return Result{std::nullopt, localized(QString::fromUtf8(text)), {}}; };
    if (!reader.canRead())
        return fail("The file is not a picture that can be read.");
    // Checked before decoding, so a crafted header cannot make us allocate a huge bitmap.
    if (size.isValid()
        && (size.width() > maximumSide || size.height() > maximumSide || qint64(size.width()) * size.height() > maximumPixels))
        return fail("The picture is too large.");
    // Also covers formats whose header gives no size. The limit is in megabytes at 4 bytes a
    // pixel, plus one because the division rounds down: for 1000000 pixels, 4000000 / 1048576
    // gives 3, so the limit would be 4.
    reader.setAllocationLimit(int(maximumPixels * 4 / (1024 * 1024)) + 1);
    const QImage image = reader.read();
    if (image.isNull())
        return fail("The file is not a picture that can be read.");
    // Reads the file a second time for its raw bytes, the form cameraMake() takes. If it cannot be
    // opened now, the picture is still returned, with empty data.
    QFile file(path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly))
        data = file.readAll();
    return {image, {}, data};
}

std::optional<QString> ImagePicker::cameraMake(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    ExifData *exif = exif_data_new_from_data(reinterpret_cast<const unsigned char *>(data.constData()), unsigned(data.size()));
    if (!exif)
        return std::nullopt;
    std::optional<QString> make;
    // The make is looked up in the main image's directory; without that entry the result stays
    // empty.
    if (ExifEntry *entry = exif_content_get_entry(exif->ifd[EXIF_IFD_0], EXIF_TAG_MAKE)) {
        char text[256] = {};
        // The value is written as text into the fixed buffer, so a very long make is cut to fit.
        exif_entry_get_value(entry, text, sizeof text);
        make = QString::fromUtf8(text).trimmed();
    }
    // The entry belongs to the Exif data, so the text has to be copied out before this release.
    exif_data_unref(exif);
    return make;
}

} // namespace platform
