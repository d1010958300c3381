/*
 * Shows a camera picture under an overlay and reports codes that have newly come into view. The
 * session passes decoded codes to frameDecoded on a serial queue, which compares them with the
 * codes it saw last, hands the new ones to the scan callback and posts the beep to the main queue.
 * The overlay's viewfinder fractions set both the rectangle drawn and the region the session
 * reads. Starting, pausing and stopping reach the callback queue through the atomics m_scanning
 * and m_generation, while m_inView, m_seenGeneration and m_callback are touched only on that
 * queue.
 */
#include "platform/devices/BarcodePicker.h"

#include "platform/devices/SystemSound.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/views/Button.h"
#include "platform/views/View.h"

#include <QPainter>
#include <QPainterPath>

namespace platform {

namespace {

// The overlay's own view: clear, drawing the viewfinder's corners unless the style is None.
class OverlayView : public View {
public:
    explicit OverlayView(BarcodePickerOverlay *overlay) : m_overlay(overlay) {}

protected:
    void draw(QPainter &painter, const QRectF &rect) override
    {
        View::draw(painter, rect);
        if (!m_overlay || m_overlay->guiStyle() == BarcodePickerOverlay::GuiStyle::None)
            return;
        const QSizeF size = bounds().size();
        const QRectF f = m_overlay->viewfinderFraction(size);
        // Scales the fractions to the view. With the default 0.8 by 0.4 in a 400 by 800 view, the
        // finder starts at (40, 240) and measures 320 by 320.
        const QRectF finder(f.x() * size.width(), f.y() * size.height(), f.width() * size.width(),
                            f.height() * size.height());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 255, 255, 220), 3));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the pen's width of 3, which keeps the whole stroke inside the finder.
        painter.drawRoundedRect(finder.adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }

private:
    BarcodePickerOverlay *m_overlay;
};

} // namespace

void BarcodePickerSettings::setSymbologyEnabled(const QString &type, bool enabled)
{
    // Removing first keeps a type from being listed twice, however often it is enabled.
    symbologies.removeAll(type);
    if (enabled)
        symbologies.append(type);
}

// ---- overlay

BarcodePickerOverlay::BarcodePickerOverlay(QObject *parent) : ViewController(parent) {}

void BarcodePickerOverlay::setViewfinderSize(double width, double height, double landscapeWidth, double landscapeHeight)
{
    m_width = qBound(0.0, width, 1.0);
    m_height = qBound(0.0, height, 1.0);
    m_landscapeWidth = qBound(0.0, landscapeWidth, 1.0);
    m_landscapeHeight = qBound(0.0, landscapeHeight, 1.0);
    if (isViewLoaded())
        view()->setNeedsDisplay();
}

QRectF BarcodePickerOverlay::viewfinderFraction(const QSizeF &viewSize) const
{
    // A square view counts as upright. The rectangle is centred, so a width of 0.8 leaves 0.1 on
    // each side.
    const bool landscape = viewSize.width() > viewSize.height();
    const double w = landscape ? m_landscapeWidth : m_width;
    const double h = landscape ? m_landscapeHeight : m_height;
    return QRectF((1 - w) / 2, (1 - h) / 2, w, h);
}

void BarcodePickerOverlay::setTorchButtonVisible(bool visible)
{
    m_torchButtonVisible = visible;
    if (m_torchButton)
        m_torchButton->setHidden(!visible);
}

void BarcodePickerOverlay::setGuiStyle(GuiStyle style)
{
    m_guiStyle = style;
    if (isViewLoaded())
        view()->setNeedsDisplay();
}

void BarcodePickerOverlay::resetUI()
{
    if (m_torchButton)
        m_torchButton->setSelected(false);
    if (isViewLoaded())
        view()->setNeedsDisplay();
}

BarcodePicker *BarcodePickerOverlay::barcodePicker() const
{
    // Null until the overlay has been added to a picker, so callers have to check.
    return qobject_cast<BarcodePicker *>(parentViewController());
}

void BarcodePickerOverlay::loadView()
{
    auto *overlayView = new OverlayView(this);
    overlayView->setBackgroundColor(Qt::transparent);
    m_torchButton = new Button(Button::Type::System);
    m_torchButton->setTitle(QStringLiteral("Torch"));
    m_torchButton->setTitleColor(Qt::white);
    // The visibility may have been set before the view existed; the stored flag is applied here.
    m_torchButton->setHidden(!m_torchButtonVisible);
    m_torchButton->addAction(Control::TouchUpInside, [this](Control *) {
        if (BarcodePicker *picker = barcodePicker()) {
            picker->switchTorchOn(!picker->isTorchOn());
            // The state is read back from the picker, so the button shows what the torch did and
            // not what was asked.
            m_torchButton->setSelected(picker->isTorchOn());
        }
    });
    overlayView->addSubview(m_torchButton);
    setView(overlayView);
}

void BarcodePickerOverlay::viewDidLayoutSubviews()
{
    if (m_torchButton)
        m_torchButton->setFrame(QRectF(QPointF(12, 12), m_torchButton->sizeThatFits({})));
}

// ---- picker

BarcodePicker::BarcodePicker(const BarcodePickerSettings &settings, QObject *parent)
    : ViewController(parent), m_settings(settings), m_session(settings.symbologies),
      m_callbackQueue(DispatchQueue::createSerial(QStringLiteral("barcode picker"))),
      m_scanning(std::make_shared<std::atomic<bool>>(false)), m_alive(std::make_shared<std::atomic<bool>>(true))
{
    // The handler holds its own share of the alive flag, so testing it does not depend on the
    // picker's members.
    m_session.setCodesHandler(
        [this, alive = m_alive](const QList<CapturedCode> &codes) {
            if (alive->load())
                frameDecoded(codes);
        },
        m_callbackQueue.get(), true);
}

BarcodePicker::~BarcodePicker()
{
    // Nothing may reach this picker once it starts going: no new frame, no callback left running.
    m_alive->store(false);
    // The order matters: the flag turns waiting callbacks into no-ops, stopping ends new frames,
    // and the wait lets the last decoding finish. The empty block then returns only after
    // everything queued before it has run.
    m_session.stopRunning();
    m_session.waitUntilIdle();
    m_callbackQueue->sync([] {});
}

void BarcodePicker::setScanCallback(ScanCallback callback)
{
    // Swapping on the callback queue means the callback cannot change while frameDecoded is using
    // it. The capture by reference holds because sync returns after the block has run.
    m_callbackQueue->sync([&] { m_callback = std::move(callback); });
}

void BarcodePicker::setOverlay(BarcodePickerOverlay *overlay)
{
    // Setting the same overlay again must stop here, or the code below would delete the one still
    // in use.
    if (m_overlay == overlay)
        return;
    if (m_overlay) {
        if (m_overlay->isViewLoaded())
            m_overlay->view()->removeFromSuperview();
        m_overlay->removeFromParentViewController();
        m_overlay->deleteLater();
    }
    m_overlay = overlay;
    if (!overlay)
        return;
    addChildViewController(overlay);
    if (isViewLoaded()) {
        view()->addSubview(overlay->view());
        view()->setNeedsLayout();
    }
}

void BarcodePicker::loadView()
{
    auto *root = new View();
    root->setBackgroundColor(Qt::black);
    root->setClipsToBounds(true);
    // The preview goes in before the overlay so that it lies beneath it.
    root->addSubview(m_session.previewView());
    if (m_overlay)
        root->addSubview(m_overlay->view());
    setView(root);
    m_cameraOpen = m_session.openCamera();
    if (!m_cameraOpen)
        m_session.previewView()->setBackgroundColor(Qt::black);
}

void BarcodePicker::viewDidLayoutSubviews()
{
    const QRectF area = view()->bounds();
    m_session.previewView()->setFrame(area);
    if (m_overlay)
        m_overlay->view()->setFrame(area);
    // Turning the device can switch between the upright and landscape fractions, so the region is
    // worked out anew at each layout.
    updateRegionOfInterest();
}

void BarcodePicker::updateRegionOfInterest()
{
    if (m_overlay && isViewLoaded())
        m_session.setRegionOfInterest(m_overlay->viewfinderFraction(view()->bounds().size()));
}

void BarcodePicker::startScanning()
{
    // The new generation makes frameDecoded forget the codes in view, so one still before the
    // camera is reported again.
    ++m_generation;
    m_scanning->store(true);
    m_session.startRunning();
}

void BarcodePicker::pauseScanning()
{
    // The session keeps running, so the picture stays live while frameDecoded drops the codes.
    m_scanning->store(false);
}

void BarcodePicker::resumeScanning()
{
    // Resuming while already scanning must not raise the generation, or codes in view would be
    // reported twice. After stopScanning the session is started again below.
    if (m_scanning->load())
        return;
    ++m_generation;
    m_scanning->store(true);
    if (!m_session.isRunning())
        m_session.startRunning();
}

void BarcodePicker::stopScanning()
{
    m_scanning->store(false);
    m_session.stopRunning();
}

void BarcodePicker::switchTorchOn(bool on)
{
    m_session.setTorchOn(on);
}

void BarcodePicker::waitUntilIdle()
{
    // Decoding is waited for first because it is what queues callbacks; the empty block then waits
    // for those.
    m_session.waitUntilIdle();
    m_callbackQueue->sync([] {});
}

// On the callback thread.
void BarcodePicker::frameDecoded(const QList<CapturedCode> &codes)
{
    const int generation = m_generation.load();
    if (generation != m_seenGeneration) {
        m_seenGeneration = generation;
        m_inView.clear();
    }
    if (!m_scanning->load())
        return;
    QList<CapturedCode> fresh;
    for (const CapturedCode &code : codes)
        if (!m_inView.contains(code))
            fresh.append(code);
    // Only the latest list is remembered. A, then A and B, reports B the second time; if B then
    // drops out of one list and returns, it counts as new.
    m_inView = codes;
    if (fresh.isEmpty())
        return;
    // The beep runs later on the main queue, when the picker may be gone, so the copied flag is
    // tested before any member.
    DispatchQueue::main().async([this, alive = m_alive] {
        if (!alive->load() || !m_overlay || !m_overlay->isBeepEnabled())
            return;
        if (!m_beep)
            m_beep = SystemSound::make(QStringLiteral("beep.wav"));
        m_beep->play();
    });
    if (m_callback)
        m_callback(this, fresh);
}

} // namespace platform
