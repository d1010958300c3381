#pragma once

#include <QSize>
#include <QSizeF>
#include <QString>

namespace platform {

// Facts about the device the design asks for. Idiom and screen are settings of this layer
// (phone by default); tests set them.
class Device {
public:
    enum class Idiom { Phone, Pad };
    enum class Orientation { Portrait, Landscape };

    static Idiom idiom();
    static void setIdiom(Idiom idiom);
    // Back to the default: phone, or tablet when FILVANO_DEVICE is "pad" (read on next use).
    static void resetIdiom();
    static bool isPad() { return idiom() == Idiom::Pad; }

    // Phone screens besides the default one, for code that asks which phone it runs on.
    // The tablet ignores this; each profile sets the scale to 2.
    enum class PhoneScreen { Default, FourInch, ThreeAndHalfInch };
    static PhoneScreen phoneScreen();
    static void setPhoneScreen(PhoneScreen screen);

    static Orientation orientation();
    static void setOrientation(Orientation orientation);

    // Screen size in points for the idiom, phone screen and orientation: phone 390 x 844
    // (320 x 568 four-inch, 320 x 480 three-and-a-half-inch), tablet 1024 x 1366.
    static QSizeF screenSize();
    static double scale();
    static void setScale(double scale);
    // Posted by the window that fits the screen when it moved to a screen of another scale:
    // what was made at the old scale is made again.
    static inline const QString scaleDidChangeNotification = QStringLiteral("DeviceScaleDidChange");

    // A window of the given size drawn whole at `scale` so that it fits the available screen
    // area with its aspect kept; one that fits keeps its size (it is never enlarged).
    struct WindowFit {
        QSize size;
        double scale = 1.0;
    };
    static WindowFit fitWindow(const QSizeF &window, const QSizeF &available);

    static QString systemName();     // "Linux"
    static QString systemVersion();  // kernel release, e.g. "6.1.0"
    static QString hardwareModel();  // machine from uname, e.g. "x86_64"
    static QString name();           // host name
};

} // namespace platform
