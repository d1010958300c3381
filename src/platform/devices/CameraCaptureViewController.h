#pragma once

#include "platform/views/ViewController.h"

#include <QCameraDevice>
#include <QImage>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;

namespace platform {

// A small capture screen over one camera: the live picture and a button that takes a still.
// Gives the photo, or nothing when cancelled or when the camera failed.
class CameraCaptureViewController : public ViewController {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QImage> &image)>;

    CameraCaptureViewController(const QCameraDevice &device, Completion completion, QObject *parent = nullptr);
    ~CameraCaptureViewController() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void finish(const std::optional<QImage> &image);

    QCameraDevice m_device;
    Completion m_completion;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_capture;
    QPointer<QVideoWidget> m_preview;
};

} // namespace platform
