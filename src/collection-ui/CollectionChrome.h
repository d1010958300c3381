#pragma once

#include "model/CollectionItem.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FVCollectionChildViewControllerPublicInterface;

namespace platform {
class GestureRecognizer;
class GestureRecognizerDelegate;
class NavigationController;
class ProgressBar;
class View;
class ViewController;
class ViewControllerAnimatedTransitioning;
class ViewControllerTransitioningDelegate;
} // namespace platform

// The collection screen's chrome: the sync progress bar, the cast bar, shake to open a random
// title, the phone's landscape titles flow, the fade transitions, the pan gate and the unwind.
// The screen owns it and answers its questions through Host.
class CollectionChrome {
public:
    class Host {
    public:
        virtual ~Host() = default;
        virtual FVCollectionChildViewControllerPublicInterface *currentBrowseController() const = 0;
        virtual platform::ViewController *currentMovieController() const = 0;
        virtual bool isViewOnScreen() const = 0;
        virtual bool isSearchBarActive() const = 0;
        virtual void openDetailsForItem(const CollectionItemPtr &item) = 0;
    };

    static inline const QString shakeToOpenKey = QStringLiteral("ShakeToOpen");
    static inline const QString enableCoverFlowKey = QStringLiteral("EnableCoverFlow");
    using RandomSource = std::function<quint32()>;
    // The shake's random numbers: the system's source unless a test sets one.
    static void setRandomSource(RandomSource source);
    // The titles a shake chooses from: each once, in list order.
    static CollectionItemList shakeCandidates(const CollectionItemList &queue);

    CollectionChrome(platform::ViewController &screen, Host &host);
    ~CollectionChrome();
    CollectionChrome(const CollectionChrome &) = delete;
    CollectionChrome &operator=(const CollectionChrome &) = delete;

    // Makes the cast bar's container, out of sight above the screen's view.
    void loadInView(platform::View *view);
    // Once the view is loaded: the cast bar, the progress bar, and the notifications they follow.
    void setup();
    void applyTheme(const QString &theme);

    platform::ProgressBar *progressView() const;
    platform::View *chromecastBarContainer() const { return m_chromecastBarContainer; }
    double chromecastBarTopOffset() const { return m_chromecastBarTopOffset; }
    platform::NavigationController *coverFlowNC() const;
    bool isCoverFlowAnimationRunning() const { return m_isCoverFlowAnimationRunning; }
    bool isNavigationBarHidden() const { return m_isNavigationBarHidden; }
    void updateProgressView();
    void updateChromecastBar();
    void deviceShaken();
    void deviceRotated(int orientation);
    bool gestureRecognizerShouldBegin(platform::GestureRecognizer *recognizer);
    void unwindToThisViewController();
    void setHidesBarsOnSwipe(bool hides);
    void updateHidesBarsOnSwipe();
    // The presenter's fade animators; the layer owns what these return.
    platform::ViewControllerAnimatedTransitioning *animationControllerForPresentedController();
    platform::ViewControllerAnimatedTransitioning *animationControllerForDismissedController();
    // Answers as transitioning and gesture delegate of what the screen presents or holds.
    platform::GestureRecognizerDelegate *chromeGestureDelegate() const;
    platform::ViewControllerTransitioningDelegate *chromeTransitioningDelegate() const;

private:
    class Delegates;

    void reloadOpenCoverFlow();

    platform::ViewController &m_screen;
    Host &m_host;
    QPointer<platform::View> m_chromecastBarContainer;
    platform::ViewController *m_chromecastBarController = nullptr;
    QPointer<platform::ProgressBar> m_progressView;
    QPointer<platform::View> m_statusBarBackgroundView;
    double m_chromecastBarTopOffset = -1;
    QPointer<platform::NavigationController> m_coverFlowNC;
    bool m_isCoverFlowAnimationRunning = false;
    bool m_isNavigationBarHidden = false;
    // Shared, so this header needs no definition of it.
    std::shared_ptr<Delegates> m_delegates;
    std::vector<platform::NotificationToken> m_observers;
};
