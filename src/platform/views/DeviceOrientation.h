#pragma once

#include <QSizeF>
#include <QString>

namespace platform {

// Stand-in for the phone's orientation sensor. There is none here: a phone window turning
// wider than high reads as landscape, taller as portrait; face up and down, and any other
// orientation, come only from setOrientation. Only phones post the change notification.
class DeviceOrientation {
public:
    enum class Value { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4,
                       FaceUp = 5, FaceDown = 6 };
    static inline const QString didChangeNotification = QStringLiteral("DeviceOrientationDidChangeNotification");

    static Value orientation();
    // Stores `value` and, on a phone, posts the notification when it differs from the last one.
    static void setOrientation(Value value);
    // What the window's new size says: landscape left when wider than high, else portrait.
    static void windowSizeDidChange(const QSizeF &size);
    static bool isLandscape(Value value) { return value == Value::LandscapeLeft || value == Value::LandscapeRight; }
    static void reset();
};

// Stand-in for the screen's safe area: nothing is cut off here, so the bottom inset is 0 unless
// a test sets it, and the short side is the device profile's unless a test sets it.
class ScreenMetrics {
public:
    static double bottomSafeAreaInset();
    static void setBottomSafeAreaInset(double inset);
    static double shortSide();
    // 0 goes back to the device profile's.
    static void setShortSide(double points);
    static void reset();
};

} // namespace platform
