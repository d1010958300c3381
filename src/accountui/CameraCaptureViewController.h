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

// A small capture screen over the camera that faces the user: the live picture and a button
// that takes it. Gives the photo, or nothing when cancelled or when the camera failed.
class CameraCaptureViewController : public platform::ViewController {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QImage> &image)>;

    // The camera to use: a front camera, else one that does not tell its position; null
    // device when there is none.
    static QCameraDevice userFacingCamera();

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
