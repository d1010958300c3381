/*
 * Turns an effective user id of 0 into an environment variable that the web engine reads at its
 * start.
 */
#include "platform/foundation/WebEngineSandbox.h"

#include "platform/foundation/Log.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <unistd.h>

namespace platform {

bool disableWebEngineSandboxWhenRoot()
{
    return disableWebEngineSandboxWhenRoot(::geteuid() == 0);
}

bool disableWebEngineSandboxWhenRoot(bool runsAsRoot)
{
    static const char variable[] = "QTWEBENGINE_DISABLE_SANDBOX";
    // A value of 1 already in place gives false and no log line; a different value is overwritten.
    if (!runsAsRoot || qgetenv(variable) == "1")
        return false;
    qputenv(variable, "1");
    logLine(QStringLiteral("Running as root: the web engine's sandbox is switched off."));
    return true;
}

} // namespace platform
