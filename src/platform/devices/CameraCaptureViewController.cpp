/*
 * Shows one camera's live preview on a black screen and gives a single result back to whoever
 * opened it. Cancel and the camera's own answer both end in finish(), which stops the camera and
 * calls the completion at most once. The camera is opened only in viewDidLoad(), because its
 * preview needs the loaded view as parent.
 */
#include "platform/devices/CameraCaptureViewController.h"

#include "platform/devices/MediaEngine.h"
#include "platform/foundation/Localization.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/NavigationItem.h"
#include "platform/views/View.h"

#include <QWidget>

namespace platform {

CameraCaptureViewController::CameraCaptureViewController(const QByteArray &cameraId, Completion completion,
                                                         QObject *parent)
    : ViewController(parent), m_cameraId(cameraId), m_completion(std::move(completion))
{
}

CameraCaptureViewController::~CameraCaptureViewController()
{
    if (m_camera)
        m_camera->stop();
}

void CameraCaptureViewController::loadView()
{
    setView(new View());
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
                                                 // The button is not enabled again here, so one press
                                                 // is all a visit to this screen allows.
                                                 item->setEnabled(false);
                                                 if (m_camera)
                                                     m_camera->capture();
                                             });
    navigationItem()->setRightBarButtonItem(take);

    MediaEngine *engine = mediaEngine();
    if (engine)
        m_camera = engine->openStillCamera(m_cameraId, view(), [this](const std::optional<QImage> &image) { finish(image); });
    if (m_camera)
        m_camera->start();
}

void CameraCaptureViewController::viewDidLayoutSubviews()
{
    ViewController::viewDidLayoutSubviews();
    // The preview is no part of any automatic layout here, so it is fitted to the view by hand on
    // each pass.
    if (m_camera && m_camera->preview())
        m_camera->preview()->setGeometry(view()->rect());
}

void CameraCaptureViewController::finish(const std::optional<QImage> &image)
{
    if (m_camera)
        m_camera->stop();
    // Emptying the member before the call makes a second finish() do nothing, even one made from
    // inside the completion. The local copy also keeps the function alive if the completion
    // deletes this controller.
    const Completion completion = std::move(m_completion);
    m_completion = {};
    if (completion)
        completion(image);
}

} // namespace platform
