/*
 * Gives the application its desktop entry name and its window icon, both taken from the bundle
 * information and resources.
 */
#include "app/ApplicationIcon.h"

#include "platform/foundation/BundleInfo.h"
#include "platform/foundation/Paths.h"

#include <QGuiApplication>
#include <QIcon>

namespace ApplicationIcon {

void apply()
{
    // The desktop entry is installed as "<identifier>.desktop".
    const QString identifier = platform::BundleInfo::value(QStringLiteral("CFBundleIdentifier")).toString();
    if (!identifier.isEmpty())
        QGuiApplication::setDesktopFileName(identifier);
    // Looked up after the desktop name is set, so a missing drawing costs only the window icon.
    const QString path = platform::Bundle::pathForResource(resourceName, QStringLiteral("svg"));
    if (path.isEmpty()) {
        qWarning("The application icon %s.svg is missing from the resources", qPrintable(resourceName));
        return;
    }
    QGuiApplication::setWindowIcon(QIcon(path));
}

} // namespace ApplicationIcon
