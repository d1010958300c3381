/*
 * Brings pictures from a drop, the file picker or the clipboard towards one barcode decoder.
 * PictureDropView turns dropped data into an image or a problem text for its handler, while
 * ScanFromImage fetches files and clipboard pictures itself. Both of those end in scanPicture,
 * which calls one of two handlers: codes when some are found, problem otherwise. setCameraMissing
 * changes only the state and the message, so layout has to run after it for the panel to move.
 */
#include "adding/ScanFromImage.h"

#include "adding/ScannerFlow.h"
#include "platform/devices/ImagePicker.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Button.h"
#include "platform/views/Label.h"
#include "platform/views/ViewController.h"
#include "ui/theme/FVThemeManager.h"
#include "ui/theme/NamedFonts.h"
#include "ui/theme/ThemeKeys.h"

#include <QClipboard>
#include <QColor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <utility>

namespace {

// Takes the first local file and ignores the rest; an empty path means there is none.
QString localPicturePath(const QMimeData *data)
{
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            return url.toLocalFile();
    return {};
}

// The theme's tint, not the platform's blue; read again at each layout, so a theme change shows.
QColor themeTint()
{
    return FVThemeManager::sharedManager().colorForKey(ThemeKey::MainTintColor);
}

platform::Button *pictureButton(const QString &title, std::function<void()> action)
{
    auto *button = new platform::Button(platform::Button::Type::Custom);
    button->setTitle(platform::localized(title));
    button->setTitleColor(Qt::white);
    button->setTitleFont(platform::Label::systemFont(17, true));
    button->setBackgroundColor(themeTint());
    button->setCornerRadius(8);
    button->setContentEdgeInsets(QMarginsF(16, 8, 16, 8));
    button->addAction(platform::Control::TouchUpInside, [action = std::move(action)](platform::Control *) { action(); });
    // The size is fixed here, once title, font and insets are set. Later, layout reads it and
    // changes only the position.
    button->setFrame(QRectF(QPointF(), button->sizeThatFits({})));
    return button;
}

} // namespace

PictureDropView::PictureDropView(PictureHandler handler) : m_handler(std::move(handler))
{
    setAcceptDrops(true);
}

bool PictureDropView::carriesPicture(const QMimeData *data)
{
    // A local file counts by its path alone. Whether it holds a picture turns out in readPicture,
    // when it is decoded.
    return data && (data->hasImage() || !localPicturePath(data).isEmpty());
}

void PictureDropView::readPicture(const QMimeData *data, const PictureHandler &handler)
{
    // Image data wins when the data also names a file. If it does not convert, the handler gets a
    // null image and an empty problem, a pair for which ScanFromImage::scanPicture has a text of
    // its own.
    if (data && data->hasImage()) {
        handler(qvariant_cast<QImage>(data->imageData()), {});
        return;
    }
    const QString path = data ? localPicturePath(data) : QString();
    if (path.isEmpty()) {
        handler({}, platform::localized(QStringLiteral("Only a picture can be scanned.")));
        return;
    }
    // Read like a picked file: upright, and refused before decoding when too large.
    const platform::ImagePicker::Result result = platform::ImagePicker::decodeFile(path);
    // A decoded image goes with an empty problem, a failed one with a null image and the reason.
    handler(result.image.value_or(QImage()), result.image ? QString() : result.problem);
}

void PictureDropView::dragEnterEvent(QDragEnterEvent *event)
{
    if (carriesPicture(event->mimeData()))
        event->acceptProposedAction();
}

void PictureDropView::dragMoveEvent(QDragMoveEvent *event)
{
    // The same test as on entry, so the answer stays the same while the drag moves over the view.
    if (carriesPicture(event->mimeData()))
        event->acceptProposedAction();
}

void PictureDropView::dropEvent(QDropEvent *event)
{
    if (!carriesPicture(event->mimeData()))
        return;
    event->acceptProposedAction();
    if (m_handler)
        readPicture(event->mimeData(), m_handler);
}

// The presenter becomes the QObject parent and deletes this object with itself, while the views go
// into root. The button actions capture this object directly, so they must not fire once it is
// gone.
ScanFromImage::ScanFromImage(QStringList codeTypes, platform::View *root, platform::ViewController *presenter,
                             CodesHandler codes, ProblemHandler problem)
    : QObject(presenter), m_decoder(std::move(codeTypes)), m_presenter(presenter), m_codes(std::move(codes)),
      m_problem(std::move(problem))
{
    m_noCameraLabel = ScannerFlow::makeGuideLabel(NamedFonts::labelFont(), 0);
    // Hidden until setCameraMissing says otherwise; the two buttons show with or without a camera.
    m_noCameraLabel->setHidden(true);
    m_openFileButton = pictureButton(QStringLiteral("Open Picture..."), [this] { openFile(); });
    m_pasteButton = pictureButton(QStringLiteral("Paste Picture"), [this] { pasteImage(); });
    for (platform::View *view : {static_cast<platform::View *>(m_noCameraLabel), static_cast<platform::View *>(m_openFileButton),
                                 static_cast<platform::View *>(m_pasteButton)})
        root->addSubview(view);
}

void ScanFromImage::setCameraMissing(bool missing, const QString &reason)
{
    m_cameraMissing = missing;
    m_noCameraLabel->setHidden(!missing);
    if (!missing)
        return;
    const QString why = reason.isEmpty() ? platform::localized(QStringLiteral("No camera is connected.")) : reason;
    m_noCameraLabel->setText(
        why + QLatin1Char('\n')
        + platform::localized(QStringLiteral("Scan a barcode from a picture instead: open a picture file, paste one, or drop one here.")));
}

void ScanFromImage::layout(const QRectF &area, double top)
{
    const double gap = 12;
    double y = top;
    if (m_cameraMissing) {
        // The message and the buttons take the middle the live picture would have had.
        const double height = ScannerFlow::placeGuideLabel(m_noCameraLabel, area.center().x(), 0, area.width() - 40);
        // Centres the message, the gap and the button row on the area, but never above top. With
        // the middle at 300, a message 60 high and buttons 40 high, the block of 112 starts at
        // 244.
        y = std::max(top, area.center().y() - (height + gap + m_openFileButton->frame().height()) / 2);
        // The label was placed with 0 as its vertical position to learn its height; shifting it by
        // y gives its final place.
        m_noCameraLabel->setFrame(m_noCameraLabel->frame().translated(0, y));
        y += height + gap;
    }
    // The buttons form one centred row, at top when there is a camera and under the message when
    // there is none.
    const double width = m_openFileButton->frame().width() + gap + m_pasteButton->frame().width();
    double x = area.center().x() - width / 2;
    for (platform::Button *button : {m_openFileButton, m_pasteButton}) {
        button->setBackgroundColor(themeTint());
        button->setFrame(QRectF(QPointF(x, y), button->frame().size()));
        x += button->frame().width() + gap;
    }
}

void ScanFromImage::openFile()
{
    // The picker can answer after this object is gone, so the callback holds a guarded pointer. A
    // cancelled pick ends without a message.
    QPointer<ScanFromImage> self(this);
    platform::ImagePicker::shared().pickImage(platform::ImagePicker::SourceType::PhotoLibrary,
                                              platform::ImagePicker::CameraDevice::Rear, m_presenter,
                                              [self](const platform::ImagePicker::Result &result) {
                                                  if (!self || result.isCancelled())
                                                      return;
                                                  // A failed pick becomes a null image with the
                                                  // picker's reason, which scanPicture reports.
                                                  self->scanPicture(result.image.value_or(QImage()), result.problem);
                                              });
}

void ScanFromImage::pasteImage()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QImage image = clipboard ? clipboard->image() : QImage();
    scanPicture(image, image.isNull() ? platform::localized(QStringLiteral("The clipboard holds no picture.")) : QString());
}

void ScanFromImage::scanPicture(const QImage &image, const QString &problem)
{
    // The problem text counts only together with a null image; a general text stands in when the
    // caller has no reason to give.
    if (image.isNull()) {
        m_problem(problem.isEmpty() ? platform::localized(QStringLiteral("The picture could not be read.")) : problem);
        return;
    }
    const QList<platform::CapturedCode> codes = m_decoder.decode(image);
    if (codes.isEmpty()) {
        m_problem(platform::localized(QStringLiteral("No barcode was found in the picture.")));
        return;
    }
    // All codes found go on together; no choice among them is made here.
    m_codes(codes);
}
