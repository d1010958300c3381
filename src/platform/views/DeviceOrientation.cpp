/*
 * Holds the process-wide orientation and screen metrics in file-level variables. Window sizes
 * become an orientation that goes through setOrientation, while the metrics are plain values with
 * an optional override for the short side.
 */
#include "platform/views/DeviceOrientation.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>

namespace platform {

namespace {

DeviceOrientation::Value current = DeviceOrientation::Value::Portrait;
double bottomInset = 0;
double shortSideOverride = 0;

} // namespace

DeviceOrientation::Value DeviceOrientation::orientation() { return current; }

void DeviceOrientation::setOrientation(Value value)
{
    if (value == current)
        return;
    current = value;
    // The value is stored on a pad too; only the notification is left out.
    if (!Device::isPad())
        NotificationCenter::defaultCenter().post(didChangeNotification, nullptr, {{QStringLiteral("orientation"), int(value)}});
}

void DeviceOrientation::windowSizeDidChange(const QSizeF &size)
{
    if (size.isEmpty())
        return;
    // Equal sides count as portrait: 800 x 600 gives LandscapeLeft, 600 x 600 Portrait.
    setOrientation(size.width() > size.height() ? Value::LandscapeLeft : Value::Portrait);
}

// Posts no notification, unlike setOrientation.
void DeviceOrientation::reset() { current = Value::Portrait; }

double ScreenMetrics::bottomSafeAreaInset() { return bottomInset; }

void ScreenMetrics::setBottomSafeAreaInset(double inset) { bottomInset = inset; }

double ScreenMetrics::shortSide()
{
    // Zero or a negative override falls through to the device's screen.
    if (shortSideOverride > 0)
        return shortSideOverride;
    const QSizeF screen = Device::screenSize();
    return std::min(screen.width(), screen.height());
}

void ScreenMetrics::setShortSide(double points) { shortSideOverride = points; }

void ScreenMetrics::reset()
{
    bottomInset = 0;
    shortSideOverride = 0;
}

} // namespace platform
