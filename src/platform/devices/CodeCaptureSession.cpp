/*
 * Passes pictures from the camera, or from feedFrame(), to a decoder on a serial worker and posts
 * the codes found to the handler's queue. Each picture updates the preview first and is then
 * decoded only if no other decode is pending. A job carries its own copies of the handler, region
 * and options, so a setter called later affects later frames only. The running flag holds back
 * camera frames but not feedFrame(), and openCamera() comes before startRunning() if a device is
 * to start.
 */
#include "platform/devices/CodeCaptureSession.h"

#include "platform/devices/MediaEngine.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"


namespace platform {

namespace {
std::atomic<CodeCaptureSession::CameraMode> cameraMode{CodeCaptureSession::CameraMode::Device};
} // namespace

void CodeCaptureSession::setCameraMode(CameraMode mode)
{
    cameraMode.store(mode);
}

// Both flags are shared pointers because a job on the worker holds them too and may outlive the
// session.
CodeCaptureSession::CodeCaptureSession(const QStringList &codeTypes, QObject *parent)
    : QObject(parent), m_decoder(codeTypes), m_worker(DispatchQueue::createSerial(QStringLiteral("code decoding"))),
      m_decoding(std::make_shared<std::atomic<bool>>(false)), m_alive(std::make_shared<std::atomic<bool>>(true))
{
}

CodeCaptureSession::~CodeCaptureSession()
{
    m_alive->store(false);
    stopRunning();
    m_camera.reset();
}

void CodeCaptureSession::setCodesHandler(CodesHandler handler, DispatchQueue *queue, bool everyFrame)
{
    m_handler = std::move(handler);
    m_handlerQueue = queue;
    m_everyFrame = everyFrame;
}

void CodeCaptureSession::setRegionOfInterest(const QRectF &region)
{
    m_region = region;
}

bool CodeCaptureSession::openCamera()
{
    if (m_camera)
        return true;
    switch (cameraMode.load()) {
    // Fed succeeds with m_camera still null, so hasCamera() stays false and startRunning() only
    // sets the flag.
    case CameraMode::Fed: return true;
    case CameraMode::Failing:
        m_cameraError = QStringLiteral("The camera is in use by another application.");
        return false;
    case CameraMode::Device: break;
    }
    MediaEngine *engine = mediaEngine();
    if (!engine) {
        m_cameraError = QStringLiteral("No camera is connected.");
        return false;
    }
    m_camera = engine->openDefaultCamera([this](const QImage &frame) { frameArrived(frame); },
                                         [this](const QString &text) {
                                             m_cameraError = text;
                                             logLine(QStringLiteral("Error: %1").arg(text));
                                         },
                                         &m_cameraError);
    return m_camera != nullptr;
}

void CodeCaptureSession::startRunning()
{
    m_running = true;
    if (m_camera)
        m_camera->start();
}

void CodeCaptureSession::stopRunning()
{
    m_running = false;
    if (m_camera)
        m_camera->stop();
}

bool CodeCaptureSession::hasTorch() const
{
    return m_camera && m_camera->hasTorch();
}

void CodeCaptureSession::setTorchOn(bool on)
{
    // The wish is stored even without a torch, so isTorchOn() tells what was last asked for.
    m_torchOn = on;
    if (hasTorch())
        m_camera->setTorchOn(on);
}

View *CodeCaptureSession::previewView()
{
    if (!m_preview) {
        auto *preview = new ImageView();
        preview->setContentMode(ImageView::ContentMode::AspectFill);
        preview->setClipsToBounds(true);
        preview->setBackgroundColor(Qt::black);
        preview->setUserInteractionEnabled(false);
        // A preview made after frames have arrived starts with the latest one instead of black.
        if (!m_lastFrame.isNull())
            preview->setImage(Image(m_lastFrame));
        m_preview = preview;
    }
    return m_preview;
}

void CodeCaptureSession::frameArrived(const QImage &frame)
{
    // A frame delivered before startRunning() or after stopRunning() reaches neither the preview
    // nor the decoder.
    if (!m_running || frame.isNull())
        return;
    feedFrame(frame);
}

bool CodeCaptureSession::feedFrame(const QImage &frame)
{
    m_lastFrame = frame;
    if (auto *preview = qobject_cast<ImageView *>(m_preview.data()))
        preview->setImage(Image(frame));
    // exchange() tests and takes the slot in one step. A frame refused here has already been
    // shown, so the preview stays smooth while decoding lags.
    if (m_decoding->exchange(true))
        return false;
    m_worker->async([decoder = m_decoder, region = m_region, frame, decoding = m_decoding, alive = m_alive,
                     handler = m_handler, queue = m_handlerQueue, everyFrame = m_everyFrame, before = m_beforeDecode] {
        if (before)
            before();
        const QList<CapturedCode> codes = decoder.decode(frame, region);
        // The slot is freed before delivery, so a slow handler on another queue does not hold up
        // the next decode.
        decoding->store(false);
        if ((codes.isEmpty() && !everyFrame) || !handler)
            return;
        DispatchQueue &target = queue ? *queue : DispatchQueue::main();
        target.async([alive, handler, codes] {
            // Checked when the list's turn comes, which also covers a session that went while the
            // list was waiting.
            if (alive->load())
                handler(codes);
        });
    });
    return true;
}

void CodeCaptureSession::waitUntilIdle()
{
    // The worker is serial, so an empty job finishes after all earlier ones. Handler calls posted
    // to another queue may still be waiting.
    m_worker->sync([] {});
}

} // namespace platform
