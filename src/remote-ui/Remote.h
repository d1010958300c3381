/*
 * Feeds a page view controller from its own list of pages and acts as its delegate, so one object
 * holds both the pages and the index the pager is told. The inline methods answer from that state:
 * the page count is the length of m_pages and the current page is m_currentIndex. Page transitions
 * come back through willTransitionTo and didFinishAnimating, and RemoteMenu reports whether the
 * drop-down is open. Some views and the action sheet are held in QPointer, while the pages and bar
 * items are plain pointers and need care over their lifetime.
 */
#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/BarButtonItem.h"
#include "platform/views/Button.h"
#include "platform/views/GestureRecognizer.h"
#include "platform/views/ImageView.h"
#include "platform/views/Label.h"
#include "platform/views/PageViewController.h"
#include "remote-ui/RemoteMenu.h"
#include "shell/RemoteScreens.h"
#include "ui/containers/FVActionSheetViewController.h"
#include "ui/containers/FVBaseViewController.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class FVCustomButtonsCollectionViewController;
class RemoteKeyboardKeys;

namespace platform {
class BarButtonItem;
class Button;
class DelayedCalls;
class ImageView;
class Label;
class View;
} // namespace platform

// The remote control: the current target's buttons as pages to swipe through, its connection
// state, the choice of another target and the way to the keyboard and mouse; on the phone the
// last two sit in a drop-down menu (RemoteMenu).
class Remote : public FVBaseViewController,
               public RemotePanHandling,
               public platform::PageViewControllerDataSource,
               public platform::PageViewControllerDelegate,
               public platform::GestureRecognizerDelegate {
    Q_OBJECT
public:
    static inline const QString navigationIdentifier = QStringLiteral("FVRemoteNCStoryboardIdentifier");
    static constexpr int pollSeconds = 10;

    explicit Remote(QObject *parent = nullptr);
    ~Remote() override;

    // Registers the screen (in its navigation controller) and its pages.
    static void registerScreens();

    QString currentStatusDescription() const;
    QColor currentActionButtonTintColor() const;
    bool isKeyboardAvailable() const;
    QList<platform::ViewController *> pageViewControllers() const { return m_pages; }
    FVCustomButtonsCollectionViewController *customButtonsViewController() const;
    platform::PageViewController *pageViewController() const { return m_pager; }
    int pageViewControllerCurrentIndex() const { return m_currentIndex; }
    FVActionSheetViewController *currentActionSheet() const { return m_currentActionSheet; }
    // Turns false as soon as the menu starts to close, while its 0.3 second fade may still be
    // showing. Without a menu the test stops at the null pointer and gives false.
    bool isMenuActive() const { return m_menu && m_menu->isActive(); }
    // The phone's drop-down menu; null on the tablet.
    RemoteMenu *menu() const { return m_menu.get(); }
    bool isReloadingEnabled() const { return m_reloadingEnabled; }
    platform::ImageView *signalImageView() const { return m_signal; }
    platform::BarButtonItem *connectionBBI() const { return m_connectionBBI; }
    platform::BarButtonItem *actionBBI() const { return m_actionBBI; }
    // A person sees the screen on top (no sheet, menu or side menu over it) and no text field
    // holds the keys: the keyboard's arrows, Return and Escape press its buttons.
    bool takesKeys();

    QList<platform::Button *> buttons() const;
    QList<platform::Label *> labels() const;
    static QList<platform::Button *> buttonsInView(platform::View *view);
    static QList<platform::Label *> labelsInView(platform::View *view);
    static QList<platform::ImageView *> imageViewsInView(platform::View *view);
    static QString backgroundImageNameForTag(int tag, bool pressed, bool tablet, bool small, const QString &theme);
    // Covers the number pad in RemotePages: 160 to 169 are the digits 0 to 9, 170 is Clear and 171
    // Select. The Ch/Page label there also carries 162, so a true result means a button only if
    // the tag came from one.
    static bool isDuneNumbersPadButton(int tag) { return tag >= 160 && tag <= 171; }

    void updatePageViewControllersAnimated(bool animated);
    // RemotePages gives its buttons a title and a tag but no action or image, so freshly made
    // pages are bare until these are added.
    void setupButtonsAndLabels();
    void updateButtonsLock();
    void updateUI();
    void setReloadingEnabled(bool enabled);
    void connectionButtonDidPress();
    void keyboardButtonDidPress();
    void menuButtonDidPress();
    void applicationThemeDidChange() override;

    void handlePanGesture(platform::PanGestureRecognizer *recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(platform::GestureRecognizer *recognizer,
                                                        platform::GestureRecognizer *other) override;

    platform::ViewController *viewControllerBefore(platform::PageViewController *, platform::ViewController *page) override;
    platform::ViewController *viewControllerAfter(platform::PageViewController *, platform::ViewController *page) override;
    int presentationCount(platform::PageViewController *) override { return int(m_pages.size()); }
    int presentationIndex(platform::PageViewController *) override { return m_currentIndex; }
    void willTransitionTo(platform::PageViewController *, platform::ViewController *page) override;
    void didFinishAnimating(platform::PageViewController *, bool finished, platform::ViewController *previous,
                            bool completed) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void serversDidChange();
    void statusDidChange();
    void remoteWillSendKey();
    void remoteActionDidStart(const QVariantMap &userInfo);
    void remoteActionDidStop();
    void schedulePoll();
    void chooseTargetIfNeeded();
    void openChooser();
    QString imageTheme() const;

    // Reads null once the pager has been deleted, so pageViewController() can return null later as
    // well as before it is set.
    QPointer<platform::PageViewController> m_pager;
    // Plain pointers: deleting a page does not remove its entry, so the list must be changed
    // together with the pages it names.
    QList<platform::ViewController *> m_pages;
    int m_nextIndex = 0;
    // Starts at 0 with m_pages still empty, so 0 alone does not prove that a first page exists;
    // check the list before indexing it.
    int m_currentIndex = 0;
    bool m_reloadingEnabled = false;
    QPointer<FVActionSheetViewController> m_currentActionSheet;
    platform::BarButtonItem *m_actionBBI = nullptr;
    platform::BarButtonItem *m_connectionBBI = nullptr;
    platform::BarButtonItem *m_keyboardBBI = nullptr;
    platform::BarButtonItem *m_mainMenuButton = nullptr;
    platform::BarButtonItem *m_signalBBI = nullptr;
    QPointer<platform::ImageView> m_signal;
    // The menu has no QObject parent, so this pointer is what destroys it. Its container hangs in
    // the view the menu was given and is not deleted along with the menu.
    std::unique_ptr<RemoteMenu> m_menu;
    RemoteKeyboardKeys *m_keys = nullptr;
    platform::DelayedCalls *m_delayed = nullptr;
    QList<platform::NotificationToken> m_tokens;
};
