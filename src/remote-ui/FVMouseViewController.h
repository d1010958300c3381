#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/Button.h"
#include "platform/views/TextField.h"
#include "ui/containers/FVBaseViewController.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <memory>

class MediaCenterAPI;

namespace platform {
class BarButtonItem;
class DelayedCalls;
class View;
} // namespace platform

// One report of the pad: the touches' locations now and before, in the mouse screen's view.
struct TrackpadTouches {
    QList<QPointF> current;
    QList<QPointF> previous;
    int count() const { return int(current.size()); }
};

class FVTrackpadViewControllerDelegate {
public:
    virtual ~FVTrackpadViewControllerDelegate() = default;
    virtual void trackpadViewDidBeginTouches(const TrackpadTouches &) {}
    virtual void trackpadViewDidMoveTouches(const TrackpadTouches &) {}
    virtual void trackpadViewDidEndTouches(const TrackpadTouches &) {}
};

// The pad area: it only reports touches. With a mouse, a left drag is one finger and a right
// click two fingers tapping.
class FVTrackpadViewController : public FVBaseViewController {
    Q_OBJECT
public:
    explicit FVTrackpadViewController(QObject *parent = nullptr);
    FVTrackpadViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(FVTrackpadViewControllerDelegate *delegate) { m_delegate = delegate; }
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    FVTrackpadViewControllerDelegate *m_delegate = nullptr;
};

// The current media-center target's mouse and keyboard: a pad, two buttons and a hidden text
// field that takes the keys typed while it has focus.
class FVMouseViewController : public FVBaseViewController,
                              public FVTrackpadViewControllerDelegate,
                              public platform::TextFieldDelegate {
    Q_OBJECT
public:
    static inline const QString identifier = QStringLiteral("FVMouseViewController");
    static inline const QString sensitivityDidChangeNotification = QStringLiteral("MouseSettingsSensitivityDidChange");
    static constexpr double tapDelay = 0.2;

    enum TouchType { TouchBegan = 0, LeftDown = 1, LeftUp = 2, RightDown = 3, RightUp = 4, Moving = 5, Dragging = 6 };

    explicit FVMouseViewController(QObject *parent = nullptr);
    ~FVMouseViewController() override;

    // The pointer value of one axis for a finger delta at a sensitivity (0 to 100).
    static qint64 horizontalMove(double delta, double sensitivity);
    static qint64 verticalMove(double delta, double sensitivity);

    int touchType() const { return m_touchType; }
    void setTouchType(int type);
    bool shouldCancelRequests() const { return m_shouldCancelRequests; }
    double mouseSensitivity() const { return m_mouseSensitivity; }
    FVTrackpadViewController *trackpadController() const { return m_trackpad; }
    platform::TextField *textField() const { return m_textField; }
    platform::Button *leftButton() const { return m_leftButton; }
    platform::Button *centerButton() const { return m_centerButton; }
    platform::Button *rightButton() const { return m_rightButton; }
    platform::BarButtonItem *settingsItem() const { return m_settingsItem; }

    void leftButtonDidTap();
    void rightButtonDidTap();
    void centerButtonPressed();
    void settingsPressed();
    void closePressed();

    void trackpadViewDidBeginTouches(const TrackpadTouches &touches) override;
    void trackpadViewDidMoveTouches(const TrackpadTouches &touches) override;
    void trackpadViewDidEndTouches(const TrackpadTouches &touches) override;
    bool textFieldShouldChangeCharacters(platform::TextField *field, int start, int length,
                                         const QString &replacement) override;
    // The line editor takes Return as the end of the line, not as a change of the text: it is
    // the "\n" the host gets as Enter, and the keyboard stays up for the next key.
    bool textFieldShouldReturn(platform::TextField *field) override;
    void applicationThemeDidChange() override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    void sendKey(bool typed, const QString &key);
    void keyboardWillChange(bool showing, const QVariantMap &userInfo);
    void mouseSensitivityDidChange();

    QPointer<FVTrackpadViewController> m_trackpad;
    QPointer<platform::TextField> m_textField;
    QPointer<platform::Button> m_leftButton;
    QPointer<platform::Button> m_centerButton;
    QPointer<platform::Button> m_rightButton;
    QPointer<platform::BarButtonItem> m_settingsItem;
    int m_touchType = -1;
    bool m_shouldCancelRequests = true;
    double m_mouseSensitivity = 0;
    double m_bottomOffset = 0;
    bool m_shouldAnimateKeyboardAppearance = false;
    std::weak_ptr<MediaCenterAPI> m_click;
    platform::DelayedCalls *m_taps = nullptr;
    QList<platform::NotificationToken> m_tokens;
};
