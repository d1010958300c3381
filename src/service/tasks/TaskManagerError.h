/*
 * Gives the task framework its own error domain and code, with a factory for internal
 * inconsistencies.
 */
#pragma once

#include "platform/foundation/Error.h"

// Errors of the task framework itself.
class TaskManagerError {
public:
    static inline const QString domain = QStringLiteral("TaskManagerError");
    enum Code : qint64 { InternalInconsistencyError = 0 };

    static platform::Error internalInconsistencyError(const QString &description = {});
};
