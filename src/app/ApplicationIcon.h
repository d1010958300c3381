#pragma once

#include <QString>

// How the desktop knows the program: the icon drawn in the resources (the same drawing is
// installed in the icon theme under the application's identifier) and the desktop entry the
// windows belong to, so panels and task switchers show the icon of the entry.
namespace ApplicationIcon {

inline const QString resourceName = QStringLiteral("AppIcon");

// Sets the window icon and the desktop entry's name; after the application object is made.
void apply();

} // namespace ApplicationIcon
