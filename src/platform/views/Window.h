#pragma once

#include "platform/views/View.h"
#include "platform/views/ViewController.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <functional>

class QGraphicsView;
class QScreen;
class QWindow;

namespace platform {

class ViewController;

// The top-level surface: one root controller's view at the bottom and overlays stacked above
// it by level (presented screens, popovers, progress boxes, action sheets, alerts). Its size
// follows the device setting.
class Window : public View {
    Q_OBJECT
public:
    static constexpr double LevelNormal = 0;
    static constexpr double LevelPresentation = 1;
    static constexpr double LevelProgress = 500;
    static constexpr double LevelActionSheet = 1900;
    static constexpr double LevelAlert = 2000;

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    // Motions of the device; the desktop has only the shake, which a key stands in for.
    enum class EventType { Touches = 0, Motion = 1 };
    enum class EventSubtype { None = 0, MotionShake = 1 };
    struct Event {
        EventType type = EventType::Touches;
        EventSubtype subtype = EventSubtype::None;
    };
    static QKeySequence shakeShortcut();
    // Swaps the window's width and height, as turning the device would.
    static QKeySequence rotateShortcut();
    // Feeds the end of a motion, as the shake key does.
    void sendMotionEnded(const Event &event) { motionEnded(event.subtype, event); }

    // Light or dark, as the desktop's palette says (its window colour's lightness).
    enum class UserInterfaceStyle { Unspecified = 0, Light = 1, Dark = 2 };
    UserInterfaceStyle userInterfaceStyle() const { return m_style; }
    // Takes the style from the application palette again; called on palette changes.
    void updateUserInterfaceStyle();

    // The window shown last through makeKeyAndVisible.
    static Window *keyWindow();
    // The window a view is shown in, if any.
    static Window *windowOf(const View *view);
    void makeKeyAndVisible();
    // Whether the window, once shown, fits the screen's available area: one too large is
    // drawn whole at the scale that fits, its aspect kept. Such a window also sets the device
    // scale to its screen's pixels per point, and follows it to another screen. Off by default
    // (tests lay screens out at their design size and scale).
    void setFitsScreen(bool fits) { m_fitsScreen = fits; }
    // Shows the window at its frame's size, scaled down whole to fit `available` when it must be.
    void showFitting(const QSizeF &available);
    bool isKeyWindow() const { return keyWindow() == this; }

    ViewController *rootViewController() const { return m_root; }
    // The window owns the root; the previous one is deleted once it has disappeared. With
    // `animated` the change cross-dissolves.
    void setRootViewController(ViewController *controller, bool animated = false, std::function<void()> completion = {});

    // Adds a view above the root and below every overlay of a higher level.
    void addOverlay(View *view, double level);
    double levelOf(const View *view) const;
    // The topmost overlay, or null.
    View *topOverlay() const;

    // Keys a shown screen takes as hardware buttons (the desktop's stand-in for device keys):
    // the newest command for a key wins, and a command goes with its owner.
    void addKeyCommand(int key, QObject *owner, std::function<void()> action);
    // A key held as a button is held: `press` on the key going down (false leaves the key to the
    // window, as if there were no such command), `release` once it is let go, also when the
    // window loses the keyboard or the command goes first. The key's repeats reach neither. It
    // comes before the widget with the focus, unless that is a text field.
    void addKeyHoldCommand(int key, QObject *owner, std::function<bool()> press, std::function<void()> release);
    void removeKeyCommands(const QObject *owner);

    // Resizes to `size` telling the controllers first; screens hear viewWillTransitionToSize.
    void setSize(const QSizeF &size);
    // Takes the size from the device setting (idiom and orientation).
    void applyDeviceSize();

Q_SIGNALS:
    void sizeChanged(const QSizeF &size);

protected:
    QColor appearanceTintColor() const override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Escape cancels what is on top: the topmost alert or sheet, else the last presented screen.
    void keyPressEvent(QKeyEvent *event) override;
    virtual void motionEnded(EventSubtype motion, const Event &event);
    // After the light or dark style changed.
    virtual void traitCollectionDidChange(UserInterfaceStyle previous);

private:
    static UserInterfaceStyle paletteStyle();
    void showFitted();
    void followScreenScale();
    void takeScaleOf(const QScreen *screen);

    QPointer<ViewController> m_root;
    bool m_shown = false;
    bool m_fitsScreen = false;
    // The top-level that shows the window scaled, while it is scaled.
    QPointer<QGraphicsView> m_host;
    // The native window whose screen the device scale follows.
    QPointer<QWindow> m_scaleSource;
    UserInterfaceStyle m_style = UserInterfaceStyle::Unspecified;
    struct KeyCommand {
        int key = 0;
        QPointer<QObject> owner;
        std::function<void()> action;
        std::function<bool()> press;
        std::function<void()> release;
    };
    struct HeldKey {
        int key = 0;
        QPointer<QObject> owner;
        std::function<void()> release;
    };
    // Runs the command that takes this key press; false when none does.
    bool runKeyCommand(QKeyEvent *event);
    // A press or release for the held-key commands; false when none takes it.
    bool holdKey(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void releaseHeldKeys(const std::function<bool(const HeldKey &)> &which);
    QList<KeyCommand> m_keyCommands;
    QList<HeldKey> m_heldKeys;
};

} // namespace platform
