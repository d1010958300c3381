#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// The badge of a container's bar item (a count shown on the item that leads to it). Kept on the
// controller itself; an empty text means no badge.
namespace TabBarItemBadge {

QString badgeValue(const platform::ViewController *controller);
void setBadgeValue(platform::ViewController *controller, const QString &value);

} // namespace TabBarItemBadge
