#pragma once

#include "platform/views/Window.h"

// The key window of the application: a shake (the layer's shake key) posts "DeviceShaken", and
// a change between the desktop's light and dark palettes reaches the theme service and posts
// "UserInterfaceStyleDidChangeNotification".
class MotionWindow : public platform::Window {
    Q_OBJECT
public:
    static inline const QString deviceShakenNotification = QStringLiteral("DeviceShaken");

    explicit MotionWindow(QWidget *parent = nullptr);

    void motionEnded(EventSubtype motion, const Event &event) override;
    void traitCollectionDidChange(UserInterfaceStyle previous) override;
};
