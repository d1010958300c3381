#include "ui/services/TabBarItemBadge.h"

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
    if (controller)
        controller->setProperty(badgeProperty, value.isEmpty() ? QVariant() : QVariant(value));
}

} // namespace TabBarItemBadge
