/*
 * Turns visibility changes of Qt's input method into show and hide notifications that carry the
 * end frame and slide duration. Once startObserving has connected, the handler picks the show or
 * hide call, and both end in one shared post.
 */
#include "platform/views/Keyboard.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QVariantMap>

namespace platform {

namespace {

// Qt tells nothing of the keyboard's animation; this is the usual slide.
constexpr double keyboardSlideSeconds = 0.25;

void post(const QString &name, const QRectF &endFrame, double duration)
{
    NotificationCenter::defaultCenter().post(name, nullptr,
                                             {{Keyboard::frameEndUserInfoKey(), endFrame},
                                              {Keyboard::animationDurationUserInfoKey(), duration}});
}

} // namespace

void Keyboard::startObserving()
{
    // The flag is set only after a QGuiApplication is found, so a call made too early leaves a
    // later one free to connect.
    static bool observing = false;
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (observing || !gui)
        return;
    observing = true;
    QInputMethod *input = QGuiApplication::inputMethod();
    QObject::connect(input, &QInputMethod::visibleChanged, input, [input] {
        const QRectF shown = input->keyboardRectangle();
        const QSizeF screen = Device::screenSize();
        // A keyboard that reports itself visible but has an empty rectangle is posted as hidden.
        if (input->isVisible() && !shown.isEmpty()) {
            postWillShow(shown, keyboardSlideSeconds);
        } else {
            // Gone below the bottom edge.
            const double height = shown.isEmpty() ? 0 : shown.height();
            // On a screen 800 high, a keyboard of height 300 ends at y 800 and reaches to 1100,
            // wholly out of sight.
            postWillHide(QRectF(0, screen.height(), screen.width(), height), keyboardSlideSeconds);
        }
    });
}

void Keyboard::postWillShow(const QRectF &endFrame, double duration)
{
    post(willShowNotification(), endFrame, duration);
}

void Keyboard::postWillHide(const QRectF &endFrame, double duration)
{
    post(willHideNotification(), endFrame, duration);
}

} // namespace platform
