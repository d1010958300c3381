#pragma once

#include "platform/foundation/Error.h"

#include <QString>

namespace platform {

// A file or database write that failed, as the user reads it. A path and the system's own text
// mean nothing to the user and may name their folders: they go to the log only. A full disk says
// so plainly, since freeing space is what helps.
class WriteError {
public:
    static inline const QString noSpaceText = QStringLiteral("There is not enough free space on this device. "
                                                             "Free some space, then try again.");
    // `what` names the file for the log ("the cover", "the catalogue"); `detail` is the system's
    // text. A full disk is told by errno, by the text, or by the folder having no room left.
    static Error error(const QString &domain, qint64 code, const QString &what, const QString &path,
                       const QString &detail, int savedErrno = 0);
    static Error noSpaceError(const QString &domain, qint64 code);
    static bool isNoSpace(const QString &path, const QString &detail, int savedErrno);
};

} // namespace platform
