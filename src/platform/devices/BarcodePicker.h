#pragma once

#include "platform/devices/CodeCaptureSession.h"
#include "platform/views/ViewController.h"

#include <QList>
#include <QSizeF>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace platform {

class BarcodePicker;
class Button;
class DispatchQueue;
class SystemSound;

// What a picker scans for and with which camera.
struct BarcodePickerSettings {
    enum class Camera { Back, Front };
    Camera preferredCamera = Camera::Back;
    QStringList symbologies;

    static BarcodePickerSettings defaultSettings() { return {}; }
    void setSymbologyEnabled(const QString &type, bool enabled);
};

// The layer a picker shows over its camera picture. Screens derive from it for their own
// controls; the base draws the viewfinder (unless told not to) and can offer a torch button.
class BarcodePickerOverlay : public ViewController {
    Q_OBJECT
public:
    enum class GuiStyle { Default, None };

    explicit BarcodePickerOverlay(QObject *parent = nullptr);

    // The viewfinder as fractions of the view's width and height, upright and on its side;
    // only codes inside it are read.
    void setViewfinderSize(double width, double height, double landscapeWidth, double landscapeHeight);
    QRectF viewfinderFraction(const QSizeF &viewSize) const;
    void setBeepEnabled(bool enabled) { m_beepEnabled = enabled; }
    bool isBeepEnabled() const { return m_beepEnabled; }
    void setTorchButtonVisible(bool visible);
    bool isTorchButtonVisible() const { return m_torchButtonVisible; }
    void setGuiStyle(GuiStyle style);
    GuiStyle guiStyle() const { return m_guiStyle; }
    // Back to the look the overlay had when made: torch button off, nothing highlighted.
    virtual void resetUI();

    BarcodePicker *barcodePicker() const;

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    double m_width = 0.8;
    double m_height = 0.4;
    double m_landscapeWidth = 0.6;
    double m_landscapeHeight = 0.4;
    bool m_beepEnabled = true;
    bool m_torchButtonVisible = true;
    GuiStyle m_guiStyle = GuiStyle::Default;
    Button *m_torchButton = nullptr;
};

// The kit scanner's camera component: the camera picture with an overlay, reading codes of the
// chosen kinds. A code is reported once while it stays in view; after a pause it counts as new
// again. The scan callback runs on a thread of the picker's own.
class BarcodePicker : public ViewController {
    Q_OBJECT
public:
    using ScanCallback = std::function<void(BarcodePicker *picker, const QList<CapturedCode> &newlyRecognizedCodes)>;

    explicit BarcodePicker(const BarcodePickerSettings &settings, QObject *parent = nullptr);
    ~BarcodePicker() override;

    BarcodePickerSettings settings() const { return m_settings; }
    void setScanCallback(ScanCallback callback);
    // The picker owns the overlay, whose view lies over the camera picture.
    void setOverlay(BarcodePickerOverlay *overlay);
    BarcodePickerOverlay *overlay() const { return m_overlay; }

    void startScanning();
    void pauseScanning();
    void resumeScanning();
    void stopScanning();
    bool isScanning() const { return m_scanning->load(); }
    void switchTorchOn(bool on);
    bool isTorchOn() const { return m_session.isTorchOn(); }

    CodeCaptureSession &session() { return m_session; }
    // Whether the camera opened when the view was made; session().cameraError() says why not.
    bool isCameraOpen() const { return m_cameraOpen; }
    // Tests: until every frame taken has been decoded and its callback has run.
    void waitUntilIdle();

protected:
    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void frameDecoded(const QList<CapturedCode> &codes);
    void updateRegionOfInterest();

    BarcodePickerSettings m_settings;
    CodeCaptureSession m_session;
    std::shared_ptr<DispatchQueue> m_callbackQueue;
    ScanCallback m_callback;
    BarcodePickerOverlay *m_overlay = nullptr;
    std::shared_ptr<std::atomic<bool>> m_scanning;
    bool m_cameraOpen = false;
    // Moved on by every resume; the callback thread forgets the codes in view when it changes.
    std::atomic<int> m_generation{0};
    int m_seenGeneration = 0;
    QList<CapturedCode> m_inView;
    std::unique_ptr<SystemSound> m_beep;
    std::shared_ptr<std::atomic<bool>> m_alive;
};

} // namespace platform
