/*
 * Declares a view controller that joins a barcode picker, an overlay on which it acts as delegate,
 * a scanner flow and a scan from an image. Codes come in as lists of captured codes, with separate
 * entry points for codesScanned and pictureScanned, while handleFoundedBarcode takes a single code
 * as text. The members hold what has to survive between those calls, such as the last code and
 * whether the scanner has started.
 */
#pragma once

#include "adding/ScannerKitOverlayViewController.h"
#include "platform/devices/CodeDecoder.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class ScanFromImage;
class ScannerFlow;

namespace platform {
class BarcodePicker;
class SystemSound;
} // namespace platform

// The second barcode scanner, on the barcode picker component: EAN-13 and UPC-A (12 digits),
// with the overlay's status list in multi-scan mode.
class ScannerKitViewController : public FVBaseViewController, public ScannerKitOverlayViewControllerDelegate {
    Q_OBJECT
public:
    // In multi-scan mode scanning goes on this long after a title was added.
    static constexpr int multiscanResumeMs = 2000;

    explicit ScannerKitViewController(QObject *parent = nullptr);
    // The sound is held by a unique_ptr to a type that is only declared here, so the destructor
    // has to be defined where that type is complete.
    ~ScannerKitViewController() override;

    platform::BarcodePicker *scannerKitBarcodePicker() const { return m_picker; }
    ScannerKitOverlayViewController *overlay() const { return m_overlay; }
    // Dereferences m_flow, which starts out null, so it may be called only once the flow has been
    // set.
    ScannerFlow &flow() { return *m_flow; }
    ScanFromImage *scanFromImage() const { return m_scanFromImage; }
    bool isScannerStarted() const { return m_isScannerStarted; }
    bool isViewOnScreen() const { return m_isViewOnScreen; }

    void handleFoundedBarcode(const QString &code);
    void processFoundDiscItemsForcingSelection(bool force);
    void scannerKitOverlayViewControllerDidFinishMultiscan(ScannerKitOverlayViewController *overlay) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void codesScanned(const QList<platform::CapturedCode> &codes);
    void pictureScanned(const QList<platform::CapturedCode> &codes);
    void offerCachedResults();
    void resumeScanning();

    ScannerFlow *m_flow = nullptr;
    platform::BarcodePicker *m_picker = nullptr;
    ScannerKitOverlayViewController *m_overlay = nullptr;
    ScanFromImage *m_scanFromImage = nullptr;
    std::unique_ptr<platform::SystemSound> m_scanSuccessSound;
    bool m_isScannerStarted = false;
    bool m_isViewOnScreen = false;
    bool m_idleTimerHeld = false;
    // A QPointer does not own its object and reads null once that object is destroyed.
    QPointer<QObject> m_delayedCalls;
    QString m_lastCode;
};
