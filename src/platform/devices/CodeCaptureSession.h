#pragma once

#include "platform/devices/CodeDecoder.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class CameraFeed;
class DispatchQueue;
class View;

// Runs the default camera and reads codes from its frames. Frames are decoded on a worker of
// the session's own, one at a time: a frame that arrives while one is being decoded is dropped,
// so a slow decode never builds a backlog. Codes found in a frame reach the handler, on the queue
// given with it (the main queue unless told otherwise), as one list per frame.
class CodeCaptureSession : public QObject {
    Q_OBJECT
public:
    using CodesHandler = std::function<void(const QList<CapturedCode> &codes)>;
    // Tests: no device is touched; Fed opens without a picture (frames come from feedFrame),
    // Failing refuses to open as a busy camera would.
    enum class CameraMode { Device, Fed, Failing };
    static void setCameraMode(CameraMode mode);

    explicit CodeCaptureSession(const QStringList &codeTypes, QObject *parent = nullptr);
    ~CodeCaptureSession() override;

    // With `everyFrame` the handler also hears of frames without a code (an empty list).
    void setCodesHandler(CodesHandler handler, DispatchQueue *queue = nullptr, bool everyFrame = false);
    // The part of each frame searched for codes, in fractions of the frame.
    void setRegionOfInterest(const QRectF &region);

    // Opens the default video device; false, with the reason, when there is none or it fails.
    bool openCamera();
    QString cameraError() const { return m_cameraError; }
    bool hasCamera() const { return m_camera != nullptr; }
    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_running; }

    bool hasTorch() const;
    void setTorchOn(bool on);
    bool isTorchOn() const { return m_torchOn; }

    // The live picture, scaled to fill; made on first use and owned by whoever adds it to a view.
    View *previewView();
    QImage lastFrame() const { return m_lastFrame; }

    // Hands a picture to the decoder as if the camera had delivered it (also while the camera is
    // not running); false when it was dropped because a decode was still running.
    bool feedFrame(const QImage &frame);
    // Tests: until the worker has decoded every frame it took.
    void waitUntilIdle();
    // Tests: runs on the worker before each decode, so a test can hold a decode open.
    void setBeforeDecode(std::function<void()> hook) { m_beforeDecode = std::move(hook); }

private:
    void frameArrived(const QImage &frame);

    CodeDecoder m_decoder;
    QRectF m_region{0, 0, 1, 1};
    CodesHandler m_handler;
    DispatchQueue *m_handlerQueue = nullptr;
    bool m_everyFrame = false;
    std::function<void()> m_beforeDecode;
    std::shared_ptr<DispatchQueue> m_worker;
    std::shared_ptr<std::atomic<bool>> m_decoding;
    // Cleared when the session goes, so a decode still running delivers nothing.
    std::shared_ptr<std::atomic<bool>> m_alive;
    // The camera, on the media stack (loaded when the first camera opens).
    std::unique_ptr<CameraFeed> m_camera;
    QString m_cameraError;
    bool m_running = false;
    bool m_torchOn = false;
    QImage m_lastFrame;
    QPointer<View> m_preview;
};

} // namespace platform
