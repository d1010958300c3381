#include "platform/devices/CodeCaptureSession.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace platform {

namespace {
std::atomic<CodeCaptureSession::CameraMode> cameraMode{CodeCaptureSession::CameraMode::Device};
} // namespace

void CodeCaptureSession::setCameraMode(CameraMode mode)
{
    cameraMode.store(mode);
}

CodeCaptureSession::CodeCaptureSession(const QStringList &codeTypes, QObject *parent)
    : QObject(parent), m_decoder(codeTypes), m_worker(DispatchQueue::createSerial(QStringLiteral("code decoding"))),
      m_decoding(std::make_shared<std::atomic<bool>>(false)), m_alive(std::make_shared<std::atomic<bool>>(true))
{
}

CodeCaptureSession::~CodeCaptureSession()
{
    m_alive->store(false);
    stopRunning();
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
    case CameraMode::Fed: return true;
    case CameraMode::Failing:
        m_cameraError = QStringLiteral("The camera is in use by another application.");
        return false;
    case CameraMode::Device: break;
    }
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) {
        m_cameraError = QStringLiteral("No camera is connected.");
        return false;
    }
    auto *camera = new QCamera(device, this);
    if (camera->error() != QCamera::NoError) {
        m_cameraError = camera->errorString();
        delete camera;
        return false;
    }
    if (camera->isFocusModeSupported(QCamera::FocusModeAuto))
        camera->setFocusMode(QCamera::FocusModeAuto);
    m_camera = camera;
    m_capture = new QMediaCaptureSession(this);
    m_sink = new QVideoSink(this);
    m_capture->setCamera(m_camera);
    m_capture->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CodeCaptureSession::frameArrived);
    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString &text) {
        m_cameraError = text;
        logLine(QStringLiteral("Error: %1").arg(text));
    });
    return true;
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
    return m_camera && m_camera->isTorchModeSupported(QCamera::TorchOn);
}

void CodeCaptureSession::setTorchOn(bool on)
{
    m_torchOn = on;
    if (!hasTorch())
        return;
    m_camera->setTorchMode(on ? QCamera::TorchOn : QCamera::TorchOff);
    if (m_camera->isFlashModeSupported(on ? QCamera::FlashOn : QCamera::FlashOff))
        m_camera->setFlashMode(on ? QCamera::FlashOn : QCamera::FlashOff);
}

View *CodeCaptureSession::previewView()
{
    if (!m_preview) {
        auto *preview = new ImageView();
        preview->setContentMode(ImageView::ContentMode::AspectFill);
        preview->setClipsToBounds(true);
        preview->setBackgroundColor(Qt::black);
        preview->setUserInteractionEnabled(false);
        if (!m_lastFrame.isNull())
            preview->setImage(Image(m_lastFrame));
        m_preview = preview;
    }
    return m_preview;
}

void CodeCaptureSession::frameArrived(const QVideoFrame &frame)
{
    if (!m_running || !frame.isValid())
        return;
    feedFrame(frame.toImage());
}

bool CodeCaptureSession::feedFrame(const QImage &frame)
{
    m_lastFrame = frame;
    if (auto *preview = qobject_cast<ImageView *>(m_preview.data()))
        preview->setImage(Image(frame));
    if (m_decoding->exchange(true))
        return false;
    m_worker->async([decoder = m_decoder, region = m_region, frame, decoding = m_decoding, alive = m_alive,
                     handler = m_handler, queue = m_handlerQueue, everyFrame = m_everyFrame, before = m_beforeDecode] {
        if (before)
            before();
        const QList<CapturedCode> codes = decoder.decode(frame, region);
        decoding->store(false);
        if ((codes.isEmpty() && !everyFrame) || !handler)
            return;
        DispatchQueue &target = queue ? *queue : DispatchQueue::main();
        target.async([alive, handler, codes] {
            if (alive->load())
                handler(codes);
        });
    });
    return true;
}

void CodeCaptureSession::waitUntilIdle()
{
    m_worker->sync([] {});
}

} // namespace platform
