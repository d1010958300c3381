#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QPointF>
#include <QPointer>
#include <QString>
#include <functional>
#include <vector>

class FVAddToCollectionView;
class FVCollectionChildViewControllerPublicInterface;
class FVHelpView;

namespace platform {
class Control;
class Registry;
class ScrollView;
class View;
class ViewController;
} // namespace platform

// The collection screen's floating add panel: where it sits, when it slides away, its buttons up
// to the adding screens, and the help bubbles for a user whose collection is empty. The screen
// owns it and answers its few questions through Host.
class CollectionAddPanel {
public:
    // What the panel asks of the screen it sits on.
    class Host {
    public:
        virtual ~Host() = default;
        virtual FVCollectionChildViewControllerPublicInterface *currentBrowseController() const = 0;
        virtual qint64 currentCollectionViewType() const = 0;
        // The height of the notice banner's text, 0 while the banner is hidden.
        virtual double noticeLabelRoom() const = 0;
        virtual bool isViewOnScreen() const = 0;
    };

    // The adding scenes of the screen's storyboard.
    static inline const QString addCollectionItemNCStoryboardIdentifier = QStringLiteral("FVAddCollectionItemNCStoryboardIdentifier");
    static inline const QString appleBarcodeScannerNCStoryboardIdentifier = QStringLiteral("FVAppleBarcodeScannerNCStoryboardIdentifier");
    static inline const QString scannerKitViewControllerNCStoryboardIdentifier = QStringLiteral("ScannerKitViewControllerNCStoryboardIdentifier");
    static constexpr int checkingSyncStateOverlayTag = 903;
    enum HelpViewType : qint64 { addHelp = 0, searchHelp = 1, barcodeHelp = 2 };
    // Until the adding screens exist each scene is an empty navigation controller titled with its name.
    static void registerAddingScenes(platform::Registry &registry);
    // Answers whether the internet can be reached; tests replace it.
    static std::function<bool()> &internetConnectionAvailable();

    // Listens from now on to the side menu's add buttons and to the synchroniser.
    CollectionAddPanel(platform::ViewController &screen, Host &host);
    ~CollectionAddPanel();
    CollectionAddPanel(const CollectionAddPanel &) = delete;
    CollectionAddPanel &operator=(const CollectionAddPanel &) = delete;

    // Makes the panel in the screen's view, hidden until shown.
    void loadInView(platform::View *view);
    // Keeps the panel and its bubbles above the other views and at its place.
    void layout();

    FVAddToCollectionView *addToCollectionView() const;
    double addToCollectionViewBottomConstraint() const { return m_addToCollectionViewBottomConstraint; }
    bool isAddToCollectionViewActive() const { return m_isAddToCollectionViewActive; }
    FVHelpView *helpView(qint64 type) const;
    void showAddToCollectionViewAnimated(bool animated);
    void hideAddToCollectionViewAnimated(bool animated);
    double addToCollectionViewBottomOffset();
    void updateAddToCollectionViewOrigin();
    void showAddTocollectionViewIfNeededWithDuration(double duration);
    void hideAddTocollectionViewIfNeededWithDuration(double duration);
    void addToCollectionButtonDidPress();
    void addToCollectionByTitleDidPress();
    void addToCollectionByBarcodeDidPress();
    void addToCollectionByTitle(bool byTitle, platform::Control *sender);
    void showHelpViewIfNeededWithType(qint64 type, bool animated);
    void hideHelpViewWithType(qint64 type, bool animated);
    void checkHelpViewConditionsWithCompletion(std::function<void(bool)> completion);
    // After each rebuild of the list: the "+" bubble for a user with nothing anywhere.
    void showAddHelpAfterRebuildIfNeeded();

    // The browse controller's scrolling moves the panel.
    void browseViewDidScrollToTop(platform::ScrollView *scrollView);
    void browseViewWillBeginDragging(platform::ScrollView *scrollView);
    void browseViewWillEndDragging(platform::ScrollView *scrollView, const QPointF &velocity);

private:
    void registerObservers();
    void placeAddToCollectionView();
    void startAddingFromPanel(bool byTitle);
    void presentAddingScene(bool byTitle);
    // Any help bubble on screen.
    bool isHelpViewShown() const;

    platform::ViewController &m_screen;
    Host &m_host;
    QPointer<FVAddToCollectionView> m_addToCollectionView;
    double m_addToCollectionViewBottomConstraint = 0;
    bool m_isAddToCollectionViewActive = false;
    QPointer<FVHelpView> m_addHelpView;
    QPointer<FVHelpView> m_searchHelpView;
    QPointer<FVHelpView> m_barcodeHelpView;
    std::vector<platform::NotificationToken> m_observers;
};
