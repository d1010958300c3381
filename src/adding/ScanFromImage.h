#pragma once

#include "platform/devices/CodeDecoder.h"
#include "platform/views/View.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QMimeData;

namespace platform {
class Button;
class Label;
class ViewController;
} // namespace platform

// The scan screen's root: takes a dropped picture (image data or a local picture file) and hands
// it on; anything else is refused at the door.
class PictureDropView : public platform::View {
    Q_OBJECT
public:
    using PictureHandler = std::function<void(const QImage &image, const QString &problem)>;
    explicit PictureDropView(PictureHandler handler);

    static bool carriesPicture(const QMimeData *data);
    // The picture the data carries, or the reason it cannot be used.
    static void readPicture(const QMimeData *data, const PictureHandler &handler);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    PictureHandler m_handler;
};

// Scanning without a camera: a picture from a file (the file dialog or a drop) or the clipboard
// is read by the same decoder as the camera's frames, and its codes go the camera's way. Where
// the camera is missing, the screen says so and offers the file.
class ScanFromImage : public QObject {
    Q_OBJECT
public:
    using CodesHandler = std::function<void(const QList<platform::CapturedCode> &codes)>;
    using ProblemHandler = std::function<void(const QString &problem)>;

    // The panel's views go into `root`; `presenter` presents the file dialog.
    ScanFromImage(QStringList codeTypes, platform::View *root, platform::ViewController *presenter, CodesHandler codes,
                  ProblemHandler problem);

    platform::Label *noCameraLabel() const { return m_noCameraLabel; }
    platform::Button *openFileButton() const { return m_openFileButton; }
    platform::Button *pasteButton() const { return m_pasteButton; }

    // Without a camera the screen says why and the picture buttons take its middle.
    void setCameraMissing(bool missing, const QString &reason);
    bool isCameraMissing() const { return m_cameraMissing; }
    // Places the panel in `area`, below `top` (where the guides end).
    void layout(const QRectF &area, double top);

    void openFile();
    void pasteImage();
    // Reads the codes of one picture; a picture without a code is a problem the screen shows.
    void scanPicture(const QImage &image, const QString &problem = {});

private:
    platform::CodeDecoder m_decoder;
    QPointer<platform::ViewController> m_presenter;
    CodesHandler m_codes;
    ProblemHandler m_problem;
    bool m_cameraMissing = false;
    platform::Label *m_noCameraLabel = nullptr;
    platform::Button *m_openFileButton = nullptr;
    platform::Button *m_pasteButton = nullptr;
};
