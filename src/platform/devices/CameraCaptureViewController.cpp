#include "platform/devices/CameraCaptureViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QVideoWidget>

namespace platform {

CameraCaptureViewController::CameraCaptureViewController(const QCameraDevice &device, Completion completion,
                                                         QObject *parent)
    : ViewController(parent), m_device(device), m_completion(std::move(completion))
{
}

CameraCaptureViewController::~CameraCaptureViewController()
{
    if (m_camera)
        m_camera->stop();
}

void CameraCaptureViewController::loadView()
{
    auto *root = new View();
    m_preview = new QVideoWidget(root);
    setView(root);
}

void CameraCaptureViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::black);
    setTitle(localized(QStringLiteral("Take Photo")));
    navigationItem()->setTitle(title());
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(
        BarButtonItem::SystemItem::Cancel, [this](BarButtonItem *) { finish(std::nullopt); }));
    auto *take = new BarButtonItem(localized(QStringLiteral("Take Photo")),
                                             BarButtonItem::Style::Done, [this](BarButtonItem *item) {
                                                 item->setEnabled(false);
                                                 if (m_capture && m_capture->isReadyForCapture())
                                                     m_capture->capture();
                                             });
    navigationItem()->setRightBarButtonItem(take);

    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = std::make_unique<QCamera>(m_device);
    m_capture = std::make_unique<QImageCapture>();
    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_capture.get());
    m_session->setVideoOutput(m_preview.data());
    connect(m_capture.get(), &QImageCapture::imageCaptured, this,
            [this](int, const QImage &image) { finish(image); });
    connect(m_capture.get(), &QImageCapture::errorOccurred, this, [this] { finish(std::nullopt); });
    connect(m_camera.get(), &QCamera::errorOccurred, this, [this] { finish(std::nullopt); });
    m_camera->start();
}

void CameraCaptureViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    if (m_preview)
        m_preview->setGeometry(view()->rect());
}

void CameraCaptureViewController::finish(const std::optional<QImage> &image)
{
    if (m_camera)
        m_camera->stop();
    const Completion completion = std::move(m_completion);
    m_completion = {};
    if (completion)
        completion(image);
}

} // namespace platform
