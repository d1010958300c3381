#pragma once

#include "model/CollectionItem.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class APIRequest;

class QFont;
class QRectF;

namespace platform {
class BarButtonItem;
class Label;
class Button;
class View;
class ViewController;
} // namespace platform

// Screen identifiers the scanners make and present.
namespace ScannerIdentifiers {
inline const QString cameraScanner = QStringLiteral("FVAppleBarcodeScannerNCStoryboardIdentifier");
inline const QString kitScanner = QStringLiteral("ScannerKitViewControllerNCStoryboardIdentifier");
inline const QString kitOverlay = QStringLiteral("ScannerKitOverlayViewControllerStoryboardIdentifier");
inline const QString scanResults = QStringLiteral("ScanResultsViewControllerStoryboardIdentifier");
inline const QString multipleResults = QStringLiteral("FVMultipleResultsSelectionViewControllerStoryboardIdentifier");
} // namespace ScannerIdentifiers

// What both scanners share: the lookup of a code with its alerts and country filter, the marks
// written into the titles, the hand-over to the next screens and the settings controls of the
// bars. The screen it serves owns it.
class ScannerFlow : public QObject {
    Q_OBJECT
public:
    // A guide text over the camera picture: white on a dim plate, so it reads on any picture.
    static platform::Label *makeGuideLabel(const QFont &font, int lines);
    // Sizes the label to its text (at most `maxWidth` wide) and centres it on `centerX`, its top
    // at `top`; gives its height.
    static double placeGuideLabel(platform::Label *label, double centerX, double top, double maxWidth);
    // The guide arrows `gap` above and below the middle of `area`, each with its label beyond it.
    static void placeGuides(const QRectF &area, double gap, platform::View *topArrow, platform::View *bottomArrow,
                            platform::Label *topLabel, platform::Label *bottomLabel);

    enum class Kind { Camera, Kit };
    // The key the add panel reads: 1 the camera scanner, anything else the kit scanner.
    static inline const QString scannerTypeKey = QStringLiteral("BarcodeScannerTypeDefaultsKey");

    // `screen` pushes the next screens on its navigation stack; `bars` is the screen whose
    // navigation item and toolbar show the controls.
    ScannerFlow(Kind kind, platform::ViewController *screen);
    ~ScannerFlow() override;

    Kind kind() const { return m_kind; }
    CollectionItemList foundedDiscItems() const { return m_foundedDiscItems; }
    CollectionItemList multiscanDiscItems() const { return m_multiscanDiscItems; }
    bool shouldSaveScanResults() const { return m_shouldSaveScanResults; }
    void setShouldSaveScanResults(bool save) { m_shouldSaveScanResults = save; }

    // ---- lookup
    // `unblock` runs whenever the screen may take codes again (also before an alert action's
    // own step); `found` gets the titles to show and whether the selection is forced.
    void lookUp(const QString &code, std::function<void()> unblock, std::function<void(bool force)> found);
    bool isLookingUp() const { return m_request != nullptr; }
    // Titles count as several only in multi-scan mode, and there when forced or more than one.
    bool countsAsSeveral(bool force) const;
    // Writes the row marks into `foundedDiscItems`.
    void markFoundItems(bool checked);
    // Multi-scan with one title: true when it was new to the list.
    bool appendToMultiscanList(const CollectionItemPtr &item);
    void appendChosenToMultiscanList(const CollectionItemList &chosen);

    // ---- hand-over
    void showScanResults();
    void showMultipleResultsSelection(std::function<void(const CollectionItemList &chosen)> chosen);
    void showReportMissingTitleControllerForBarcode(const QString &code);
    // Done in multi-scan mode: false when the list was empty (the caller closes the scanner).
    bool finishMultiscan();
    void dismissScanner();
    // Cached multi-scan results: the titles, marked for the results screen.
    void takeCachedResults();

    // ---- settings controls
    static bool isMultiscan();
    // Acts only on a change; multi-scan going on switches mute off.
    static void setIsMultiscan(bool multiscan);
    // Fills `bars`' navigation item and toolbar: Light left, Cancel or Done right, the toolbar
    // [Country, space, Mute, space, Multi-scan].
    void buildBars(platform::ViewController *bars, std::function<void()> light, std::function<void()> cancel,
                   std::function<void()> done, std::function<void()> changed);
    void updateUI();
    // Light: flips the torch setting, hands the new value to `torch` and updates the bars.
    void lightDidPress(const std::function<void(bool on)> &torch);
    // Without a camera there is no torch: Light leaves the bar.
    void setLightAvailable(bool available);
    void countryDidPress();

Q_SIGNALS:
    void countryChanged();

private:
    void lookupFinished(const QString &code, const QVariant &result, bool failed);
    void markItem(const CollectionItemPtr &item, bool checked) const;

    Kind m_kind;
    QPointer<platform::ViewController> m_screen;
    QPointer<platform::ViewController> m_bars;
    CollectionItemList m_foundedDiscItems;
    CollectionItemList m_multiscanDiscItems;
    bool m_shouldSaveScanResults = false;
    std::shared_ptr<APIRequest> m_request;
    std::function<void()> m_unblock;
    std::function<void(bool)> m_found;
    std::function<void()> m_cancel;
    std::function<void()> m_done;
    std::function<void()> m_changed;
    QPointer<platform::Button> m_lightButton;
    bool m_lightAvailable = true;
    QPointer<platform::Button> m_muteButton;
    QPointer<platform::Button> m_multiscanButton;
    QPointer<platform::BarButtonItem> m_countryItem;
};
