/*
 * Formats an index path as [section, row], for example [2, 5], for strings and debug output.
 */
#include "platform/views/IndexPath.h"

namespace platform {

QString IndexPath::toString() const
{
    return QStringLiteral("[%1, %2]").arg(m_section).arg(m_row);
}

QDebug operator<<(QDebug debug, const IndexPath &path)
{
    // Restores the caller's spacing, which nospace() changes.
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath" << path.toString();
    return debug;
}

} // namespace platform
