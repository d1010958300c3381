#pragma once

#include "platform/devices/CodeCaptureSession.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class ScanFromImage;
class ScannerFlow;

namespace platform {
class ImageView;
class Label;
class SystemSound;
} // namespace platform

// The application's own barcode scanner on the camera: EAN-13 and UPC-E codes are looked up on
// the title service and handed to the scan results, the several-results choice or, in
// multi-scan mode, to a growing list of scanned titles.
class FVBarcodeScannerViewController : public platform::ViewController {
    Q_OBJECT
public:
    // After an accepted code, codes are ignored this long.
    static constexpr int scanPauseMs = 2000;

    explicit FVBarcodeScannerViewController(QObject *parent = nullptr);
    ~FVBarcodeScannerViewController() override;

    platform::CodeCaptureSession &captureSession() { return *m_captureSession; }
    ScannerFlow &flow() { return *m_flow; }
    bool isScannerBlocked() const { return m_isScannerBlocked; }
    bool isScanTimerPending() const;
    platform::Label *statusLabel() const { return m_statusLabel; }
    // Pictures from a file, a drop or the clipboard; the camera's codes' way from there.
    ScanFromImage *scanFromImage() const { return m_scanFromImage; }

    void cancelDidPress();
    void doneDidPress();
    void lightButtonDidPress();
    // The capture output's delivery: the codes of one frame, in order.
    void captureOutput(const QList<platform::CapturedCode> &codes);
    // The codes of a picture the user chose: no pause after the last code, as a frame has.
    void pictureOutput(const QList<platform::CapturedCode> &codes);
    void handleFoundedBarcode(const QString &code);
    void processFoundDiscItemsForcingSelection(bool force);
    void showStatus(const QString &text);
    void turnTorch(bool on);
    void updateUI();

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void offerCachedResults();
    // The first code of an accepted kind, or an empty text.
    static QString acceptedCode(const QList<platform::CapturedCode> &codes);
    void acceptCode(const QString &code);
    void cancelDelayedCalls();

    std::unique_ptr<platform::CodeCaptureSession> m_captureSession;
    ScannerFlow *m_flow = nullptr;
    ScanFromImage *m_scanFromImage = nullptr;
    std::unique_ptr<platform::SystemSound> m_scanSuccessSound;
    bool m_isScannerBlocked = false;
    bool m_cameraAlertShown = false;
    bool m_idleTimerHeld = false;
    qint64 m_scanTimerStart = -1;
    QPointer<QObject> m_delayedCalls;
    platform::ImageView *m_topArrowImageView = nullptr;
    platform::ImageView *m_bottomArrowImageView = nullptr;
    platform::Label *m_topLabel = nullptr;
    platform::Label *m_bottomLabel = nullptr;
    platform::Label *m_statusLabel = nullptr;
};
