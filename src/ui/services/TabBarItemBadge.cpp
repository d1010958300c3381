/*
 * Keeps a controller's badge text in a dynamic property and posts a notification when it changes.
 * Setting the value it already has posts nothing.
 */
#include "ui/services/TabBarItemBadge.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/views/ViewController.h"

#include <QVariant>

namespace {
constexpr const char *badgeProperty = "tabBarItemBadgeValue";
}

namespace TabBarItemBadge {

QString badgeValue(const platform::ViewController *controller)
{
    return controller ? controller->property(badgeProperty).toString() : QString();
}

void setBadgeValue(platform::ViewController *controller, const QString &value)
{
    if (!controller || badgeValue(controller) == value)
        return;
    // An invalid QVariant removes the dynamic property, and badgeValue then reads an empty string.
    controller->setProperty(badgeProperty, value.isEmpty() ? QVariant() : QVariant(value));
    platform::NotificationCenter::defaultCenter().post(didChangeNotification, controller);
}

} // namespace TabBarItemBadge
