/*
 * Reads barcodes from the camera or from a picture and takes an accepted one through the lookup to
 * the next screen. Both sources meet in codesScanned, which beeps and calls handleFoundedBarcode;
 * that pauses the picker and starts the flow's lookup, whose titles arrive in
 * processFoundDiscItemsForcingSelection. The picker's scanning state doubles as the gate: while it
 * is paused, codes from either source are dropped. It opens again through the lookup's unblock
 * callback, the multi-scan delay or the screen's return. Callbacks hold the screen weakly, as it
 * may be closed before they run.
 */
#include "adding/ScannerKitViewController.h"

#include "adding/ScanFromImage.h"
#include "adding/ScannerFlow.h"
#include "details/DetailsScreen.h"
#include "platform/devices/BarcodePicker.h"
#include "platform/devices/SystemSound.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/views/Application.h"
#include "platform/views/Button.h"
#include "platform/views/EventClock.h"
#include "platform/views/NavigationController.h"
#include "platform/views/Registry.h"
#include "platform/views/View.h"
#include "settings/ScannerSettings.h"
#include "ui/containers/AlertAction.h"
#include "ui/containers/CustomAlertController.h"
#include "ui/services/AnalyticsHelper.h"

namespace {

// The item must not be null. All three values go into one arg call, so a title that itself
// contains "%3" is left as it is, where chained calls would replace it. Code 4006 with the title
// Heat and the country Germany gives "4006: Heat (Germany)".
QString statusOf(const QString &code, const CollectionItemPtr &item)
{
    return QStringLiteral("%1: %2 (%3)").arg(code, item->conclusiveTitle(), item->countryLocalized());
}

} // namespace

// m_delayedCalls is an empty object to which delayed calls are tied, so that deleting it drops
// them.
ScannerKitViewController::ScannerKitViewController(QObject *parent)
    : FVBaseViewController(parent), m_flow(new ScannerFlow(ScannerFlow::Kind::Kit, this)), m_delayedCalls(new QObject(this))
{
}

// Covers destruction without a viewWillDisappear before it; the application's idle timer would
// otherwise stay disabled after the scanner is gone.
ScannerKitViewController::~ScannerKitViewController()
{
    if (m_idleTimerHeld)
        if (auto *application = platform::Application::shared())
            application->setIdleTimerDisabled(false);
}

void ScannerKitViewController::loadView()
{
    QPointer<ScannerKitViewController> self(this);
    auto *root = new PictureDropView([self](const QImage &image, const QString &problem) {
        // The view exists before viewDidLoad makes m_scanFromImage, so a drop has to check for
        // both.
        if (self && self->m_scanFromImage)
            self->m_scanFromImage->scanPicture(image, problem);
    });
    root->setBackgroundColor(Qt::black);
    setView(root);
}

void ScannerKitViewController::viewDidLoad()
{
    FVBaseViewController::viewDidLoad();
    m_scanSuccessSound = platform::SystemSound::make(QStringLiteral("beep.wav"));

    platform::BarcodePickerSettings scanSettings = platform::BarcodePickerSettings::defaultSettings();
    scanSettings.preferredCamera = platform::BarcodePickerSettings::Camera::Back;
    // These two are switched on over the defaults. The picker's resulting set is also handed to
    // the picture reader below, so both sources look for the same kinds of code.
    scanSettings.setSymbologyEnabled(platform::CodeType::ean13, true);
    scanSettings.setSymbologyEnabled(platform::CodeType::upcA, true);
    m_picker = new platform::BarcodePicker(scanSettings);
    QPointer<ScannerKitViewController> self(this);
    // The picker calls from its own thread: everything else happens on the main queue.
    m_picker->setScanCallback([self](platform::BarcodePicker *, const QList<platform::CapturedCode> &codes) {
        // The list is captured by value, because the callback's reference may be gone by the time
        // the main queue runs this. The weak pointer is tested there too, where the screen is
        // used.
        platform::DispatchQueue::main().async([self, codes] {
            if (self)
                self->codesScanned(codes);
        });
    });

    m_overlay = platform::Registry::shared().make<ScannerKitOverlayViewController>(ScannerIdentifiers::kitOverlay);
    // The registry may have no overlay to give; the rest of the class uses m_overlay without a
    // null check, so one is made here.
    if (!m_overlay)
        m_overlay = new ScannerKitOverlayViewController();
    // This comes before the calls that can load the overlay's view, such as setGuidesHidden below,
    // because its viewDidLoad needs the delegate to fill the bars.
    m_overlay->setDelegate(this);
    m_picker->setOverlay(m_overlay);

    addChildViewController(m_picker);
    // Stays hidden until the first viewDidAppear.
    m_picker->view()->setHidden(true);
    view()->addSubview(m_picker->view());
    // Over the camera picture: a desktop without a camera scans pictures instead.
    m_scanFromImage = new ScanFromImage(
        m_picker->settings().symbologies, view(), this,
        [self](const QList<platform::CapturedCode> &codes) {
            if (self)
                self->pictureScanned(codes);
        },
        [self](const QString &problem) {
            if (self)
                self->m_overlay->addStatus(problem);
        });
    if (!m_picker->isCameraOpen()) {
        m_scanFromImage->setCameraMissing(true, m_picker->session().cameraError());
        m_overlay->setGuidesHidden(true);
        // Taken out after setGuidesHidden, which makes sure the overlay's view is loaded and the
        // bars with the Light button are built.
        m_flow->setLightAvailable(false);
    }

    if (!ScannerSettings::shared().cachedMultiscanResults().isEmpty())
        offerCachedResults();
    else
        m_picker->startScanning();
    applicationThemeDidChange();
}

// The answers differ in what happens to the cache: Show hands it to the results screen and empties
// it, Later keeps it, and Clear asks once more before emptying it. Cancel in that second question
// keeps it too. Each path ends in start, as viewDidLoad left the picker unstarted.
void ScannerKitViewController::offerCachedResults()
{
    QPointer<ScannerKitViewController> self(this);
    const auto start = [self] {
        if (self)
            self->m_picker->startScanning();
    };
    const auto clear = [start](const AlertAction &) {
        CustomAlertController::makeWithTitle(
            QString(),
            platform::localized(QStringLiteral("The titles you have scanned is not yet added to the collection - by "
                                               "confirming this, you will loose the scanned titles. Are you sure?")),
            QList<AlertAction>{{platform::localized(QStringLiteral("Cancel")), AlertAction::Style::Cancel,
                                [start](const AlertAction &) { start(); }},
                               {platform::localized(QStringLiteral("Clear")), AlertAction::Style::Destructive,
                                [start](const AlertAction &) {
                                    ScannerSettings::shared().setCachedMultiscanResults({});
                                    start();
                                }}})
            ->show();
    };
    CustomAlertController::makeWithTitle(
        QString(),
        platform::localized(
            QStringLiteral("You have a prior multi-scan result that was not processed. Would you like to show that?")),
        QList<AlertAction>{{platform::localized(QStringLiteral("Show")), AlertAction::Style::Default,
                            [self, start](const AlertAction &) {
                                if (!self)
                                    return;
                                // The flow takes the titles over before the cache is emptied; the
                                // other order would leave nothing to show.
                                self->m_flow->takeCachedResults();
                                self->m_flow->showScanResults();
                                ScannerSettings::shared().setCachedMultiscanResults({});
                                start();
                            }},
                           {platform::localized(QStringLiteral("Later")), AlertAction::Style::Cancel,
                            [start](const AlertAction &) { start(); }},
                           {platform::localized(QStringLiteral("Clear")), AlertAction::Style::Destructive, clear}})
        ->show();
}

void ScannerKitViewController::viewDidLayoutSubviews()
{
    FVBaseViewController::viewDidLayoutSubviews();
    // Layout can come before viewDidLoad has made the picker.
    if (!m_picker)
        return;
    const QRectF area = view()->bounds();
    m_picker->view()->setFrame(area);
    // With a camera the picture buttons sit at the foot, clear of the guides.
    const double buttonHeight = m_scanFromImage->openFileButton()->frame().height();
    // The 16 is the space left below the buttons: an area ending at 800 with buttons 40 high puts
    // their top at 744.
    m_scanFromImage->layout(area, m_scanFromImage->isCameraMissing() ? 0 : area.bottom() - buttonHeight - 16);
}

void ScannerKitViewController::viewWillAppear(bool animated)
{
    FVBaseViewController::viewWillAppear(animated);
    if (platform::NavigationController *navigation = navigationController()) {
        navigation->setNavigationBarHidden(false, animated);
        navigation->setToolbarHidden(false, animated);
    }
    // The flag records that this screen has disabled the idle timer, so the display does not go
    // dark while the user is aiming. It also keeps disabling and releasing paired if this runs
    // twice in a row.
    if (!m_idleTimerHeld) {
        m_idleTimerHeld = true;
        if (auto *application = platform::Application::shared())
            application->setIdleTimerDisabled(true);
    }
    resumeScanning();
    m_isViewOnScreen = true;
}

void ScannerKitViewController::viewDidAppear(bool animated)
{
    FVBaseViewController::viewDidAppear(animated);
    AnalyticsHelper::GeneralEvent::screenPresented(AnalyticsHelper::Screen::barcodeScanner).send();
    // The camera picture is uncovered once, on the first appearance; later returns find it already
    // visible.
    if (!m_isScannerStarted) {
        m_picker->view()->setHidden(false);
        m_isScannerStarted = true;
    }
}

void ScannerKitViewController::viewWillDisappear(bool animated)
{
    FVBaseViewController::viewWillDisappear(animated);
    // Deleting this object drops a multi-scan resume that is still waiting, so the picker is not
    // resumed behind the next screen. The new one serves the next appearance.
    delete m_delayedCalls;
    m_delayedCalls = new QObject(this);
    if (platform::NavigationController *navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
    if (m_idleTimerHeld) {
        m_idleTimerHeld = false;
        if (auto *application = platform::Application::shared())
            application->setIdleTimerDisabled(false);
    }
    m_picker->pauseScanning();
    m_isViewOnScreen = false;
}

void ScannerKitViewController::resumeScanning()
{
    // A pending offer of cached results starts scanning itself once answered.
    if (m_picker && (m_picker->isScanning() || ScannerSettings::shared().cachedMultiscanResults().isEmpty()))
        m_picker->resumeScanning();
}

void ScannerKitViewController::codesScanned(const QList<platform::CapturedCode> &codes)
{
    // A code found after the picker was paused (its frame was already being read) is late.
    if (codes.isEmpty() || codes.first().text.isEmpty() || !m_picker->isScanning())
        return;
    // The sound tells the user that a code was accepted, so it comes after the checks. It is left
    // out when muted or when no sound could be made.
    if (!ScannerSettings::shared().isBarcodeScannerMuteEnabled() && m_scanSuccessSound)
        m_scanSuccessSound->play();
    // When several codes arrive together, the first is looked up and the rest are dropped.
    handleFoundedBarcode(codes.first().text);
}

void ScannerKitViewController::pictureScanned(const QList<platform::CapturedCode> &codes)
{
    // While a code is being looked up the scanner takes no other.
    if (!m_picker->isScanning())
        return;
    // A picture without a code is answered with a status line, while codesScanned passes over an
    // empty camera result in silence. The check above comes first, so a picture dropped during a
    // lookup adds no line.
    if (codes.isEmpty() || codes.first().text.isEmpty()) {
        m_overlay->addStatus(platform::localized(QStringLiteral("No barcode was found in the picture.")));
        return;
    }
    codesScanned(codes);
}

void ScannerKitViewController::handleFoundedBarcode(const QString &code)
{
    // Pausing comes before the lookup: from here on isScanning is false, and both entry points
    // drop codes until the picker is resumed.
    m_picker->pauseScanning();
    // Kept for the multi-scan status line, because the callback with the result carries no code.
    m_lastCode = code;
    QPointer<ScannerKitViewController> self(this);
    m_flow->lookUp(
        code,
        [self] {
            if (self)
                self->m_picker->resumeScanning();
        },
        [self](bool force) {
            if (self)
                self->processFoundDiscItemsForcingSelection(force);
        });
}

// Chooses the next step from the mode and the number of titles. In multi-scan, three titles, or
// one that is forced, lead to a choice, and a single unforced title is added at once. Outside
// multi-scan, one title opens its details and three open the results list, forced or not.
void ScannerKitViewController::processFoundDiscItemsForcingSelection(bool force)
{
    const bool multiscan = ScannerFlow::isMultiscan();
    const bool several = m_flow->countsAsSeveral(force);
    // Every title starts checked here, also those going to the several-results choice.
    m_flow->markFoundItems(true);
    const CollectionItemList found = m_flow->foundedDiscItems();
    QPointer<ScannerKitViewController> self(this);
    if (multiscan && several) {
        // An empty choice changes nothing. Several chosen titles share one status line, made from
        // the first, and its barcode comes from that title's own data instead of m_lastCode.
        m_flow->showMultipleResultsSelection([self](const CollectionItemList &chosen) {
            if (!self || chosen.isEmpty())
                return;
            self->m_flow->appendChosenToMultiscanList(chosen);
            const CollectionItemPtr first = chosen.first();
            self->m_overlay->addStatus(statusOf(first->data().value(QStringLiteral("barcode")).toString(), first));
        });
        return;
    }
    if (multiscan) {
        // value(0) gives null for an empty list, where first() would not be allowed.
        const CollectionItemPtr item = found.value(0);
        if (!item)
            return;
        m_overlay->addStatus(statusOf(m_lastCode, item));
        // The result is not used: a title already on the list gets its status line as well.
        m_flow->appendToMultiscanList(item);
        // Scanning goes on after multiscanResumeMs and not at once, so a barcode still in front of
        // the camera is not read again immediately. The on-screen test keeps a late call from
        // waking the picker after the screen has gone.
        platform::EventClock::singleShot(multiscanResumeMs, m_delayedCalls, [self] {
            if (self && self->m_isViewOnScreen)
                self->m_picker->resumeScanning();
        });
        return;
    }
    if (found.size() == 1) {
        openDetails(*this, {.item = found.first(), .allowAdd = true, .allowRemove = true});
        return;
    }
    m_flow->showScanResults();
}

void ScannerKitViewController::scannerKitOverlayViewControllerDidFinishMultiscan(ScannerKitOverlayViewController *)
{
    // False means the multi-scan list was empty; there is nothing to show, and Done then closes
    // the scanner just as Cancel does.
    if (!m_flow->finishMultiscan())
        m_flow->dismissScanner();
}
