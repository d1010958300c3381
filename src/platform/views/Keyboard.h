#pragma once

#include <QRectF>
#include <QString>

namespace platform {

// The on-screen keyboard coming and going, posted on the default notification centre with
// the keyboard's end frame (screen points) and the duration of its animation (seconds).
// They come from Qt's input method; with no on-screen keyboard none arrive.
class Keyboard {
public:
    static QString willShowNotification() { return QStringLiteral("KeyboardWillShowNotification"); }
    static QString willHideNotification() { return QStringLiteral("KeyboardWillHideNotification"); }
    // A QRectF.
    static QString frameEndUserInfoKey() { return QStringLiteral("KeyboardFrameEndUserInfoKey"); }
    // A double.
    static QString animationDurationUserInfoKey() { return QStringLiteral("KeyboardAnimationDurationUserInfoKey"); }

    // Follows the application's input method from now on; later calls do nothing.
    static void startObserving();
    static void postWillShow(const QRectF &endFrame, double duration);
    static void postWillHide(const QRectF &endFrame, double duration);
};

} // namespace platform
