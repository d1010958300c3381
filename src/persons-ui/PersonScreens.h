#pragma once

#include <QString>

// Enters the person screen and the persons browser (phone navigation and tablet split view) in
// the screen registry under their storyboard identifiers, so the details screens' person rows
// and the side menu open them. Called once at start-up (and by tests).
void registerPersonScreens();

namespace PersonScreens {

// The settings of which titles count as on disc changed: the persons browser reloads its list.
inline const QString onDiscSettingsDidChange = QStringLiteral("OnDiscSettingsDidChangeNotification");

} // namespace PersonScreens
