#pragma once

#include <QString>

namespace platform {
class ViewController;
}

// The badge of a container's bar item (a count shown on the item that leads to it). Kept on the
// controller itself; an empty text means no badge. The side menu's rows are the items that lead
// to the top screens: a change is announced (the controller as sender) for them to draw.
namespace TabBarItemBadge {

inline const QString didChangeNotification = QStringLiteral("TabBarItemBadgeDidChange");

QString badgeValue(const platform::ViewController *controller);
void setBadgeValue(platform::ViewController *controller, const QString &value);

} // namespace TabBarItemBadge
