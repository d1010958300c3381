#pragma once

#include "platform/views/ViewController.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

class StillCamera;

// A small capture screen over one camera: the live picture and a button that takes a still.
// Gives the photo, or nothing when cancelled or when the camera failed.
class CameraCaptureViewController : public ViewController {
    Q_OBJECT
public:
    using Completion = std::function<void(const std::optional<QImage> &image)>;

    // The camera is one of MediaEngine::cameras(), by its id.
    CameraCaptureViewController(const QByteArray &cameraId, Completion completion, QObject *parent = nullptr);
    ~CameraCaptureViewController() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

private:
    void finish(const std::optional<QImage> &image);

    QByteArray m_cameraId;
    Completion m_completion;
    std::unique_ptr<StillCamera> m_camera;
};

} // namespace platform
