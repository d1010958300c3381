/*
 * Runs the barcode screen: codes arrive from the camera or from a picture, pass through acceptCode
 * and are looked up by the flow object, whose results are then shown, offered for choice or added
 * to the multi-scan list. A blocked flag stops both sources while a lookup or the question about
 * cached results is open, and a timed pause also holds back the camera after an accepted code. The
 * capture session, torch and idle timer follow the screen's appearing and disappearing. Callbacks
 * that may arrive late hold a guarded pointer, so they do nothing once the controller is gone.
 */
#include "adding/FVBarcodeScannerViewController.h"

#include "adding/ScanFromImage.h"
#include "adding/ScannerFlow.h"
#include "platform/devices/SystemSound.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/views/Application.h"
#include "platform/views/Button.h"
#include "platform/views/EventClock.h"
#include "platform/views/Image.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/NavigationController.h"
#include "platform/views/View.h"
#include "platform/views/ViewAnimator.h"
#include "settings/ScannerSettings.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/theme/NamedFonts.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <initializer_list>

namespace {

// The kinds the camera and pictures are read for.
QStringList scannedCodeTypes()
{
    return {platform::CodeType::ean13, platform::CodeType::upcE};
}

// Passes on changes only. The flag remembers whether this screen holds the timer, so releasing it
// on disappearing and again in the destructor reaches the application just once.
void holdIdleTimer(bool &held, bool hold)
{
    if (held == hold)
        return;
    held = hold;
    if (auto *application = platform::Application::shared())
        application->setIdleTimerDisabled(hold);
}

} // namespace

FVBarcodeScannerViewController::FVBarcodeScannerViewController(QObject *parent)
    : platform::ViewController(parent),
      m_captureSession(std::make_unique<platform::CodeCaptureSession>(scannedCodeTypes())),
      m_flow(new ScannerFlow(ScannerFlow::Kind::Camera, this)), m_delayedCalls(new QObject(this))
{
    // Plain this is enough here because the controller owns the session that keeps the handler.
    m_captureSession->setCodesHandler([this](const QList<platform::CapturedCode> &codes) { captureOutput(codes); });
}

FVBarcodeScannerViewController::~FVBarcodeScannerViewController()
{
    // Covers a controller destroyed without having disappeared first; otherwise the device would
    // be kept awake.
    holdIdleTimer(m_idleTimerHeld, false);
}

void FVBarcodeScannerViewController::loadView()
{
    QPointer<FVBarcodeScannerViewController> self(this);
    // The drop view is created before the picture scanner it feeds, so the callback tests that
    // pointer as well as the controller.
    auto *root = new PictureDropView([self](const QImage &image, const QString &problem) {
        if (self && self->m_scanFromImage)
            self->m_scanFromImage->scanPicture(image, problem);
    });
    root->setBackgroundColor(Qt::black);
    root->setClipsToBounds(true);
    // The live picture lies under everything else.
    root->addSubview(m_captureSession->previewView());
    m_topArrowImageView = new platform::ImageView(platform::Image::named(QStringLiteral("ScannerTopArrow")));
    m_bottomArrowImageView = new platform::ImageView(platform::Image::named(QStringLiteral("ScannerBottomArrow")));
    for (platform::ImageView *arrow : {m_topArrowImageView, m_bottomArrowImageView}) {
        arrow->setContentMode(platform::ImageView::ContentMode::ScaleToFill);
        root->addSubview(arrow);
    }
    m_topLabel = ScannerFlow::makeGuideLabel(NamedFonts::labelFont(), 1);
    m_bottomLabel = ScannerFlow::makeGuideLabel(NamedFonts::labelFont(), 2);
    m_statusLabel = ScannerFlow::makeGuideLabel(NamedFonts::tableViewTitleBoldFont(), 2);
    for (platform::Label *label : {m_topLabel, m_bottomLabel})
        root->addSubview(label);
    m_scanFromImage = new ScanFromImage(
        scannedCodeTypes(), root, this,
        [self](const QList<platform::CapturedCode> &codes) {
            if (self)
                self->pictureOutput(codes);
        },
        [self](const QString &problem) {
            if (self)
                self->showStatus(problem);
        });
    // Added after the arrows and guide labels so that messages lie above them.
    root->addSubview(m_statusLabel);
    setView(root);
}

void FVBarcodeScannerViewController::viewDidLoad()
{
    m_scanSuccessSound = platform::SystemSound::make(QStringLiteral("beep.wav"));
    view()->setBackgroundColor(Qt::black);
    setTitle(platform::localized(QStringLiteral("Barcode Scanner")));
    m_topLabel->setText(platform::localized(QStringLiteral("Align barcode edges with arrows.")));
    m_bottomLabel->setText(platform::localized(QStringLiteral("Barcode must be upright.\nAvoid glare and shadows.")));
    m_statusLabel->setText(QString());
    // Transparent until showStatus has something to say.
    m_statusLabel->setAlpha(0);

    QPointer<FVBarcodeScannerViewController> self(this);
    m_flow->buildBars(
        this, [self] { if (self) self->lightButtonDidPress(); }, [self] { if (self) self->cancelDidPress(); },
        [self] { if (self) self->doneDidPress(); }, {});

    // A failed camera does not close the screen: the error is logged, the picture panel is told
    // the reason, and the light button is made unavailable.
    if (!m_captureSession->openCamera()) {
        platform::logLine(QStringLiteral("Error: %1").arg(m_captureSession->cameraError()));
        m_scanFromImage->setCameraMissing(true, m_captureSession->cameraError());
        m_flow->setLightAvailable(false);
    }
    m_captureSession->startRunning();
    updateUI();
    if (!ScannerSettings::shared().cachedMultiscanResults().isEmpty())
        offerCachedResults();
}

void FVBarcodeScannerViewController::offerCachedResults()
{
    // Keeps codes from being accepted while the question is open. Both answers lift the block, so
    // a further answer added here must do so too.
    m_isScannerBlocked = true;
    QPointer<FVBarcodeScannerViewController> self(this);
    // "Cancel" keeps the cached titles for a later offer: only a confirmed clear deletes them.
    CustomAlertController::makeWithTitle(
        QString(),
        platform::localized(
            QStringLiteral("You have a prior multi-scan result that was not processed. Would you like to show that?")),
        QList<AlertAction>{{platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel,
                            [self](const AlertAction &) {
                                if (self)
                                    self->m_isScannerBlocked = false;
                            }},
                           {platform::localized(QStringLiteral("Show")), AlertAction::Style::Default,
                            [self](const AlertAction &) {
                                if (!self)
                                    return;
                                // The flow takes over the cached titles before the cache is
                                // emptied; the other order would lose them.
                                self->m_flow->takeCachedResults();
                                self->m_flow->showScanResults();
                                ScannerSettings::shared().setCachedMultiscanResults({});
                                self->m_isScannerBlocked = false;
                            }}})
        ->show();
}

void FVBarcodeScannerViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(false, animated);
    }
    holdIdleTimer(m_idleTimerHeld, true);
    // Needed again after viewDidLoad because viewWillDisappear stops the session each time the
    // screen is left.
    m_captureSession->startRunning();
    // The torch returns to the state kept in the settings whenever the screen comes back.
    turnTorch(ScannerSettings::shared().isBarcodeScannerFlashEnabled());
}

void FVBarcodeScannerViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // Without a camera the screen still works (codes can come no other way, but the user must
    // know why nothing is seen).
    if (!m_captureSession->hasCamera() && !m_captureSession->cameraError().isEmpty() && !m_cameraAlertShown) {
        // The alert appears once per controller, not on each return to the screen.
        m_cameraAlertShown = true;
        CustomAlertController::makeWithTitle(platform::localized(QStringLiteral("The camera could not be opened.")),
                                             m_captureSession->cameraError())
            ->show();
    }
}

void FVBarcodeScannerViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    cancelDelayedCalls();
    holdIdleTimer(m_idleTimerHeld, false);
    m_captureSession->stopRunning();
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
}

// The delayed calls are tied to this object, so deleting it drops those still waiting. A new one
// is needed at once, since showStatus may be called again later.
void FVBarcodeScannerViewController::cancelDelayedCalls()
{
    delete m_delayedCalls;
    m_delayedCalls = new QObject(this);
}

void FVBarcodeScannerViewController::viewDidLayoutSubviews()
{
    const QRectF area = view()->bounds();
    m_captureSession->previewView()->setFrame(area);
    // The guides sit 18% down the height but at most 160: a height of 800 gives 144, and 1000
    // gives 160 instead of 180.
    ScannerFlow::placeGuides(area, std::min(area.height() * 0.18, 160.0), m_topArrowImageView, m_bottomArrowImageView,
                             m_topLabel, m_bottomLabel);
    // Without a camera the guides frame nothing: the picture panel takes their place.
    for (platform::View *guide : std::initializer_list<platform::View *>{m_topArrowImageView, m_bottomArrowImageView, m_topLabel, m_bottomLabel})
        guide->setHidden(m_scanFromImage->isCameraMissing());
    m_scanFromImage->layout(area, m_scanFromImage->isCameraMissing() ? 0 : m_bottomLabel->frame().bottom() + 16);
    // Placed at the top first, only to learn how tall the wrapped text is; the real position is
    // added below. With a height of 800 and a text 40 tall, the label moves to 380.
    const double statusHeight = ScannerFlow::placeGuideLabel(m_statusLabel, area.width() / 2, 0, area.width() - 40);
    // Without a camera the middle holds the instructions: the message goes below the buttons.
    const double statusTop = m_scanFromImage->isCameraMissing() ? m_scanFromImage->openFileButton()->frame().bottom() + 16
                                                                : area.height() / 2 - statusHeight / 2;
    m_statusLabel->setFrame(m_statusLabel->frame().translated(0, statusTop));
}

// A negative start means that no code has been accepted yet. The pause is over as soon as the full
// time has passed.
bool FVBarcodeScannerViewController::isScanTimerPending() const
{
    return m_scanTimerStart >= 0 && platform::EventClock::now() - m_scanTimerStart < scanPauseMs;
}

// Takes the first code of an accepted kind in the order delivered and ignores the rest. Empty text
// tells the callers that there was none.
QString FVBarcodeScannerViewController::acceptedCode(const QList<platform::CapturedCode> &codes)
{
    static const QStringList acceptedTypes{platform::CodeType::upcE, platform::CodeType::ean13};
    for (const platform::CapturedCode &code : codes)
        if (acceptedTypes.contains(code.type))
            return code.text;
    return {};
}

// The camera keeps reporting a barcode that stays in view, so codes are dropped during the pause
// as well as while blocked. Frames without a usable code pass silently.
void FVBarcodeScannerViewController::captureOutput(const QList<platform::CapturedCode> &codes)
{
    if (m_isScannerBlocked || isScanTimerPending())
        return;
    const QString code = acceptedCode(codes);
    if (!code.isEmpty())
        acceptCode(code);
}

// A picture is a deliberate choice by the user, so it ignores the pause, and a picture without a
// barcode gets a message instead of silence.
void FVBarcodeScannerViewController::pictureOutput(const QList<platform::CapturedCode> &codes)
{
    if (m_isScannerBlocked)
        return;
    const QString code = acceptedCode(codes);
    if (code.isEmpty()) {
        showStatus(platform::localized(QStringLiteral("No barcode was found in the picture.")));
        return;
    }
    acceptCode(code);
}

void FVBarcodeScannerViewController::acceptCode(const QString &code)
{
    // The pause counts from acceptance, not from the end of the lookup, so a slow lookup can use
    // it up; the blocked flag covers that time.
    m_scanTimerStart = platform::EventClock::now();
    if (!ScannerSettings::shared().isBarcodeScannerMuteEnabled() && m_scanSuccessSound)
        m_scanSuccessSound->play();
    // The text goes to the service as read: no trimming, padding or check.
    handleFoundedBarcode(code);
}

// Blocks further codes until the lookup reports back. It has to end in one of the two callbacks,
// or scanning stays blocked.
void FVBarcodeScannerViewController::handleFoundedBarcode(const QString &code)
{
    m_isScannerBlocked = true;
    QPointer<FVBarcodeScannerViewController> self(this);
    m_flow->lookUp(
        code,
        [self] {
            if (self)
                self->m_isScannerBlocked = false;
        },
        [self](bool force) {
            if (!self)
                return;
            // Unblocked before the results are processed, because the processing may return early
            // along several paths.
            self->m_isScannerBlocked = false;
            self->processFoundDiscItemsForcingSelection(force);
        });
}

// Outside multi-scan the results are shown straight away, however many there are. In multi-scan,
// several results go to a choice and only the chosen ones join the list, while a single one joins
// directly and is named in the status message.
void FVBarcodeScannerViewController::processFoundDiscItemsForcingSelection(bool force)
{
    const bool several = m_flow->countsAsSeveral(force);
    // Titles going to the several-results choice start unchecked, all others checked.
    m_flow->markFoundItems(!several);
    if (!ScannerFlow::isMultiscan()) {
        m_flow->showScanResults();
        return;
    }
    if (several) {
        QPointer<FVBarcodeScannerViewController> self(this);
        m_flow->showMultipleResultsSelection([self](const CollectionItemList &chosen) {
            if (self)
                self->m_flow->appendChosenToMultiscanList(chosen);
        });
        return;
    }
    // An empty result list yields a null item here rather than an access out of range.
    const CollectionItemPtr item = m_flow->foundedDiscItems().value(0);
    if (!item)
        return;
    showStatus(QStringLiteral("%1 '%2'").arg(platform::localized(QStringLiteral("Found title")), item->conclusiveTitle()));
    m_flow->appendToMultiscanList(item);
}

void FVBarcodeScannerViewController::showStatus(const QString &text)
{
    // Stops a fade still running from the previous message, which would otherwise make the new
    // text vanish early.
    platform::ViewAnimator::forget(m_statusLabel);
    m_statusLabel->setText(text);
    m_statusLabel->setAlpha(1);
    // The new text may need a different height, and the label is centred by its height during
    // layout.
    view()->setNeedsLayout();
    QPointer<platform::Label> label(m_statusLabel);
    // Tied to the delayed calls object, so leaving the screen cancels the fade.
    platform::EventClock::singleShot(5000, m_delayedCalls, [label] {
        if (label)
            platform::View::animate(0.3, [label] { label->setAlpha(0); });
    });
}

void FVBarcodeScannerViewController::cancelDidPress()
{
    m_flow->dismissScanner();
}

void FVBarcodeScannerViewController::doneDidPress()
{
    // When the flow reports that there was nothing to finish, Done leaves the screen just as
    // Cancel does.
    if (!m_flow->finishMultiscan())
        cancelDidPress();
}

void FVBarcodeScannerViewController::lightButtonDidPress()
{
    // The flow handles the button and gets the torch switch as a callback, so it needs no access
    // to the capture session.
    m_flow->lightDidPress([this](bool on) { turnTorch(on); });
}

void FVBarcodeScannerViewController::turnTorch(bool on)
{
    // Without a torch the request is ignored, so callers need not check for one first.
    if (m_captureSession->hasTorch())
        m_captureSession->setTorchOn(on);
}

void FVBarcodeScannerViewController::updateUI()
{
    m_flow->updateUI();
}
